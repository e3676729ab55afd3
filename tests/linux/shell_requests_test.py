"""The buttons and the link hand a file or mailto: to xdg-open, found on PATH,
run without a shell from the program's current folder; children are reaped;
the labels do nothing. When the opener reports that it could not open the
target (or there is none), one error box owned by the main window and modal
to it names the target; a request that succeeds shows nothing."""

import os

import pytest

from toolkit.launcher import EXE_NAME
from toolkit.layout import ERROR_TITLE, INFO_TITLE, OPENS, centre, message_box_clipboard
from toolkit.waits import wait_for
from toolkit.windows import managed_clients, viewable_toplevels

TARGETS = ["btnOpenZorpwell", "btnOpenFumbleton", "lblemailAuthor"]


@pytest.fixture(scope="module")
def main(display, module_launcher, module_scratch):
    """The program started from a current folder other than its own, with a
    space in its name: (run, main window, that folder's real path)."""
    cwd = module_scratch / "current folder"
    cwd.mkdir()
    run = module_launcher().start(cwd=cwd)
    window = run.window()
    yield run, window, os.path.realpath(cwd)
    window.close()
    run.expect_exit_zero("closing after the requests")


def expect_request(recorder, n, target, run, cwd, what):
    """The n-th request (from 1) is `target`, one argument, from the current
    folder, started by the program itself."""
    request = recorder.wait_count(n, what)[n - 1]
    assert (request.argc, request.args, request.cwd, request.ppid, request.parent) == \
        (1, target, cwd, run.pid, EXE_NAME), f"{what}: the opener got {request}"


@pytest.mark.parametrize("name", TARGETS)
def test_click_asks_the_opener_each_time(main, user, module_launcher, name):
    run, window, cwd = main
    recorder = module_launcher.recorder
    for click in ("first click", "second click"):
        n = recorder.count() + 1
        user.click(window, *centre(name))
        expect_request(recorder, n, OPENS[name], run, cwd, f"{name}, {click}")


def test_children_reaped(main):
    run, _, _ = main
    run.wait_children_reaped("after the requests")


# Points that must do nothing: the labels and the background.
INERT = [(centre("Label1"), "Label1"), (centre("Label2"), "Label2"), (centre("Label3"), "Label3"),
         ((10, 150), "the background"), ((100, 128), "left of the link")]


def test_labels_and_background_do_nothing(main, display, user, module_launcher):
    run, window, cwd = main
    recorder = module_launcher.recorder
    n = recorder.count()
    for point, _ in INERT:
        user.click(window, *point)
    # A marker: it must be the only new request.
    user.click(window, *centre("btnOpenZorpwell"))
    expect_request(recorder, n + 1, OPENS["btnOpenZorpwell"], run, cwd, "the marker click")
    assert recorder.count() == n + 1, f"clicks on labels made requests: {recorder.requests()[n:]}"
    clients = [c for c in managed_clients(display) if c.pid() == run.pid]
    assert len(clients) == 1, f"clicks on labels opened windows: {clients}"


def test_window_answers_while_an_opener_runs(main, user, module_launcher):
    """While an opener is still running the window answers, and the opener is
    reaped when it ends."""
    run, window, cwd = main
    recorder = module_launcher.recorder
    recorder.hold.touch()
    try:
        n = recorder.count() + 1
        user.click(window, *centre("btnOpenFumbleton"))
        expect_request(recorder, n, OPENS["btnOpenFumbleton"], run, cwd, "with a lingering opener")
        user.click(window, *centre("btnInfo"))
        dialog = run.window(INFO_TITLE)
        user.key("Escape", to=dialog)
        run.wait_no_window(INFO_TITLE)
        assert run.children(), "the held opener ended early; the check proves nothing"
    finally:
        recorder.release.touch()
    run.wait_children_reaped("after the held opener ended")
    recorder.hold.unlink()
    recorder.release.unlink()


def test_opener_has_no_compose_file_when_the_program_had_none(main, module_launcher):
    # The program opens its display without a Compose table, but the opener
    # gets the environment the program was started with.
    assert "XCOMPOSEFILE" not in module_launcher.recorder.environment()


def test_opener_gets_the_users_compose_file(display, launcher, recorder, user, scratch):
    value = str(scratch / "my compose")
    run = launcher().start(env={"XCOMPOSEFILE": value})
    window = run.window()
    user.click(window, *centre("btnOpenZorpwell"))
    recorder.wait_count(1, "a request from a program started with XCOMPOSEFILE")
    assert recorder.environment().get("XCOMPOSEFILE") == value
    window.close()
    run.expect_exit_zero("closing after the request with XCOMPOSEFILE")


def failure_text(code, target):
    """What the box says when the opener ended with `code` on `target`."""
    named = f"'{target}'"
    return {
        1: f"Cannot open {named}.",
        2: f"Cannot find {named}. Make sure it is in the folder the program was started from.",
        3: f"There is no program to open {named}. Install one, or choose one in the desktop's "
           "settings.",
        4: f"The program chosen to open {named} could not open it.",
        "missing": f"Cannot open {named}: the desktop's opener, xdg-open, is not installed.",
    }[code]


