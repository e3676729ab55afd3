"""The buttons and the link hand a file or mailto: to xdg-open, found on PATH,
run without a shell from the program's current folder; children are reaped;
a missing opener changes nothing; the labels do nothing."""

import os

import pytest

from toolkit.launcher import EXE_NAME
from toolkit.layout import INFO_TITLE, OPENS, centre
from toolkit.windows import managed_clients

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


def test_no_opener_on_path(display, launcher, recorder, user, scratch):
    """Nothing is shown, the window still answers, exit 0."""
    empty = scratch / "empty-bin"
    empty.mkdir()
    run = launcher().start(path=str(empty), recorder=False)
    window = run.window()
    for name in TARGETS:
        user.click(window, *centre(name))
    user.click(window, *centre("btnInfo"))
    dialog = run.window(INFO_TITLE)
    clients = [c for c in managed_clients(display) if c.pid() == run.pid]
    assert len(clients) == 2, f"with no opener, windows appeared: {clients}"
    user.key("Escape", to=dialog)
    run.wait_no_window(INFO_TITLE)
    assert run.alive(), "the program ended after requests with no opener"
    assert recorder.count() == 0, "the recorder ran although it was not on PATH"
    window.close()
    run.expect_exit_zero("closing after requests with no opener")
