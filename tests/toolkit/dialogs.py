"""The program's message boxes as a user meets them."""

import time
from contextlib import contextmanager

from .layout import ERROR_TITLE, message_box_clipboard


def save_error_text(ini_path):
    """What the error box of a failed save says."""
    return f"Unable to write to {ini_path}."


def close_into_error_box(run, window, ini_path, user, clipboard):
    """Closes the program's window normally and expects its error box, whose
    text (copied with Ctrl+C) names the settings file; dismisses the box
    through the window manager's close and returns the program's exit code."""
    window.close()
    box = run.window(ERROR_TITLE)
    user.key("ctrl+c", to=box)
    clipboard.wait_for(message_box_clipboard(ERROR_TITLE, save_error_text(ini_path), ("OK",)),
                       "Ctrl+C in the error box")
    box.close()
    return run.wait_exit(what="after the error box")


# How long a dialog must stay untouched to count as staying: well past the
# keyboard's auto-repeat delay (660 ms on Xvfb) and past any late event of
# the window before.
STAY_SECONDS = 4


def expect_staying(alive, viewable, what):
    """The program stays running (`alive()`) and the dialog mapped
    (`viewable()`) for STAY_SECONDS with nobody touching anything. `alive`
    returns None while the program runs, else what to report."""
    deadline = time.monotonic() + STAY_SECONDS
    while time.monotonic() < deadline:
        ended = alive()
        assert ended is None, f"the program ended while nobody touched {what}: {ended}"
        assert viewable(), f"{what} went away with nobody touching it"
        time.sleep(0.05)


@contextmanager
def held(server, keys):
    """`keys` (xdotool's names, such as Return or alt+F4) held down on the
    X server for the duration of the block."""
    server.run("xdotool", "keydown", keys)
    try:
        yield
    finally:
        server.run("xdotool", "keyup", keys)
