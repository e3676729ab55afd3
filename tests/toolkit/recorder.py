"""The recorder: a script named `xdg-open`, first on the program's PATH, that
writes down each request the program hands to the desktop.

One line per call in `log`, fields split by "|":
    argument count | the arguments | its current folder (physical) |
    its parent's pid | its parent's name
and its exported environment in `env_log` (the last call's). While `hold`
exists each call stays running until `release` appears; with `slow_every`
set, every n-th call takes two seconds before it ends. `fail_with(code)`
makes every call end with that exit status (xdg-open's 2, 3, 4 are its
failures), `succeed()` makes them end with 0 again.
"""

import os
import shlex
from collections import namedtuple
from pathlib import Path

from .waits import wait_for

Request = namedtuple("Request", "argc args cwd ppid parent")

# Written with shell builtins only (no command started per call), so that a
# flood of calls costs little on a busy machine. The environment is written
# before the log line: a test that has seen the line may read it.
_SCRIPT = """#!/bin/sh
cd -P . 2>/dev/null
read -r parent </proc/$PPID/comm
exec 9>>'{log}'
flock 9
export -p >'{env_log}'
printf '%s|%s|%s|%s|%s\\n' "$#" "$*" "$PWD" "$PPID" "$parent" >&9
flock -u 9
exec 9>&-
if [ -e '{hold}' ]; then
    i=0
    while [ ! -e '{release}' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
fi
if [ {slow_every} -gt 0 ]; then
    n=0
    while read -r line; do n=$((n + 1)); done <'{log}'
    [ $((n % {slow_every})) -ne 0 ] || sleep 2
fi
if [ -e '{status}' ]; then
    read -r code <'{status}'
    exit "$code"
fi
exit 0
"""


class Recorder:
    def __init__(self, folder, slow_every=0):
        folder = Path(folder)
        self.bin = folder / "bin"
        self.bin.mkdir(parents=True, exist_ok=True)
        self.log = folder / "opener.log"
        self.env_log = folder / "opener.env"
        self.hold = folder / "opener.hold"
        self.release = folder / "opener.release"
        self.status = folder / "opener.status"
        self.log.write_bytes(b"")
        # An unprivileged program must be able to record too.
        os.chmod(self.log, 0o666)
        script = self.bin / "xdg-open"
        script.write_text(_SCRIPT.format(log=self.log, env_log=self.env_log, hold=self.hold,
                                         release=self.release, status=self.status,
                                         slow_every=int(slow_every)))
        script.chmod(0o755)

    def fail_with(self, code):
        self.status.write_text(f"{int(code)}\n")

    def succeed(self):
        self.status.unlink(missing_ok=True)

    def path_with(self, path=None):
        """A PATH value with the recorder first."""
        return f"{self.bin}:{path if path is not None else os.environ.get('PATH', '')}"

    def requests(self):
        lines = self.log.read_bytes().decode("utf-8", "replace").splitlines()
        return [Request(int(f[0]), f[1], f[2], int(f[3]), f[4])
                for f in (line.split("|") for line in lines)]

    def clear(self):
        self.log.write_bytes(b"")

    def count(self):
        return len(self.requests())

    def summary(self):
        requests = self.requests()
        return f"the log holds {len(requests)} requests" + \
            (f", the last {requests[-1]}" if requests else "")

    def wait_count(self, n, what="requests", timeout=None):
        """Waits for at least n requests; returns them all."""
        wait_for(lambda: self.count() >= n, f"{n} requests ({what}) in the opener's log",
                 timeout=timeout, explain=self.summary)
        return self.requests()

    def wait_count_while_coming(self, n, what="requests"):
        """Waits for at least n requests for as long as new ones keep coming:
        fails only when none came for a whole wait (a flood of openers on a
        busy machine takes its time, but it must not stall)."""
        while True:
            before = self.count()
            if before >= n:
                return self.requests()
            wait_for(lambda: self.count() > before, f"more than {before} requests ({what})",
                     explain=self.summary)

    def environment(self):
        """The last call's exported environment as a dict (from the shell's
        `export -p`: one `export NAME='value'` per variable)."""
        env = {}
        words = shlex.split(self.env_log.read_text(errors="replace"))
        for word in words:
            key, sep, value = word.partition("=")
            if sep:
                env[key] = value
        return env
