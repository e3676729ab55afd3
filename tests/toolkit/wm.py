"""Window managers a test runs under, by name.

A manager is started on a test's own X server and is ready once it manages
the screen: an EWMH manager then names its check window on the root
(`_NET_SUPPORTING_WM_CHECK`); one without EWMH is seen by the redirect of the
root's structure requests that it holds (a second client cannot take it).

A Wayland compositor is a manager too: it brings its own X server, its
Xwayland, and runs alone in namespaces of its own (`toolkit.compositor`);
`Desktop` starts a row's display and manager, either kind.

To add a manager, add an entry to MANAGERS: the command, how its readiness
shows, and what it needs around it (a session bus, a settings daemon, its
configuration). Each runs with a HOME of its own.
"""

import getpass
import os
import shutil
import signal
import subprocess
from dataclasses import dataclass, field

from Xlib import X, Xatom, error
from Xlib.protocol import event

from .compositor import Compositor
from .launcher import EXE_NAME
from .waits import WAIT_LIMIT, holds_within, wait_for
from .xserver import XServer


@dataclass(frozen=True)
class Manager:
    name: str
    command: tuple
    # "ewmh": _NET_SUPPORTING_WM_CHECK names a live window; "redirect": the
    # root's SubstructureRedirect is held.
    ready_when: str = "ewmh"
    env: dict = field(default_factory=dict)
    # Lists _NET_REQUEST_FRAME_EXTENTS and answers it (fluxbox lists it and
    # never answers).
    answers_frame_requests: bool = True
    # The program that must be installed (the command's first word otherwise).
    program: str = None
    # Files written into its HOME before it starts: path -> text.
    files: dict = field(default_factory=dict)
    # A Wayland compositor serving X clients through its Xwayland.
    wayland: bool = False
    # The display number, inside its namespace, of the X server that a
    # compositor draws on (weston's X11 backend), started by its command.
    host_display: int = None
    # Runs as this uid (a compositor that refuses root).
    as_user: int = None
    # Runs a copy of its program: the installed one carries a file capability
    # that cannot be granted here.
    copy_program: bool = False

    @property
    def installed_as(self):
        return self.program or self.command[0]


# xfwm4 reads its settings from xfconfd on a session bus, which starts it on
# demand; mutter wants a session bus too. The bus ends with the manager.
def _on_session_bus(*command):
    return ("dbus-run-session", "--", *command)


# KWin 6 leaves its global shortcuts (Alt+F4 among them) to kglobalacceld,
# which a Plasma session starts beside it; KWin 5 has them inside, and
# Debian 12 has no kglobalacceld.
WITH_SHORTCUTS = ('for daemon in /usr/lib/*/libexec/kglobalacceld /usr/libexec/kglobalacceld; do'
                  ' if [ -x "$daemon" ]; then "$daemon" & break; fi; done; ')


# Tiling managers keep the launcher's window floating, as a user sets them
# for a small fixed-size window (its dialogs float by their type).
FLOATING_RULE = f'for_window [instance="{EXE_NAME}"] floating enable\n'

