"""Without a usable display the program says so in one line and fails cleanly;
SIGTERM, SIGINT and SIGHUP end it like a close: position saved, exit 0, also
while another process holds the program's folder locked; a SIGHUP ignored
at start (nohup) stays ignored."""

import fcntl
import os
import signal

import pytest

from toolkit.layout import INFO_TITLE, centre, centred_position, ini_position
from toolkit.waits import wait_for
from toolkit.xserver import free_display_number

# how DISPLAY is set | what
NO_DISPLAY = [
    ({"unset": ("DISPLAY",)}, "DISPLAY unset"),
    ({"env": {"DISPLAY": ""}}, "DISPLAY empty"),
    ({"env": {"DISPLAY": f":{free_display_number()}"}}, "a display nobody serves"),
]


@pytest.mark.parametrize("how", [h for h, _ in NO_DISPLAY], ids=[w for _, w in NO_DISPLAY])
def test_no_display(launcher, how):
    app = launcher()
    run = app.start(cwd=app.dir, **how)
    code = run.wait_exit(what="with no usable display")
    stderr = run.stderr()
    assert code != 0, "the program exited 0"
    assert code > 0, f"the program died of signal {-code}"
    assert len(stderr.splitlines()) == 1 and stderr.strip() and stderr.endswith("\n"), \
        f"stderr holds {stderr!r}, expected one line"


# signal | outer left, top it is moved to | with the Information dialog open
SIGNALS = [
    (signal.SIGTERM, (101, 61), False),
    (signal.SIGINT, (112, 72), False),
    (signal.SIGHUP, (123, 83), False),
    (signal.SIGTERM, (134, 94), True),
]


@pytest.mark.parametrize("sig, where, dialog", SIGNALS,
                         ids=[f"{s.name}{' with the Information dialog open' if d else ''}"
                              for s, _, d in SIGNALS])
def test_signal_ends_like_a_close(display, launcher, recorder, user, sig, where, dialog):
    app = launcher()
    run = app.start()
    window = run.window()
    window.wait_outer_at(*centred_position((display.width, display.height)), "first start")
    window.move_outer(*where)
    # A click handled after the move shows the program has seen the move (it
    # handles events in the order the server sent them); the signal may
    # otherwise overtake the move's event under load.
    if dialog:
        window.activate()
        user.click(window, *centre("btnInfo"))
        run.window(INFO_TITLE)
    else:
        user.click(window, *centre("btnOpenZorpwell"))
        recorder.wait_count(1, "the request of a click after the move")
    run.send(sig)
    run.expect_exit_zero(f"after {sig.name}")
    assert app.ini.exists(), f"{sig.name}: no settings file written"
    assert app.ini_bytes() == ini_position(*where)


def test_sigterm_while_another_process_holds_the_folder_locked(display, launcher):
    # Any process that may open the folder can lock it: the save waits a few
    # seconds at most, then saves without the lock.
    app = launcher()
    run = app.start()
    window = run.window()
    window.move_outer(220, 170)
    folder = os.open(app.dir, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.flock(folder, fcntl.LOCK_EX)
        run.send(signal.SIGTERM)
        run.expect_exit_zero("after SIGTERM with the folder locked by another process")
    finally:
        os.close(folder)
    assert app.ini_bytes() == ini_position(220, 170)
    assert app.files() == ["DivIrozovo", "DivIrozovo.INI"]


def ignores(pid, sig):
    """True when process `pid` ignores `sig` (its SigIgn mask in /proc)."""
    with open(f"/proc/{pid}/status") as status:
        mask = next(line.split()[1] for line in status if line.startswith("SigIgn:"))
    return (int(mask, 16) >> (sig - 1)) & 1 == 1


def test_sighup_stays_ignored_under_nohup(display, launcher, recorder, user):
    app = launcher()
    run = app.start(prefix=("nohup",))
    window = run.window()
    assert ignores(run.pid, signal.SIGHUP), "started under nohup, the program catches SIGHUP"
    window.move_outer(230, 180)
    run.send(signal.SIGHUP)
    # A click handled after the hangup proves the program lived through it.
    window.activate()
    user.click(window, *centre("btnOpenZorpwell"))
    wait_for(lambda: recorder.count() >= 1 or not run.alive(),
             "the program to handle a click after SIGHUP")
    assert run.alive(), "SIGHUP ended the program started under nohup"
    window.close()
    run.expect_exit_zero("closing after SIGHUP under nohup")
    assert app.ini_bytes() == ini_position(230, 180)
