"""Two copies of the program, started from the same folder (so sharing one
settings file), each moved to its own place, then ended by SIGTERM at the
same moment: both exit 0, and the settings file always reads as a whole
position of one of the two copies: Left and Top from the same copy, in the
file's exact form. Repeated ROUNDS times; every round is judged, and the
check fails when any round left a mixed or broken file."""

import os
import signal

from toolkit.layout import centre, ini_position

ROUNDS = int(os.environ.get("ROUNDS", "20"))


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
        wa.move_outer(*places["A"])
        wb.move_outer(*places["B"])
        # A click after its move shows each copy has seen where it stands.
        for run, window in ((a, wa), (b, wb)):
            user.click(window, *centre("btnOpenZorpwell"))
            recorder.wait_count(1 if run is a else 2, f"round {round_}: a copy to handle a click")
            assert recorder.requests()[-1].ppid == run.pid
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
