"""Window managers a test runs under, by name.

A manager is started on a test's own X server and is ready once it manages
the screen: an EWMH manager then names its check window on the root
(`_NET_SUPPORTING_WM_CHECK`); one without EWMH is seen by the redirect of the
root's structure requests that it holds (a second client cannot take it).

To add a manager, add an entry to MANAGERS: the command, how its readiness
shows, and what it needs around it (a session bus, a settings daemon).
"""

import os
import shutil
import signal
import subprocess
from dataclasses import dataclass, field

from Xlib import X, Xatom, error
from Xlib.protocol import event

from .waits import WAIT_LIMIT, holds_within, wait_for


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


# xfwm4 reads its settings from xfconfd on a session bus, which starts it on
# demand; mutter wants a session bus too. The bus ends with the manager.
def _on_session_bus(*command):
    return ("dbus-run-session", "--", *command)


MANAGERS = {
    "openbox": Manager("openbox", ("openbox", "--sm-disable")),
    "metacity": Manager("metacity", ("metacity", "--replace", "--sm-disable")),
    "icewm": Manager("icewm", ("icewm",)),
    "fluxbox": Manager("fluxbox", ("fluxbox",), answers_frame_requests=False),
    "fvwm": Manager("fvwm", ("fvwm",)),
    "twm": Manager("twm", ("twm",), ready_when="redirect"),
    "xfwm4": Manager("xfwm4", _on_session_bus("xfwm4", "--sm-client-disable")),
    "mutter": Manager("mutter", _on_session_bus("mutter", "--x11", "--replace", "--sm-disable")),
}


# Seconds a manager has to end after SIGTERM before it is killed.
STOP_GRACE = 5


class Unavailable(RuntimeError):
    """The manager cannot run here: not installed, or it ended at start-up."""

# The name that stands for no window manager at all.
NONE = "none"


class WindowManager:
    """A running window manager on `server`, or none (name "none")."""

    def __init__(self, server, name, folder):
        self.server = server
        self.name = name
        self.process = None
        if name == NONE:
            return
        if name not in MANAGERS:
            raise ValueError(f"unknown window manager {name!r} (known: {sorted(MANAGERS)}, {NONE!r})")
        spec = MANAGERS[name]
        for program in (spec.command[0], name):
            if shutil.which(program) is None:
                raise Unavailable(f"{program} is not installed")
        env = server.environment()
        env.update(spec.env)
        self.log = os.path.join(folder, f"{name}.log")
        # In a process group of its own, so that what it starts (a session
        # bus, modules, helpers) ends with it.
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(spec.command, env=env, stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=subprocess.STDOUT,
                                            start_new_session=True)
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
