"""Stored positions and the one 1024x768 monitor: a position wholly off it
opens the window centred; a position that leaves any part of the window on
it is used as is, even though the window manager pulls a newly mapped window
on screen. The check reads the frame's corner, and then closes the window
normally: the program saves where it stood.

openbox keeps a tenth of a window on screen for any move a program asks for
(xdotool's as well as the program's own); a stored position closer to the
edge than that must give the window exactly the place openbox grants a
direct move there, and never the centre."""

import pytest

from toolkit.layout import centred_position, ini_position
from toolkit.waits import wait_for

CENTRE = centred_position((1024, 768))

# stored position | where the window opens | what
OPENS_AT = [
    ((5000, 5000), CENTRE, "far"),
    ((-1000, 100), CENTRE, "left"),
    ((100, -500), CENTRE, "above"),
    ((1024, 0), CENTRE, "starts just past the right edge"),
    ((-386, 0), CENTRE, "ends just before the left edge"),
    ((-50, 32), (-50, 32), "part left"),
    ((900, 700), (900, 700), "part corner"),
    ((500, -100), (500, -100), "part top"),
]

# Partly on the monitor, but less than openbox lets a program keep there.
NEAR_EDGES = [(1000, 700), (-385, 100), (100, 767)]


def opens_at(launcher, store, stored, want):
    app = launcher()
    app.write_ini(ini_position(*stored))
    run = app.start()
    window = run.window()
    window.wait_outer_at(*want, f"stored {stored}")
    window.close()
    run.expect_exit_zero(f"stored {stored}: after a close")
    assert store.position(app.ini) == want, f"stored {stored}: the window stood at {want}"
    if stored == want:
        # An equal value leaves the file byte for byte as it was.
        assert app.ini_bytes() == ini_position(*stored)


@pytest.mark.parametrize("stored, want", [(s, w) for s, w, _ in OPENS_AT],
                         ids=[what for _, _, what in OPENS_AT])
def test_opens_at(display, launcher, store, stored, want):
    opens_at(launcher, store, stored, want)


def granted_place(launcher, display, x, y):
    """Where openbox puts the frame's corner when a program asks for x,y: an
    on-screen window of the program is moved there with xdotool."""
    app = launcher()
    app.write_ini(ini_position(100, 100))
    run = app.start()
    window = run.window()
    window.wait_outer_at(100, 100, "the probe window")
    e = window.extents()
    display.run("xdotool", "windowmove", str(window.id), str(x + e.left), str(y + e.top))
    wait_for(lambda: window.outer_position() not in (None, (100, 100)),
             f"the probe window to move towards {x},{y}")
    granted = window.outer_position()
    window.close()
    run.expect_exit_zero("closing the probe window")
    assert granted != CENTRE, f"openbox centred a window asked to move to {x},{y}"
    return granted


@pytest.mark.parametrize("stored", NEAR_EDGES, ids=[f"{x},{y}" for x, y in NEAR_EDGES])
def test_near_an_edge_opens_where_a_move_lands(display, launcher, store, stored):
    opens_at(launcher, store, stored, granted_place(launcher, display, *stored))
