"""Errors never end the program by accident.

A start-up that fails once the display is open shows the error box; after OK
the program fails (an exit code other than 0) and writes nothing. An error
that no box can show, because the display has gone, goes to standard error as
one line."""

# ctest timeout: 180

import os

from toolkit.launcher import Launcher
from toolkit.layout import CAPTION, ERROR_TITLE, ini_position, message_box_clipboard
from toolkit.waits import wait_for
from toolkit.xserver import XServer


def first_window(run, name):
    """Waits for a window of `run` named `name`; fails at once if the program ends first."""
    def found():
        windows = run.windows(name)
        if windows:
            return windows[0]
        if not run.alive():
            raise AssertionError(f"the program ended ({run.process.poll()}) without a window "
                                 f"named {name!r}; stderr: {run.stderr()[-1000:]}")
        return None
    return wait_for(found, f"a window named {name!r}")


def test_failed_start_up_shows_the_box_then_fails(display, user, clipboard, launcher,
                                                   refuse_pipes):
    # Every pipe refused: the program cannot set up the signals that end it.
    app = launcher()
    run = app.start(env={"LD_PRELOAD": str(refuse_pipes)})
    box = first_window(run, ERROR_TITLE)
    assert not run.windows(CAPTION), "the main window showed although the start-up failed"
    clipboard.set_stale()
    user.key("ctrl+c", to=box)
    clipboard.wait_for(message_box_clipboard(ERROR_TITLE, "Cannot create the signal pipe."),
                       "Ctrl+C in the start-up error box")
    user.key("Return", to=box)
    code = run.wait_exit(what="after OK in the start-up error box")
    assert 0 < code < 128, f"exit code {code} after a failed start-up; stderr: {run.stderr()}"
    assert app.files() == ["DivIrozovo"], f"a failed start-up wrote {app.files()}"


def test_no_display_for_the_box_gives_one_line(program, scratch):
    # The display goes away; saving the position into a read-only file then
    # fails, and there is no display left for the box.
    server = XServer(scratch)
    try:
        app = Launcher(program, scratch, server=server)
        before = ini_position(100, 50)
        app.write_ini(before)
        app.ini.chmod(0o444)
        run = app.start()
        run.window()
        server.process.kill()
        server.process.wait()
        code = run.wait_exit(what="after the display went away")
    finally:
        server.stop()
    stderr = run.stderr()
    assert code == 1, f"exit code {code} after losing the display; stderr: {stderr}"
    line = f"{ERROR_TITLE}: Unable to write to {os.path.realpath(app.ini)}."
    lines = stderr.splitlines()
    assert line in lines, f"stderr lacks {line!r}: {stderr!r}"
    assert len(lines) == 2, f"stderr holds more than the lost display and the error: {stderr!r}"
    assert app.ini_bytes() == before, f"the read-only file changed: {app.ini_bytes()!r}"
