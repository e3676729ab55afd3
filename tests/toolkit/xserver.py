"""An X display a test talks to, and the private X server (Xvfb) that most
tests start for it.

Xvfb picks a display number no other server holds and writes it on the pipe
given by -displayfd once it accepts clients, so tests running in parallel
never share a display. -noreset keeps the server from resetting (and making
every new client wait) when its last client goes. A Wayland compositor's
Xwayland is reached the same way, as an `XDisplay` (`toolkit.compositor`).
"""

import contextlib
import os
import select
import shutil
import subprocess
import time

from Xlib import X, Xatom
from Xlib.display import Display
from Xlib.protocol import display as protocol_display
from Xlib.protocol import event as protocol_event

from .waits import WAIT_LIMIT, wait_for


def _own_event_classes():
    """Gives every python-xlib connection a table of event classes of its
    own. python-xlib keeps one table for all connections and adds each
    server's extension events to it at their numbers; Xvfb and Xwayland
    number their extensions differently, so a test that talks to both would
    read one server's events by the other's numbers."""
    opened = protocol_display.Display.__init__
    if getattr(opened, "own_event_classes", False):
        return

    def open_with_own_table(self, *args, **kwargs):
        self.event_classes = protocol_event.event_class.copy()
        opened(self, *args, **kwargs)
    open_with_own_table.own_event_classes = True
    protocol_display.Display.__init__ = open_with_own_table


_own_event_classes()


class XDisplay:
    """A python-xlib connection to the X display `name` (":N"), whose screen
    is `size`, and what tests ask of it."""

    def __init__(self, name, size=(1024, 768), dpi=None):
        self.name = name
        self.width, self.height = size
        self.dpi = dpi
        self.display = Display(self.name)
        self.root = self.display.screen().root
        self._atoms = {}
        self._grabs = 0

    @contextlib.contextmanager
    def grabbed(self):
        """Holds the server for the requests made inside (on this
        connection only: a client run meanwhile would wait for the end), so
        that reads of one thing in several requests, a window's geometry and
        its image, see it in one state. Nests."""
        if self._grabs == 0:
            self.display.grab_server()
            self.display.sync()
        self._grabs += 1
        try:
            yield
        finally:
            self._grabs -= 1
            if self._grabs == 0:
                self.display.ungrab_server()
                self.display.sync()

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

    def stop(self):
        try:
            self.display.close()
        except Exception:
            pass


class XServer(XDisplay):
    """One running Xvfb of the test's own and a connection to it."""

    def __init__(self, folder, size=(1024, 768), dpi=None):
        width, height = size
        self.log = os.path.join(folder, "xvfb.log")
        read_end, write_end = os.pipe()
        command = ["Xvfb", "-displayfd", str(write_end),
                   "-screen", "0", f"{width}x{height}x24",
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
        super().__init__(f":{self.number}", size, dpi)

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
        super().stop()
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
