"""A real screen reader: Orca reads and drives the launcher, started after
Orca as a reader starts it. One table of cases, each a fresh launcher on the
same Orca; every wait is on what Orca has written to its debug file."""

import re
from dataclasses import dataclass

import pytest

from toolkit.accessibility import OTHER_SIGNALS
from toolkit.layout import CAPTION, CONTROLS, ERROR_TITLE, INFO_TITLE, OPENS, info_message, \
    ini_position, message_box_clipboard
from toolkit.orca import Orca, require_orca
from toolkit.processes import NamespacesRefused

ZORPWELL = CONTROLS["btnOpenZorpwell"].caption
INFO = CONTROLS["btnInfo"].caption
FUMBLETON = CONTROLS["btnOpenFumbleton"].caption


def button(caption):
    return f"{caption} push button."


def words(text):
    """Text as a run of words: line breaks and spacing are the reader's own."""
    return " ".join(re.findall(r"\S+", text))


def in_order(*expected):
    """A condition on utterances: each of `expected` is said, in this order
    (others may come between)."""
    def holds(said):
        rest = iter(said)
        return all(any(want in each for each in rest) for want in expected)
    return holds


@pytest.fixture(scope="module")
def orca(module_scratch, display, session_bus):
    require_orca()
    try:
        reader = Orca(module_scratch, session_bus)
    except NamespacesRefused as reason:
        pytest.skip(f"Orca cannot run alone in a PID namespace: {reason}")
    yield reader
    reader.stop()


@dataclass
class Reading:
    """A launcher started while Orca runs, and what a case uses on it."""
    orca: Orca
    app: object
    run: object
    window: object
    user: object
    reader: object
    recorder: object
    clipboard: object
    mark: int

    def said(self, condition, what):
        """Waits until Orca's utterances since the last step hold `condition`
        and returns them; the next step's utterances start after them."""
        said = self.orca.wait_said(condition, what, since=self.mark)
        self.mark = self.orca.mark()
        return said

    def key(self, *keys, to=None):
        """Presses keys in the main window (or in window `to`)."""
        self.mark = self.orca.mark()
        self.user.key(*keys, to=to or self.window)


def announced(reading):
    return reading.said(in_order(CAPTION, button(ZORPWELL)),
                        "the window's caption, then the focused button")


# --- the cases -----------------------------------------------------------------------

def started_after_orca(reading):
    said = announced(reading)
    assert any(CAPTION in each for each in said)


def tab_three_times(reading):
    announced(reading)
    for caption in (INFO, FUMBLETON, ZORPWELL):
        reading.key("Tab")
        reading.said(in_order(button(caption)), f"the focus on {caption}")


def open_info(reading):
    announced(reading)
    reading.key("Tab")
    reading.said(in_order(button(INFO)), "the focus on Info")
    reading.key("space")
    dialog = reading.run.window(INFO_TITLE)
    said = reading.said(lambda said: words(info_message().decode()) in words(" ".join(said)),
                        "the Information dialog's whole text")
    return dialog, said


def space_on_info(reading):
    dialog, said = open_info(reading)
    assert any(INFO_TITLE in each for each in said)
    reading.key("Return", to=dialog)
    reading.run.wait_no_window(INFO_TITLE)


def escape(reading):
    dialog, _ = open_info(reading)
    reading.key("Escape", to=dialog)
    reading.run.wait_no_window(INFO_TITLE)
    reading.said(in_order(button(INFO)), "the focus back on Info")
    assert reading.window.viewable()


def copy_the_dialog(reading):
    dialog, _ = open_info(reading)
    # Not Orca's: the dialog copies itself as without a screen reader.
    reading.clipboard.set_stale()
    reading.key("ctrl+c", to=dialog)
    reading.clipboard.wait_for(message_box_clipboard(INFO_TITLE, info_message(), ("OK",)),
                               "Ctrl+C in the Information dialog")
    reading.key("Return", to=dialog)
    reading.run.wait_no_window(INFO_TITLE)


def keypad_enter(reading):
    announced(reading)
    reading.key("KP_Enter")  # "where am I"
    reading.said(in_order(button(ZORPWELL)), "the focused button, where am I")
    # A key Orca leaves alone still presses the button: its request is the
    # only one, so KP_Enter pressed nothing.
    reading.key("space")
    requests = reading.recorder.wait_count(1, "the request of Space")
    assert [r.args for r in requests] == [OPENS["btnOpenZorpwell"]]


def flat_review(reading):
    announced(reading)
    reading.key("KP_Subtract")
    reading.said(in_order("flat review"), "flat review entered")
    # From the focused button's line, the line above it, then line by line
    # down: each line's captions.
    reading.key("KP_Home")
    reading.said(in_order(CONTROLS["Label1"].caption), "the first line")
    for name in ("btnOpenZorpwell", "btnOpenFumbleton", "btnInfo"):
        reading.key("KP_Page_Up")
        reading.said(in_order(CONTROLS[name].caption), f"the next line, {name}'s")
    reading.key("KP_Subtract")
    reading.said(in_order("Leaving flat review"), "flat review left")
    assert reading.recorder.count() == 0


