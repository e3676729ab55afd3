"""Accessibility for the real-program tests: a private session bus, the
AT-SPI accessibility bus and registry on it, and a screen reader's view of
the program through pyatspi.

The session bus is a `dbus-daemon` of its own with no service folders, so
nothing is started behind a test's back: the accessibility bus runs only
when the test starts `at-spi-bus-launcher`, and its `org.a11y.Status`
`IsEnabled` is what the test sets. The reader is `atspi_client.py`, run by
Debian's own Python, the one that has pyatspi.
"""

import contextlib
import json
import os
import re
import subprocess
import tempfile
import threading
from pathlib import Path

from Xlib import X

from .processes import end_group, group_members
from .waits import WAIT_LIMIT, wait_for
from .xserver import require

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
READER_PYTHON = "/usr/bin/python3"
CLIENT = Path(__file__).resolve().with_name("atspi_client.py")

# The module the program loads for accessibility, beside its executable.
MODULE_NAME = "DivIrozovo-atk.so"

# The environment's other words on accessibility, left out of a program's
# environment so that the session bus alone decides.
OTHER_SIGNALS = ("AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "GTK_MODULES", "GNOME_ACCESSIBILITY")

# What of a process's memory map shows that accessibility is loaded.
LIBRARY_MARKS = ("libatk", "libatspi", "libgobject", "libglib", "libdbus", MODULE_NAME)

_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def require_accessibility():
    require("dbus-daemon", "dbus-send")
    for path in (BUS_LAUNCHER, READER_PYTHON):
        if not os.access(path, os.X_OK):
            raise RuntimeError(f"{path} is missing (scripts/deps.sh accessibility)")


def loaded_libraries(pid):
    """The accessibility libraries in the memory map of process `pid`."""
    with open(f"/proc/{pid}/maps") as maps:
        paths = {line.split()[-1] for line in maps if "/" in line}
    return sorted(p for p in paths if any(mark in os.path.basename(p) for mark in LIBRARY_MARKS))


@contextlib.contextmanager
def bus_unannounced(server):
    """Takes the accessibility bus's address off the root window for the
    block (as on a display where no accessibility bus runs), then puts it back."""
    atom = server.atom("AT_SPI_BUS")
    saved = server.root.get_full_property(atom, X.AnyPropertyType)
    server.root.delete_property(atom)
    server.display.sync()
    try:
        yield
    finally:
        if saved is not None:
            server.root.change_property(atom, saved.property_type, saved.format, saved.value)
            server.display.sync()


class SessionBus:
    """A private session bus (`address`), with the accessibility bus on it
    once `start_accessibility()` has run."""

    def __init__(self, folder, server):
        self.folder = Path(folder)
        self.server = server
        self.socket_dir = Path(tempfile.mkdtemp(prefix="bus.", dir=self.folder))
        config = self.folder / "session-bus.conf"
        config.write_text(_CONFIG.format(folder=_address_value(self.socket_dir)))
        self.log = open(self.folder / "session-bus.log", "wb")
        self.daemon = subprocess.Popen(
            ["dbus-daemon", f"--config-file={config}", "--print-address", "--nofork"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=self.log)
        line = self.daemon.stdout.readline().decode().strip()
        if not line:
            self.daemon.wait()
            raise RuntimeError(f"dbus-daemon did not start: {self._log_tail()}")
        self.address = line
        self.launcher = None

    def _log_tail(self):
        self.log.flush()
        return (self.folder / "session-bus.log").read_text(errors="replace")[-500:]

    def environment(self):
        """The X server's client environment, on this bus."""
        env = self.server.environment()
        for name in OTHER_SIGNALS:
            env.pop(name, None)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        return env

    def program_env(self):
        """What `Launcher.start(env=...)` takes to put the program on this bus
        (with `unset=OTHER_SIGNALS`)."""
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def send(self, *args, check=True):
        result = subprocess.run(["dbus-send", "--session", "--print-reply", *args],
                                env=self.environment(), stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=WAIT_LIMIT)
        if check and result.returncode != 0:
            raise RuntimeError(f"dbus-send {' '.join(args)}: {result.stderr.decode().strip()}")
        return result

    def has_name(self, name):
        reply = self.send("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus.NameHasOwner", f"string:{name}")
        return b"boolean true" in reply.stdout

    def start_accessibility(self):
        """Starts the accessibility bus launcher (which starts the registry on
        the accessibility bus) and waits until it answers."""
        self.launcher_log = open(self.folder / "a11y-launcher.log", "ab")
        # IsEnabled lives in the desktop's settings: kept in memory here, so
        # that the user's own settings neither decide nor change.
        env = self.environment()
        env["GSETTINGS_BACKEND"] = "memory"
        home = self.folder / "a11y-home"
        home.mkdir(exist_ok=True)
        env["HOME"] = str(home)
        env.pop("XDG_CONFIG_HOME", None)
        self.launcher = subprocess.Popen(
            [BUS_LAUNCHER, "--launch-immediately"], env=env,
            stdin=subprocess.DEVNULL, stdout=self.launcher_log, stderr=self.launcher_log,
            start_new_session=True)
        wait_for(lambda: self.has_name("org.a11y.Bus") or self._launcher_gone(),
                 "the accessibility bus launcher on the session bus")
        wait_for(lambda: self.server.root_property("AT_SPI_BUS") is not None,
                 "the accessibility bus's address on the root window")

    def _launcher_gone(self):
        if self.launcher.poll() is not None:
            raise AssertionError(f"at-spi-bus-launcher ended ({self.launcher.returncode})")
        return False

    def set_enabled(self, enabled, name="IsEnabled"):
        """Sets org.a11y.Status IsEnabled (or ScreenReaderEnabled), as a
        desktop's settings do."""
        value = "true" if enabled else "false"
        self.send("--dest=org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                  "string:org.a11y.Status", f"string:{name}", f"variant:boolean:{value}")

    def stop_accessibility(self):
        """Ends the launcher with the accessibility bus and registry it started."""
        if self.launcher is None:
            return
        end_group(self.launcher)
        # Its bus and registry share its process group; none may outlive it.
        wait_for(lambda: not group_members(self.launcher.pid),
                 "the accessibility bus and registry to end",
                 explain=lambda: f"still running: {group_members(self.launcher.pid)}")
        self.launcher = None
        self.launcher_log.close()

    def stop(self):
        """Ends the accessibility bus and the session bus; again is a no-op."""
        self.stop_accessibility()
        if self.daemon.poll() is None:
            self.daemon.terminate()
            self.daemon.wait()
        self.log.close()


def _address_value(path):
    """`path` as a value in a D-Bus address: bytes outside a safe set as %XX."""
    safe = set(b"-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_/.\\*")
    return "".join(chr(b) if b in safe else f"%{b:02x}" for b in os.fsencode(path))


class BusMonitor:
    """Every StateChanged signal on the accessibility bus, read by
    dbus-monitor as it comes: `states()` lists (sender, path, state, value)."""

    _SIGNAL = re.compile(r"^signal .*sender=(\S+) .*path=([^;]+); interface=[^;]+; "
                         r"member=StateChanged$")

    def __init__(self, server):
        address = bytes(server.root_property("AT_SPI_BUS")).decode()
        self.process = subprocess.Popen(
            ["dbus-monitor", "--address", address, "type='signal',member='StateChanged'"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self._seen = []
        self._lock = threading.Lock()
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()
        # dbus-monitor names itself a monitor first: then it sees everything.
        wait_for(lambda: self._started, "dbus-monitor on the accessibility bus")

    _started = False

    def _read(self):
        signal_of, lines = None, []
        for raw in self.process.stdout:
            line = raw.decode(errors="replace").rstrip("\n")
            if line.startswith("signal ") and "member=NameAcquired" in line:
                self._started = True
            found = self._SIGNAL.match(line)
            if found:
                signal_of, lines = found.groups(), []
            elif signal_of and line.strip().startswith(("string", "int32")):
                lines.append(line.strip().split(" ", 1)[1].strip('"'))
                if len(lines) == 2:
                    with self._lock:
                        self._seen.append((*signal_of, lines[0], int(lines[1])))
                    signal_of = None

    def states(self):
        with self._lock:
            return list(self._seen)

    def stop(self):
        self.process.kill()
        self.process.wait()
        self._thread.join(timeout=WAIT_LIMIT)


class Reader:
    """A screen reader's view of one application through AT-SPI: each call
    runs `atspi_client.py` on the session bus and returns what it printed."""

    def __init__(self, bus, application, pid=None):
        self.bus = bus
        self.application = application
        self.pid = pid

    def of(self, run):
        """The same view, of the application of one run only (a program
        ended a moment ago may still be listed)."""
        return Reader(self.bus, self.application, run.pid)

    def _command(self, *args):
        pid = "-" if self.pid is None else str(self.pid)
        return [READER_PYTHON, str(CLIENT), self.application, pid, *args]

    def _run(self, *args):
        result = subprocess.run(self._command(*args), env=self.bus.environment(),
                                stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=WAIT_LIMIT)
        if result.returncode != 0:
            raise AssertionError(f"the AT-SPI client ({' '.join(args)}) failed: "
                                 f"{result.stderr.decode(errors='replace')[-1500:]}")
        return json.loads(result.stdout)

    def tree(self):
        """The application's tree (dicts: role, name, states, actions, extents,
        text, children), or None while the registry does not list it."""
        return self._run("tree")

    def wait_tree(self, condition, what):
        """Waits for a tree for which `condition(tree)` holds; returns it."""
        last = {}

        def holds():
            last["tree"] = self.tree()
            return last["tree"] if last["tree"] and condition(last["tree"]) else None
        return wait_for(holds, what, explain=lambda: f"the tree is {last.get('tree')}")

    def act(self, window, control, action="click"):
        """Runs a control's action, found by its window's and its own name;
        returns what the action's call answered."""
        return self._run("act", window, control, action)

    def focus(self, window, control):
        """Asks for the focus on a control (Component.grabFocus), found by its
        window's and its own name; returns what the call answered."""
        return self._run("focus", window, control)

    def listen(self, event):
        """Starts listening for `event` (e.g. object:state-changed:focused):
        returns a Listener once the client listens."""
        return Listener(self, event)


class Listener:
    """A client process printing each `event` of the application, one JSON
    line each."""

    def __init__(self, reader, event):
        self.process = subprocess.Popen(reader._command("listen", event),
                                        env=reader.bus.environment(), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        first = self._line()
        if first != {"listening": event}:
            raise AssertionError(f"the listener did not start: {first}")

    def _line(self):
        line = self.process.stdout.readline()
        if not line:
            self.process.wait(timeout=WAIT_LIMIT)
            raise AssertionError("the listener ended: "
                                 f"{self.process.stderr.read().decode(errors='replace')[-1500:]}")
        return json.loads(line)

    def wait_event(self, condition, what):
        """Reads events until one for which `condition(event)` holds; returns
        it. The client gives up after the wait bound, ending the stream."""
        seen = []
        while True:
            try:
                event = self._line()
            except AssertionError:
                raise AssertionError(f"no event {what}; seen: {seen}") from None
            if condition(event):
                return event
            seen.append(event)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