def expect_failure_box(run, window, user, clipboard, text, what):
    """The one error box of the program, owned by the main window and modal to
    it, says `text`. Dismissed with Return; returns once it and the manager's
    frame around it have gone (a click before that lands on the frame)."""
    box = run.window(ERROR_TITLE)
    toplevels = len(viewable_toplevels(run.server))
    assert len(run.windows(ERROR_TITLE)) == 1, f"{what}: more than one box"
    assert box.transient_for() == window.id, f"{what}: the box does not belong to the main window"
    assert "_NET_WM_STATE_MODAL" in box.atoms("_NET_WM_STATE"), f"{what}: the box is not modal"
    user.key("ctrl+c", to=box)
    clipboard.wait_for(message_box_clipboard(ERROR_TITLE, text), f"Ctrl+C in the box ({what})")
    user.key("Return", to=box)
    run.wait_no_window(ERROR_TITLE)
    wait_for(lambda: len(viewable_toplevels(run.server)) < toplevels,
             f"the frame of the box to go ({what})")


# The opener's failures, each on one of the targets.
FAILURES = [(2, "btnOpenZorpwell"), (3, "lblemailAuthor"), (4, "btnOpenFumbleton"),
            (1, "btnOpenZorpwell")]


@pytest.mark.parametrize("code, name", FAILURES)
def test_a_failed_request_is_told(main, user, clipboard, module_launcher, code, name):
    run, window, cwd = main
    recorder = module_launcher.recorder
    recorder.fail_with(code)
    try:
        n = recorder.count() + 1
        user.click(window, *centre(name))
        expect_request(recorder, n, OPENS[name], run, cwd, f"{name}, failing with {code}")
        box = run.window(ERROR_TITLE)
        # Modal: the main window's buttons do nothing while it is up.
        user.click(window, *centre("btnOpenFumbleton"))
        box.ping()
        expect_failure_box(run, window, user, clipboard, failure_text(code, OPENS[name]),
                           f"exit {code} on {name}")
        assert recorder.count() == n, f"a click went through the box: {recorder.requests()[n:]}"
    finally:
        recorder.succeed()
    run.wait_children_reaped("after the failed request")


def test_two_failures_of_one_request_show_one_box(main, user, clipboard, module_launcher):
    """A double click on a book that cannot be found tells it once."""
    run, window, cwd = main
    recorder = module_launcher.recorder
    recorder.fail_with(2)
    try:
        n = recorder.count()
        user.click(window, *centre("btnOpenZorpwell"))
        user.click(window, *centre("btnOpenZorpwell"))
        recorder.wait_count(n + 1, "the double click")
        expect_failure_box(run, window, user, clipboard,
                           failure_text(2, OPENS["btnOpenZorpwell"]), "a double click")
        run.wait_children_reaped("after the double click")
        window.ping()
        assert run.windows(ERROR_TITLE) == [], "a second box for the same failure"
    finally:
        recorder.succeed()


def test_success_shows_nothing(main, display, user, module_launcher):
    run, window, cwd = main
    recorder = module_launcher.recorder
    n = recorder.count() + 1
    user.click(window, *centre("lblemailAuthor"))
    expect_request(recorder, n, OPENS["lblemailAuthor"], run, cwd, "a request that succeeds")
    run.wait_children_reaped("after the request that succeeds")
    window.ping()
    clients = [c for c in managed_clients(display) if c.pid() == run.pid]
    assert len(clients) == 1, f"a request that succeeded showed windows: {clients}"


def test_no_opener_on_path(display, launcher, recorder, user, clipboard, scratch):
    """Each request says that there is no opener; the window still answers,
    exit 0."""
    empty = scratch / "empty-bin"
    empty.mkdir()
    run = launcher().start(path=str(empty), recorder=False)
    window = run.window()
    for name in TARGETS:
        user.click(window, *centre(name))
        expect_failure_box(run, window, user, clipboard, failure_text("missing", OPENS[name]),
                           f"{name} with no opener")
    user.click(window, *centre("btnInfo"))
    dialog = run.window(INFO_TITLE)
    clients = [c for c in managed_clients(display) if c.pid() == run.pid]
    assert len(clients) == 2, f"with no opener, other windows appeared: {clients}"
    user.key("Escape", to=dialog)
    run.wait_no_window(INFO_TITLE)
    assert run.alive(), "the program ended after requests with no opener"
    assert recorder.count() == 0, "the recorder ran although it was not on PATH"
    window.close()
    run.expect_exit_zero("closing after requests with no opener")


def test_a_failure_after_the_window_closed_is_not_told(display, launcher, recorder, user,
                                                       clipboard, scratch):
    """An opener that fails once the main window has closed (here while the
    error box of a failed save is up) shows no box of its own."""
    app = launcher()
    run = app.start()
    window = run.window()
    recorder.hold.touch()
    recorder.fail_with(3)
    user.click(window, *centre("btnOpenZorpwell"))
    recorder.wait_count(1, "the held request")
    app.ini.write_bytes(b"")
    app.ini.chmod(0o444)
    window.close()
    box = run.window(ERROR_TITLE)
    recorder.release.touch()
    run.wait_children_reaped("after the held opener failed")
    box.ping()
    assert len(run.windows(ERROR_TITLE)) == 1, "the failed request was told after the close"
    user.key("ctrl+c", to=box)
    clipboard.wait_for(message_box_clipboard(ERROR_TITLE, f"Unable to write to {app.ini}."),
                       "Ctrl+C in the save's error box")
    user.key("Return", to=box)
    run.expect_exit_zero("after the save's error box")
