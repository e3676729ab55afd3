"""Keyboard use of the main window: the first focus, the Tab order with wrap
both ways, Space and Return on the focused button, Escape ignored.

The steps run in order on one window: each starts where the last one left
the focus."""

import pytest

from toolkit.layout import CAPTION, INFO_TITLE, OPENS, centred_position

ZORPWELL, FUMBLETON = OPENS["btnOpenZorpwell"], OPENS["btnOpenFumbleton"]
INFO = "the Info dialog"

# keys before | the key that fires | what it must do | what the step shows
STEPS = [
    ((), "space", ZORPWELL, 'the first focus is on Open "Zorpwell" (Space)'),
    ((), "Return", ZORPWELL, "Return runs the focused button"),
    (("Tab",), "space", INFO, "Tab: Zorpwell -> Info"),
    ((), "Return", INFO, "Return on Info, focus kept after the dialog"),
    (("Tab",), "Return", FUMBLETON, "Tab: Info -> Fumbleton"),
    (("Tab",), "space", ZORPWELL, "Tab wraps: Fumbleton -> Zorpwell"),
    (("shift+Tab",), "Return", FUMBLETON, "Shift+Tab wraps: Zorpwell -> Fumbleton"),
    (("shift+Tab",), "space", INFO, "Shift+Tab: Fumbleton -> Info"),
    (("shift+Tab",), "Return", ZORPWELL, "Shift+Tab: Info -> Zorpwell"),
    (("Tab",) * 3, "space", ZORPWELL, "three Tabs come round to Zorpwell"),
    (("shift+Tab",) * 3, "Return", ZORPWELL, "three Shift+Tabs come round too"),
    (("Escape",), "space", ZORPWELL, "Escape neither closes the window nor moves the focus"),
]


@pytest.fixture(scope="module")
def main(display, user, module_launcher):
    """One program for the whole table: (run, its main window)."""
    run = module_launcher().start()
    window = run.window()
    window.wait_outer_at(*centred_position((display.width, display.height)), "first start")
    user.park()
    yield run, window
    window.close()
    run.expect_exit_zero("closing after the keyboard steps")


@pytest.mark.parametrize("before, key, expect, what", STEPS, ids=[s[3] for s in STEPS])
def test_step(main, user, module_launcher, before, key, expect, what):
    run, window = main
    recorder = module_launcher.recorder
    count = recorder.count()
    user.key(*before, key, to=window)
    if expect == INFO:
        dialog = run.window(INFO_TITLE)
        assert recorder.count() == count, f"{key} opened the dialog and also ran {recorder.requests()[-1]}"
        user.key("Escape", to=dialog)
        run.wait_no_window(INFO_TITLE)
    else:
        requests = recorder.wait_count(count + 1, f"request(s) after {key!r}")
        assert requests[count].args == expect, f"{key!r} ran the opener with {requests[count].args!r}"
        assert len(requests) == count + 1, f"{key!r} made more than one request: {requests[count:]}"


def test_still_there_after_escape(main):
    run, window = main
    assert run.alive(), "the program ended during the keyboard steps"
    assert window.viewable() and window.name() == CAPTION, "the main window is gone after Escape"
