"""The Information dialog: opened by a click or the keyboard, centred on the
screen with its frame, Ctrl+C copies its whole text, each way of dismissing
it leaves the program running, and it is modal for the main window."""

import pytest

from toolkit.layout import INFO_TITLE, centre, centred_position, info_message, \
    message_box_clipboard
from toolkit.waits import holds_within

# What Ctrl+C must copy: the box's layout around the two texts.
EXPECTED = message_box_clipboard(INFO_TITLE, info_message(), ("OK",))


@pytest.fixture(scope="module")
def main(display, module_launcher):
    """One program for the module, its window moved out of the dialog's way
    so that clicks on it reach it: (run, main window)."""
    run = module_launcher().start()
    window = run.window()
    window.wait_outer_at(*centred_position((display.width, display.height)), "first start")
    window.move_outer(0, 0)
    yield run, window
    window.close()
    run.expect_exit_zero("closing after the dialogs")


def open_info(how, run, window, user):
    """Opens the dialog: a click on Info; Tab from the first focus on
    Zorpwell to Info, then Space; or Space on Info, which keeps the focus
    after its dialog."""
    if how == "click":
        user.click(window, *centre("btnInfo"))
    elif how == "tab":
        user.key("Tab", "space", to=window)
    else:
        user.key("space", to=window)
    return run.window(INFO_TITLE)


def dismiss(how, dialog, user):
    if how in ("Escape", "Return"):
        user.key(how, to=dialog)
    elif how == "close":
        dialog.close()
    else:
        user.click_button_face(dialog)


def centred(dialog, server):
    outer = dialog.outer()
    want = centred_position((server.width, server.height), (outer.width, outer.height))
    return (outer.x, outer.y) == want, f"the frame is at {outer.x},{outer.y} size " \
        f"{outer.width}x{outer.height} (frame {dialog.extents()}): centred it would be at {want}"


# how it is opened | how it is dismissed
WAYS = [("tab", "Escape"), ("space", "Return"), ("click", "close"), ("space", "OK"),
        ("click", "Return"), ("space", "Escape")]


@pytest.mark.parametrize("how_open, how_dismiss", WAYS, ids=[f"{o}-{d}" for o, d in WAYS])
def test_open_copy_dismiss(main, display, user, clipboard, how_open, how_dismiss):
    run, window = main
    dialog = open_info(how_open, run, window, user)
    assert dialog.name() == INFO_TITLE
    # Start from another clipboard owner so an old copy cannot pass.
    clipboard.set_stale()
    user.key("ctrl+c", to=dialog)
    clipboard.wait_for(EXPECTED, "Ctrl+C in the Information dialog")
    is_centred = holds_within(lambda: centred(dialog, display)[0], 10)
    where = centred(dialog, display)[1]

    dismiss(how_dismiss, dialog, user)
    run.wait_no_window(INFO_TITLE)
    assert run.alive(), f"the program ended when the dialog was dismissed with {how_dismiss}"
    assert window.viewable(), f"the main window went with the dialog ({how_dismiss})"
    assert is_centred, where


def test_modal(main, user, module_launcher):
    """Clicks on the main window's buttons and link do nothing while it is
    open; afterwards a click on Zorpwell is the only request."""
    run, window = main
    recorder = module_launcher.recorder
    before = recorder.count()
    dialog = open_info("click", run, window, user)
    for name in ("btnOpenZorpwell", "btnOpenFumbleton", "lblemailAuthor"):
        user.click(window, *centre(name))
    user.key("Escape", to=dialog)
    run.wait_no_window(INFO_TITLE)
    assert recorder.count() == before, \
        f"clicks on the main window ran while the dialog was open: {recorder.requests()[before:]}"
    window.activate()
    user.click(window, *centre("btnOpenZorpwell"))
    requests = recorder.wait_count(before + 1, "the marker request after the dialog")
    assert len(requests) == before + 1, f"clicks made during the dialog were run afterwards: {requests}"
