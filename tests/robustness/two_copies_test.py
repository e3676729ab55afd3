"""Two copies of the program, started from the same folder (so sharing one
settings file), each moved to its own place, then ended by SIGTERM at the
same moment: both exit 0, and the settings file always reads as a whole
position of one of the two copies: Left and Top from the same copy, in the
file's exact form. Repeated ROUNDS times; every round is judged, and the
check fails when any round left a mixed or broken file."""

# ctest timeout: 480

import os
import signal

from toolkit.layout import centre, ini_position
from toolkit.waits import holds_within, wait_for

ROUNDS = int(os.environ.get("ROUNDS", "20"))


def answered(run, window, user, recorder, what):
    """Clicks the copy's Zorpwell button until the copy has started one more
    opener: then it has handled every event the server sent it before the
    click. Under heavy load a click went missing once in twenty rounds (cause
    not found), so it is made again."""
    def from_run():
        return sum(r.ppid == run.pid for r in recorder.requests())
    seen = from_run()

    def opener_from_run():
        user.click(window, *centre("btnOpenZorpwell"))
        return holds_within(lambda: from_run() > seen, 5)
    wait_for(opener_from_run, f"{what}: the copy {run.pid} to handle a click", poll=0,
             explain=recorder.summary)


def stands(run, window, place, user, recorder, what):
    """Moves the copy's window to `place` until, after a click it has
    handled, the window still stands there. A move made while the copy is
    still placing its new window (within its first moments) can be undone by
    that placement; a user is never that quick, a test on a loaded machine
    is."""
    def moved_and_seen():
        window.move_outer(*place)
        answered(run, window, user, recorder, what)
        return window.outer_position() == place
    wait_for(moved_and_seen, f"{what}: the copy {run.pid} to stay at {place}", poll=0,
             explain=lambda: f"it stands at {window.outer_position()}")


def test_two_copies_end_at_once(display, launcher, recorder, user, store):
    app = launcher()
    bad = []
    kept = {"A": 0, "B": 0}
    for round_ in range(1, ROUNDS + 1):
        app.write_ini(ini_position(30, 40))
        recorder.clear()
        a = app.start()
        wa = a.window()
        b = app.start()
        wb = b.window(known=(wa,))
        places = {"A": (100 + round_, 120 + round_), "B": (500 + round_, 420 + round_)}
        # Both move first: B opens over A's buttons until it is out of the way.
        wa.move_outer(*places["A"])
        wb.move_outer(*places["B"])
        # A click after its move shows each copy has seen where it stands.
        stands(a, wa, places["A"], user, recorder, f"round {round_}")
        stands(b, wb, places["B"], user, recorder, f"round {round_}")
        a.send(signal.SIGTERM)
        b.send(signal.SIGTERM)
        codes = a.wait_exit(), b.wait_exit()
        assert codes == (0, 0), f"round {round_}: the copies exited with {codes} after SIGTERM"

        got = store.position(app.ini)
        whole = got is not None and app.ini_bytes() == ini_position(*got)
        for name, place in places.items():
            if whole and got == place:
                kept[name] += 1
                break
        else:
            bad.append(f"round {round_}: A saved {places['A']} and B {places['B']}, "
                       f"but the file holds {app.ini_bytes()!r}")
        assert not app.other_files(), f"round {round_}: files left beside the settings file"
    print(f"{ROUNDS} rounds: A's position kept {kept['A']} times, B's {kept['B']} times")
    assert not bad, f"{len(bad)} of {ROUNDS} rounds left a file holding neither copy's " \
        "whole position: " + "; ".join(bad)
