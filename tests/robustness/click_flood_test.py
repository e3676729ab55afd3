"""A thousand clicks on a book button in one batch, with an opener that logs
each call and where every tenth call takes 2 s to end: every click starts
exactly one opener; once the openers have ended no zombie child of the
program is left, it holds as many open files as before, and it still
answers the next click.

It runs with no window manager: openbox takes each press through a grab of
its own (click to focus) and drops some of a fast batch before the program
could see them, so that the count of openers would not be exact."""

# ctest timeout: 480

import os
import signal

import pytest

from toolkit import processes
from toolkit.launcher import EXE_NAME
from toolkit.layout import OPENS, centre
from toolkit.recorder import Recorder
from toolkit.waits import wait_for

CLICKS = int(os.environ.get("CLICKS", "1000"))


@pytest.mark.parametrize("wm_name", ["none"], scope="module")
def test_click_flood(display, launcher, scratch, user, store):
    recorder = Recorder(scratch / "slow", slow_every=10)
    app = launcher(recorder=recorder)
    run = app.start()
    window = run.window()
    point = centre("btnOpenZorpwell")
    pid = run.pid

    def openers_done(what):
        wait_for(lambda: not processes.live_children(pid), f"the openers to end ({what})",
                 explain=lambda: f"{len(processes.live_children(pid))} still running")
        wait_for(lambda: not processes.zombie_children(pid), f"the openers to be reaped ({what})",
                 explain=lambda: f"{len(processes.zombie_children(pid))} zombies")

    # The first click, before the count: the program's state after its first
    # opener is the one to keep.
    user.click(window, *point)
    recorder.wait_count(1, "the first opener")
    openers_done("the first")
    fds_before = processes.open_fds(pid)

    display.run("xdotool", "mousemove", "--window", str(window.id), *map(str, point),
                "click", "--repeat", str(CLICKS), "--delay", "1", "1")
    requests = recorder.wait_count_while_coming(CLICKS + 1, f"{CLICKS} more openers")
    assert run.alive(), "the program ended during the clicks"
    openers_done("after the flood")
    fds_after = processes.open_fds(pid)
    assert fds_after == fds_before, \
        f"the program holds {fds_after} open files, {fds_before} before the clicks: " \
        f"{sorted(os.listdir(f'/proc/{pid}/fd'))}"

    requests = recorder.requests()
    want = (1, OPENS["btnOpenZorpwell"], os.path.realpath(scratch / "cwd"), pid, EXE_NAME)
    odd = [r for r in requests if tuple(r) != want]
    assert not odd, f"{len(odd)} opener calls differ from {want}: {odd[:3]}"
    assert len(requests) == CLICKS + 1

    user.click(window, *point)
    recorder.wait_count(CLICKS + 2, "the opener of the click after the flood")

    # With no window manager, SIGTERM is the close.
    window.move_outer(222, 111)
    run.send(signal.SIGTERM)
    run.expect_exit_zero("after SIGTERM")
    assert store.position(app.ini) == (222, 111)