def flat_review_of_the_information(reading):
    dialog, _ = open_info(reading)
    reading.key("KP_Subtract", to=dialog)
    reading.said(in_order("flat review"), "flat review entered")
    # From OK's line up, line by line: the text's last two lines as the
    # dialog shows them, each alone.
    last, before = info_message().decode().split("\r\n")[-1:-3:-1]
    for line, other in ((last, before), (before, last)):
        reading.key("KP_Home", to=dialog)
        said = reading.said(in_order(words(line)), f"the line {line!r}")
        assert words(other) not in words(" ".join(said)), said
    reading.key("KP_Subtract", to=dialog)
    reading.said(in_order("Leaving flat review"), "flat review left")
    reading.key("Escape", to=dialog)
    reading.run.wait_no_window(INFO_TITLE)


def read_and_dismiss_the_error_box(reading):
    """The error box read whole (its title, message and button), then
    dismissed with Return, and the program ending."""
    box = reading.run.window(ERROR_TITLE)
    message = f"Unable to write to {reading.app.ini}."
    reading.said(in_order(ERROR_TITLE, message, button("OK")),
                 "the error box, its message and its button")
    reading.key("Return", to=box)
    reading.run.expect_exit_zero("the error box dismissed")


def error_box(reading):
    announced(reading)
    # Closed as a reader closes it: its Alt reaches the program, and Orca.
    reading.user.manager_key("alt+F4", to=reading.window)
    read_and_dismiss_the_error_box(reading)


def error_box_after_a_consumed_key(reading):
    announced(reading)
    # A key Orca takes for itself, then the manager's close: the box appears
    # with a consumed key as the last input, the main window already gone.
    reading.key("KP_Enter")  # "where am I"
    reading.said(in_order(button(ZORPWELL)), "the focused button, where am I")
    reading.mark = reading.orca.mark()
    reading.window.close()
    read_and_dismiss_the_error_box(reading)


def behind_the_dialog(reading):
    dialog, _ = open_info(reading)
    reader = reading.reader
    # atk-bridge answers an action's call before it runs the action: what
    # the action did is seen in the requests below.
    reader.act(CAPTION, ZORPWELL)
    assert reader.focus(CAPTION, ZORPWELL) is False
    tree = reader.tree()
    main = next(w for w in tree["children"] if w["name"] == CAPTION)
    for control in main["children"]:
        assert "sensitive" not in control["states"], control["name"]
    shown = next(w for w in tree["children"] if w["name"] == INFO_TITLE)
    assert [c["name"] for c in shown["children"] if "focused" in c["states"]] == ["OK"]
    reading.key("space", to=dialog)  # on the dialog's OK, where the focus stayed
    reading.run.wait_no_window(INFO_TITLE)
    said = reading.said(in_order(button(INFO)), "the focus back on Info")
    assert not any(ZORPWELL in each for each in said)
    assert reading.recorder.count() == 0
    # Free again, the same action runs, and its request is the only one.
    reader.act(CAPTION, ZORPWELL)
    assert [r.args for r in reading.recorder.wait_count(1, "the action")] == \
        [OPENS["btnOpenZorpwell"]]


CASES = [
    pytest.param(started_after_orca, id="started after Orca"),
    pytest.param(tab_three_times, id="Tab three times"),
    pytest.param(space_on_info, id="Space on Info"),
    pytest.param(escape, id="Escape"),
    pytest.param(copy_the_dialog, id="Ctrl+C in the dialog"),
    pytest.param(keypad_enter, id="KP_Enter"),
    pytest.param(flat_review, id="flat review"),
    pytest.param(flat_review_of_the_information, id="flat review of the Information dialog"),
    *[pytest.param(error_box, id=f"error box {n} of 5") for n in range(1, 6)],
    pytest.param(error_box_after_a_consumed_key, id="error box after a consumed key"),
    pytest.param(behind_the_dialog, id="behind the open dialog"),
]


@pytest.mark.parametrize("case", CASES)
def test_orca(case, orca, session_bus, screen_reader, launcher, accessibility_module, user,
              recorder, clipboard):
    app = launcher(beside=[accessibility_module])
    if case in (error_box, error_box_after_a_consumed_key):
        # The settings cannot be saved: closing shows the error box.
        app.write_ini(ini_position(100, 50))
        app.ini.chmod(0o444)
    mark = orca.mark()
    run = app.start(env=session_bus.program_env(), unset=OTHER_SIGNALS)
    window = run.window()
    reading = Reading(orca, app, run, window, user, screen_reader.of(run), recorder, clipboard,
                      mark)
    case(reading)
    if reading.run.alive():
        reading.window.close()
        reading.run.expect_exit_zero("closing with Orca running")
