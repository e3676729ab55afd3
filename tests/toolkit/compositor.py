"""A Wayland compositor that serves X clients through its own Xwayland, as a
desktop session of today does, alone in namespaces of its own.

A compositor picks its Xwayland's display number itself (mutter from :0 to
:49), and keeps its Wayland socket, session bus and lock files in the usual
places. So it runs in its own mount, network and PID namespaces (for an
ordinary user inside a user namespace in which it is root): /tmp is a
folder of the test's (`tmp/` in its folder, which also holds
XDG_RUNTIME_DIR and HOME), abstract sockets are its own, and everything it
starts ends with it. Its X display is reached from outside through a
`toolkit.display_relay.DisplayRelay`: an ordinary display number of this
machine, with the compositor's authorization.

Which display is the Xwayland's is read from the Xwayland process in the
namespace (its `:N` argument and `-auth` file). A compositor that starts
Xwayland only when the first X client connects (weston) is knocked on: each
X socket in its folder, but the one of its own host X server, is connected
to once while no Xwayland runs.
"""

import os
import socket
import subprocess

from Xlib.display import Display

from .display_relay import DisplayRelay, read_cookie
from .processes import user_namespace
from .waits import NotYet, wait_for
from .xserver import XDisplay

# The private folder becomes /tmp inside; the command follows.
_INSIDE = 'mount --bind "$1" /tmp || exit 1; shift; "$@"'

# The variables that would lead the compositor to the outer session.
_OUTER = ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
          "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
          "XDG_STATE_HOME", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP")