MANAGERS = {
    "openbox": Manager("openbox", ("openbox", "--sm-disable")),
    "metacity": Manager("metacity", ("metacity", "--replace", "--sm-disable")),
    "icewm": Manager("icewm", ("icewm",)),
    "fluxbox": Manager("fluxbox", ("fluxbox",), answers_frame_requests=False),
    "fvwm": Manager("fvwm", ("fvwm",)),
    "twm": Manager("twm", ("twm",), ready_when="redirect"),
    "xfwm4": Manager("xfwm4", _on_session_bus("xfwm4", "--sm-client-disable")),
    "mutter": Manager("mutter", _on_session_bus("mutter", "--x11", "--replace", "--sm-disable"),
                      program="mutter"),
    "kwin_x11": Manager("kwin_x11", _on_session_bus("sh", "-c", WITH_SHORTCUTS + "exec kwin_x11"),
                        program="kwin_x11"),
    "jwm": Manager("jwm", ("jwm",)),
    "wmaker": Manager("wmaker", ("wmaker", "--no-autolaunch", "--dont-restore")),
    "marco": Manager("marco", _on_session_bus("marco", "--sm-disable"), program="marco"),
    "awesome": Manager("awesome", ("awesome",)),
    "ctwm": Manager("ctwm", ("ctwm",)),
    "i3": Manager("i3", ("i3", "-c", "{home}/i3.config"),
                  files={"i3.config": "# i3 config file (v4)\nfont fixed\n" + FLOATING_RULE}),
    # The Wayland sessions: GNOME's and KDE's compositors on virtual
    # outputs, weston on its X11 backend (its headless one has no seat, and
    # its Xwayland dies of XTEST input there), sway headless.
    "mutter-wayland": Manager(
        "mutter-wayland",
        _on_session_bus("mutter", "--headless", "--wayland", "--virtual-monitor",
                        "{width}x{height}", "--sm-disable"),
        program="mutter", wayland=True),
    "kwin-wayland": Manager(
        "kwin-wayland",
        _on_session_bus("kwin_wayland", "--virtual", "--xwayland", "--width", "{width}",
                        "--height", "{height}", "--no-lockscreen", "--no-global-shortcuts"),
        program="kwin_wayland", wayland=True, copy_program=True,
        env={"KWIN_COMPOSE": "Q", "QT_QPA_PLATFORM": "wayland"}),
    "weston": Manager(
        "weston",
        ("sh", "-c", "Xvfb :0 -screen 0 {width}x{height}x24 -nolisten tcp -noreset &"
         " while [ ! -e /tmp/.X11-unix/X0 ]; do sleep 0.1; done;"
         " DISPLAY=:0 exec weston --backend=x11-backend.so --xwayland"
         " --width={width} --height={height}"),
        program="weston", wayland=True, host_display=0),
    "sway": Manager(
        "sway", _on_session_bus("sway", "-c", "{home}/sway.config"), wayland=True,
        program="sway", as_user=65534,
        # Its Xwayland runs as that user too and lets in only it: the
        # test's clients are let in by the user's name.
        files={"sway.config": "xwayland enable\n"
               "output HEADLESS-1 mode --custom {width}x{height}\n"
               f"exec xhost +si:localuser:{getpass.getuser()}\n" + FLOATING_RULE},
        env={"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
             "WLR_RENDERER": "pixman"}),
}


# Seconds a manager has to end after SIGTERM before it is killed.
STOP_GRACE = 5


class Unavailable(RuntimeError):
    """The manager cannot run here: not installed, or it ended at start-up."""

# The name that stands for no window manager at all.
NONE = "none"


def _spec(name):
    if name not in MANAGERS:
        raise ValueError(f"unknown window manager {name!r} (known: {sorted(MANAGERS)}, {NONE!r})")
    spec = MANAGERS[name]
    if shutil.which(spec.installed_as) is None:
        raise Unavailable(f"{spec.installed_as} is not installed")
    return spec


def _write_files(spec, home, size):
    for path, text in spec.files.items():
        with open(os.path.join(home, path), "w") as file:
            file.write(text.format(width=size[0], height=size[1]))


