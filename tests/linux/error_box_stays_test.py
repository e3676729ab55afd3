"""A dialog stays until the user dismisses it.

The error box that a failed save shows when the window closes must stay up
with nobody touching anything, also on a display where the program has run
before; and no dialog may act on a key that was already down when it
appeared: the auto-repeat of Return held on the Info button, or the window
manager repeating Alt+F4 held on the main window onto the error box that
takes the window's place. The box counts as staying while it is mapped and
the program runs, checked over several seconds."""

import os

import pytest

from toolkit import dialogs
from toolkit.dialogs import held
from toolkit.launcher import nobody_prefix
from toolkit.layout import ERROR_TITLE, INFO_TITLE, ini_position, message_box_clipboard


def read_only_run(launcher, prefix=()):
    """A program whose settings file is read-only, its window moved; returns
    (launcher, run, main window, the file's bytes)."""
    app = launcher()
    seed = ini_position(100, 50)
    app.write_ini(seed)
    app.ini.chmod(0o444)
    run = app.start(prefix=prefix)
    window = run.window()
    window.wait_outer_at(100, 50, "read-only file")
    window.move_outer(220, 140)
    return app, run, window, seed


def expect_staying(run, dialog, what):
    """The dialog stays mapped and the program running."""
    dialogs.expect_staying(
        lambda: None if run.alive() else f"{run.process.poll()}; stderr: {run.stderr()[-1000:]}",
        dialog.viewable, what)


@pytest.mark.parametrize("earlier", ["Return", "click", "close"])
def test_error_box_stays_after_an_earlier_run(display, launcher, user, clipboard, earlier):
    # The earlier run on this display: its box copied and dismissed as a user would.
    app, run, window, _ = read_only_run(launcher)
    window.close()
    box = run.window(ERROR_TITLE)
    user.key("ctrl+c", to=box)
    clipboard.wait_for(message_box_clipboard(
        ERROR_TITLE, f"Unable to write to {os.path.realpath(app.ini)}."), "Ctrl+C in the box")
    if earlier == "Return":
        user.key("Return", to=box)
    elif earlier == "click":
        user.park()
        user.click_button_face(box)
    else:
        box.close()
    run.expect_exit_zero(f"after dismissing the earlier box ({earlier})")

    # Unprivileged, so that root's way round permissions plays no part.
    app, run, window, seed = read_only_run(launcher, prefix=nobody_prefix())
    window.close()
    box = run.window(ERROR_TITLE)
    expect_staying(run, box, "the error box")
    user.key("Return", to=box)
    run.expect_exit_zero("after OK in the error box")
    assert app.ini_bytes() == seed, "the read-only file changed"


def test_error_box_stays_while_alt_f4_is_held(display, launcher, user):
    app, run, window, seed = read_only_run(launcher)
    window.activate()
    with held(display, "alt+F4"):
        box = run.window(ERROR_TITLE)
        expect_staying(run, box, "the error box (Alt+F4 still held)")
    expect_staying(run, box, "the error box (Alt+F4 released)")
    # A new Alt+F4 is the user's own close of the box.
    user.manager_key("alt+F4", to=box)
    run.expect_exit_zero("after Alt+F4 in the error box")
    assert app.ini_bytes() == seed, "the read-only file changed"


def test_information_stays_while_return_is_held(display, launcher, user):
    run = launcher().start()
    window = run.window()
    user.key("Tab", to=window)  # the focus from Open "Zorpwell" to Info
    with held(display, "Return"):
        dialog = run.window(INFO_TITLE)
        expect_staying(run, dialog, "the Information dialog (Return still held)")
    expect_staying(run, dialog, "the Information dialog (Return released)")
    user.key("Return", to=dialog)
    run.wait_no_window(INFO_TITLE)
    window.close()
    run.expect_exit_zero("closing after the Information dialog")