def _processes():
    """(pid, parent pid) of every process."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                text = stat.read()
        except OSError:
            continue
        # The command name in parentheses may hold spaces.
        found.append((int(entry), int(text[text.rindex(")") + 2:].split()[1])))
    return found


def _namespace_of(pid):
    try:
        return os.readlink(f"/proc/{pid}/ns/pid")
    except OSError:
        return None


def _command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as file:
            return [part.decode(errors="replace") for part in file.read().split(b"\0") if part]
    except OSError:
        return []


class Compositor:
    """`command` (a tuple, "{width}" and "{height}" replaced by `size`) run
    in namespaces of its own with `folder` as its room; `host_display` is
    the display number of an X server it draws on inside (weston's X11
    backend), started first by the command itself. `as_user` runs it, when
    the test runs as root, as that uid (a compositor that refuses root); an
    ordinary user's compositor runs as the user itself. `server` is its X
    display."""

    def __init__(self, name, command, folder, size, env=None, as_user=None, host_display=None):
        self.name = name
        self.folder = folder
        self.inside = os.path.join(folder, "tmp")
        self.host_display = host_display
        self.process = None
        self.relay = None
        self.server = None
        width, height = size
        namespace = user_namespace()
        for path, mode in (("", 0o1777), (".X11-unix", 0o1777), ("run", 0o700), ("home", 0o755)):
            os.makedirs(os.path.join(self.inside, path), exist_ok=True)
            os.chmod(os.path.join(self.inside, path), mode)
        if as_user is not None and os.geteuid() == 0:
            for path, _dirs, files_here in os.walk(self.inside):
                for entry in [path] + [os.path.join(path, name) for name in files_here]:
                    if os.path.basename(entry) != ".X11-unix" and entry != self.inside:
                        os.chown(entry, as_user, as_user)
        environment = {k: v for k, v in os.environ.items() if k not in _OUTER}
        environment.update({"HOME": "/tmp/home", "XDG_RUNTIME_DIR": "/tmp/run"})
        environment.update(env or {})
        inner = [part.format(width=width, height=height) for part in command]
        if as_user is not None and os.geteuid() == 0:
            inner = ["setpriv", f"--reuid={as_user}", f"--regid={as_user}", "--clear-groups",
                     *inner]
        elif as_user is not None:
            # Root of the outer user namespace (which mounted /tmp) maps back
            # to the user in a nested one.
            inner = ["unshare", "--user", f"--map-user={os.getuid()}",
                     f"--map-group={os.getgid()}", *inner]
        self.log = os.path.join(folder, f"{name}.log")
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(
                ["unshare", *namespace, "--mount", "--net", "--pid", "--fork", "--mount-proc",
                 "--kill-child", "sh", "-c", _INSIDE, "sh", self.inside, *inner],
                env=environment, stdin=subprocess.DEVNULL, stdout=log,
                stderr=subprocess.STDOUT, start_new_session=True)
        try:
            wait_for(self._xwayland, f"{name} to run its Xwayland", explain=self._log_tail)
            self.relay = DisplayRelay(self._socket, self._cookie)
            wait_for(self._connect, f"{name}'s Xwayland to take a client through "
                     f"{self.relay.name}", explain=self._log_tail)
        except BaseException:
            self.stop()
            raise

    def _log_tail(self):
        with open(self.log, errors="replace") as log:
            tail = log.read()[-800:]
        if self.process.poll() is not None:
            return f"it ended ({self.process.returncode}): {tail}"
        return f"its log ends: {tail}"

    def _members(self):
        """The pids of the compositor's namespace."""
        everything = _processes()
        init = [pid for pid, parent in everything if parent == self.process.pid]
        if not init:
            return []
        namespace = _namespace_of(init[0])
        return [pid for pid, _ in everything if _namespace_of(pid) == namespace]

    def _xwayland_process(self):
        """(pid, command line) of the Xwayland serving X clients, or None."""
        for pid in self._members():
            line = _command_line(pid)
            if line and os.path.basename(line[0]) == "Xwayland":
                return pid, line
        return None

    def _xwayland(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"{self.name} ended: {self._log_tail()}")
        found = self._xwayland_process()
        if found is None:
            self._knock()
            raise NotYet("no Xwayland runs in its namespace yet")
        pid, line = found
        display = next((part for part in line[1:] if part.startswith(":")), None)
        if display is None:
            raise NotYet(f"its Xwayland names no display: {line}")
        self._socket = os.path.join(self.inside, ".X11-unix", f"X{display[1:]}")
        return os.path.exists(self._socket)

    def _knock(self):
        """Connects once to each X socket but the host server's: a compositor
        that starts Xwayland on demand starts it."""
        sockets = os.path.join(self.inside, ".X11-unix")
        for entry in sorted(os.listdir(sockets)):
            if self.host_display is not None and entry == f"X{self.host_display}":
                continue
            knock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                knock.connect(os.path.join(sockets, entry))
            except OSError:
                pass
            finally:
                knock.close()

    def _cookie(self):
        """The Xwayland's authorization now (None when it asks for none):
        its -auth file, read through its own root."""
        found = self._xwayland_process()
        if found is None:
            return None
        pid, line = found
        if "-auth" not in line:
            return None
        path = line[line.index("-auth") + 1]
        try:
            return read_cookie(f"/proc/{pid}/root{path}")
        except OSError:
            return None

    def _connect(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"{self.name} ended: {self._log_tail()}")
        try:
            self.server = XDisplay(self.relay.name, self._size_of_relay())
        except Exception as failure:
            raise NotYet(str(failure))
        return True

    def _size_of_relay(self):
        probe = Display(self.relay.name)
        try:
            screen = probe.screen()
            return screen.width_in_pixels, screen.height_in_pixels
        finally:
            probe.close()

    @property
    def running(self):
        return self.process is not None and self.process.poll() is None

    def stop(self):
        """Ends the namespace and all in it at once: the compositor's session
        has nothing to keep."""
        if self.server is not None:
            self.server.stop()
            self.server = None
        if self.process is not None and self.process.poll() is None:
            # unshare ignores SIGTERM while it waits; its child, the
            # namespace's first process, gets SIGKILL when it ends, and the
            # whole namespace with it.
            self.process.kill()
            self.process.wait()
        if self.relay is not None:
            self.relay.stop()
            self.relay = None
