"""The settings store's own reading and writing, from outside: the
`robustness_ini_driver` program (tests/robustness/ini_driver.cpp) runs the
program's TIniFile on a file, so a test reads a position the way the program
reads it, and writes the way the program writes."""

import subprocess
from collections import namedtuple

from .waits import WAIT_LIMIT

Result = namedtuple("Result", "code stderr")

# The driver's exit codes.
DONE, REFUSED, MISSING = 0, 3, 5


class Store:
    def __init__(self, driver):
        self.driver = str(driver)

    def run(self, *args, prefix=()):
        """Runs one driver mode ("write", "fill", ...): (exit code, stderr text)."""
        result = subprocess.run([*prefix, self.driver, *map(str, args)], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=WAIT_LIMIT)
        return Result(result.returncode, result.stderr.decode(errors="replace").rstrip("\n"))

    def position(self, path):
        """(Left, Top) of [Metrics] as the store reads them, None when one is
        missing or not a number."""
        result = subprocess.run([self.driver, "position", str(path)], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                timeout=WAIT_LIMIT)
        if result.returncode != DONE:
            return None
        left, top = result.stdout.split()
        return int(left), int(top)

    def start_alternating(self, path, marker):
        """A writer saving the position 2/2, 1/1, 2/2 ... until it is killed."""
        return subprocess.Popen([self.driver, "alternate", str(path), str(marker)],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
