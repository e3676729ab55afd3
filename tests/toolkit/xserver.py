"""A private X server (Xvfb) for one test module.

Xvfb picks a display number no other server holds and writes it on the pipe
given by -displayfd once it accepts clients, so tests running in parallel
never share a display. -noreset keeps the server from resetting (and making
every new client wait) when its last client goes.
"""

import os
import select
import shutil
import subprocess
import time

from Xlib import X, Xatom
from Xlib.display import Display

from .waits import WAIT_LIMIT, wait_for


class XServer:
    """One running Xvfb and a python-xlib connection to it."""

    def __init__(self, folder, size=(1024, 768), dpi=None):
        self.width, self.height = size
        self.dpi = dpi
        self.log = os.path.join(folder, "xvfb.log")
        read_end, write_end = os.pipe()
        command = ["Xvfb", "-displayfd", str(write_end),
                   "-screen", "0", f"{self.width}x{self.height}x24",
                   "-noreset", "-ac", "-nolisten", "tcp"]
        if dpi:
            command += ["-dpi", str(dpi)]
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(
                command, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                pass_fds=(write_end,))
        os.close(write_end)
        try:
            self.number = self._read_number(read_end)
        finally:
            os.close(read_end)
        self.name = f":{self.number}"
        self.display = Display(self.name)
        self.root = self.display.screen().root
        self._atoms = {}

    def _read_number(self, fd):
        text = b""
        deadline = time.monotonic() + WAIT_LIMIT
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([fd], [], [], max(left, 0))
            chunk = os.read(fd, 64) if ready else b""
            if not chunk:
                self.process.kill()
                self.process.wait()
                with open(self.log, errors="replace") as log:
                    raise RuntimeError(f"Xvfb did not start: {log.read()[-500:]}")
            text += chunk
        return int(text)

    # --- atoms and properties ------------------------------------------------

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.display.intern_atom(name)
        return self._atoms[name]

    def atom_name(self, atom):
        return self.display.get_atom_name(atom)

    def root_property(self, name, kind=X.AnyPropertyType):
        value = self.root.get_full_property(self.atom(name), kind)
        return None if value is None else value.value

    def set_dpi(self, dpi):
        """Publishes the desktop density as `xrdb -merge` does: the
        RESOURCE_MANAGER property of the root window, for programs started
        later."""
        text = f"Xft.dpi:\t{dpi}\n".encode()
        self.root.change_property(self.atom("RESOURCE_MANAGER"), Xatom.STRING, 8, text)
        self.display.sync()
        wait_for(lambda: self.root_property("RESOURCE_MANAGER") == text,
                 f"Xft.dpi {dpi} on the root window")

    def clear_dpi(self):
        """Takes the desktop density away again (the server's default)."""
        self.root.delete_property(self.atom("RESOURCE_MANAGER"))
        self.display.sync()

    def wm_publishes(self, name):
        """The running window manager lists `name` in `_NET_SUPPORTED`."""
        supported = self.root_property("_NET_SUPPORTED", Xatom.ATOM)
        return supported is not None and self.atom(name) in supported

    def run(self, *command, check=True):
        """Runs a client of this server (xdotool, xclip) to its end."""
        result = subprocess.run(command, env=self.environment(), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=WAIT_LIMIT)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(command)} failed ({result.returncode}): "
                               f"{result.stderr.decode(errors='replace').strip()}")
        return result

    def environment(self):
        """The environment a client of this server runs with."""
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        return env

    def kill(self):
        """Ends the server with SIGKILL, as a crash would. Its lock file and
        socket stay behind until `tidy_after_kill`."""
        self.process.kill()
        self.process.wait()

    def tidy_after_kill(self):
        """The clean-up a killed server leaves undone: a server started on the
        same number and ended normally takes its lock file and socket away
        (when nobody has taken the number since, it simply fails to start)."""
        tidy = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "64x64x24", "-noreset",
                                 "-nolisten", "tcp"], stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def served_or_ended():
            if tidy.poll() is not None:
                return True
            try:
                Display(self.name).close()
                return True
            except Exception:
                return False
        try:
            wait_for(served_or_ended, f"a tidying server on {self.name}")
        finally:
            if tidy.poll() is None:
                tidy.terminate()
            tidy.wait()

    def stop(self):
        try:
            self.display.close()
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=WAIT_LIMIT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def free_display_number(start=900):
    """A display number no server answers on now (for "a dead display")."""
    number = start
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return number


def require(*tools):
    """The tools a fixture runs; a missing one is a broken machine, not a skip."""
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        raise RuntimeError(f"missing tools {missing} (scripts/deps.sh display)")