class WindowManager:
    """A running window manager on `server`, or none (name "none"). A
    Wayland compositor, already running as `compositor`, is watched the same
    way and ends with it."""

    def __init__(self, server, name, folder, compositor=None):
        self.server = server
        self.name = name
        self.process = None
        self.compositor = compositor
        if name == NONE:
            return
        spec = _spec(name)
        if compositor is not None:
            self.process = compositor.process
            self.log = compositor.log
        else:
            if spec.wayland:
                raise ValueError(f"{name} brings its own X server: start it as a Desktop")
            home = os.path.join(folder, f"{name}-home")
            os.makedirs(home, exist_ok=True)
            _write_files(spec, home, (server.width, server.height))
            env = server.environment()
            for variable in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME", "DBUS_SESSION_BUS_ADDRESS"):
                env.pop(variable, None)
            env["HOME"] = home
            env.update(spec.env)
            command = [part.format(home=home, width=server.width, height=server.height)
                       for part in spec.command]
            self.log = os.path.join(folder, f"{name}.log")
            # In a process group of its own, so that what it starts (a
            # session bus, modules, helpers) ends with it.
            with open(self.log, "wb") as log:
                self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                                stdout=log, stderr=subprocess.STDOUT,
                                                start_new_session=True, cwd=home)
        check = self._ewmh_ready if spec.ready_when == "ewmh" else self._redirect_held
        try:
            try:
                wait_for(check, f"{name} to manage {server.name}", explain=self._log_tail)
            except AssertionError as timeout:
                raise Unavailable(str(timeout)) from None
            if spec.answers_frame_requests and server.wm_publishes("_NET_REQUEST_FRAME_EXTENTS"):
                self._answers_requests()
        except BaseException:
            self.stop()
            raise

    @property
    def running(self):
        return self.process is not None

    def _log_tail(self):
        if self.process.poll() is not None:
            with open(self.log, errors="replace") as log:
                return f"it ended ({self.process.returncode}): {log.read()[-500:]}"
        return None

    def _ewmh_ready(self):
        if self.process.poll() is not None:
            raise Unavailable(f"{self.name} ended: {self._log_tail()}")
        check = self.server.root_property("_NET_SUPPORTING_WM_CHECK", Xatom.WINDOW)
        if not check:
            return False
        window = self.server.display.create_resource_object("window", check[0])
        try:
            own = window.get_full_property(self.server.atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW)
        except error.BadWindow:
            return False
        return own is not None and own.value[0] == check[0]

    def _answers_requests(self):
        """Waits until the manager answers a client's request. It names its
        check window early in its start-up and drops requests that come
        before it is done (openbox does): a program started meanwhile waits
        for an answer that never comes. The request made here, again until
        it is answered, is the one the launcher makes first: the frame
        extents of a window not yet mapped."""
        server = self.server
        probe = server.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        extents = server.atom("_NET_FRAME_EXTENTS")

        def answered():
            request = event.ClientMessage(window=probe,
                                          client_type=server.atom("_NET_REQUEST_FRAME_EXTENTS"),
                                          data=(32, [0, 0, 0, 0, 0]))
            server.root.send_event(request, event_mask=X.SubstructureRedirectMask |
                                   X.SubstructureNotifyMask)
            server.display.sync()
            return holds_within(
                lambda: probe.get_full_property(extents, Xatom.CARDINAL) is not None, 0.5)
        try:
            wait_for(answered, f"{self.name} to answer a request for frame extents", poll=0,
                     explain=self._log_tail)
        finally:
            probe.destroy()
            server.display.sync()

    def _redirect_held(self):
        if self.process.poll() is not None:
            raise Unavailable(f"{self.name} ended: {self._log_tail()}")
        refused = error.CatchError(error.BadAccess)
        self.server.root.change_attributes(event_mask=X.SubstructureRedirectMask, onerror=refused)
        self.server.display.sync()
        if refused.get_error():
            return True
        self.server.root.change_attributes(event_mask=0)
        self.server.display.sync()
        return False

    def stop(self):
        if self.compositor is not None:
            self.compositor.stop()
            return
        if self.process is None:
            return
        group = self.process.pid
        if self.process.poll() is None:
            self.process.terminate()
            try:
                # fluxbox takes its time over SIGTERM; a test's manager has
                # nothing to keep.
                self.process.wait(timeout=STOP_GRACE)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        # What it started and left behind (the bus of a session, modules).
        try:
            os.killpg(group, signal.SIGTERM)
        except ProcessLookupError:
            pass


class Desktop:
    """A row's X display and its manager, started together: an Xvfb of the
    row's own with the manager on it, or a Wayland compositor, whose X
    display is its Xwayland. `server` (an `XDisplay`) and `manager` (a
    `WindowManager`); a desktop that cannot run here raises Unavailable."""

    def __init__(self, name, folder, size):
        spec = _spec(name)
        self.server = None
        self.manager = None
        if not spec.wayland:
            self.server = XServer(folder, size=size)
            try:
                self.manager = WindowManager(self.server, name, folder)
            except BaseException:
                self.server.stop()
                raise
            return
        command = list(spec.command)
        if spec.copy_program:
            copy = os.path.join(folder, "tmp", "bin", spec.installed_as)
            os.makedirs(os.path.dirname(copy), exist_ok=True)
            # A plain copy: the file capability stays behind.
            shutil.copyfile(shutil.which(spec.installed_as), copy)
            os.chmod(copy, 0o755)
            inside = f"/tmp/bin/{spec.installed_as}"
            command = [inside if part == spec.installed_as else part for part in command]
        home = os.path.join(folder, "tmp", "home")
        os.makedirs(home, exist_ok=True)
        _write_files(spec, home, size)
        command = [part.replace("{home}", "/tmp/home") for part in command]
        try:
            compositor = Compositor(name, command, folder, size, env=spec.env,
                                    as_user=spec.as_user, host_display=spec.host_display)
        except (RuntimeError, AssertionError) as failure:
            raise Unavailable(str(failure)) from None
        try:
            self.server = compositor.server
            self.manager = WindowManager(self.server, name, folder, compositor=compositor)
        except BaseException:
            compositor.stop()
            raise

    def stop(self):
        if self.manager is not None:
            self.manager.stop()
        if self.server is not None:
            self.server.stop()
