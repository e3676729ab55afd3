"""The same window under the window managers people use.

Every case runs under every manager of BEHAVIOUR (each a fresh X server of
1024x768: an Xvfb of its own, or for a Wayland session the compositor's
Xwayland, the compositor alone in namespaces of its own); a manager that
cannot start here is reported as skipped with its reason. Adding a manager
is one entry in `toolkit.wm.MANAGERS` and one line in BEHAVIOUR. The outer frame is the manager's `_NET_FRAME_EXTENTS`, or for a
manager that publishes none the frame it drew, measured from the window tree.
The program is closed as a user closes it, through the manager
(`_NET_CLOSE_WINDOW`; WM_DELETE_WINDOW, which a manager sends, where there is
no EWMH), never killed. What each manager does is in docs/window-managers.md.
"""

# ctest timeout: 1200 (every case under every manager: about two minutes idle)

from collections import namedtuple

import pytest

from toolkit.layout import (ERROR_TITLE, INFO_TITLE, OPENS, OUTER_SIZE, centred_position,
                            ini_position)
from toolkit.waits import wait_for
from toolkit.windows import Rect
from toolkit.wm import Desktop, Unavailable
from toolkit.xserver import require

# What the Motif hints' missing minimise and maximise functions do to the
# main window's allowed actions (None: the manager publishes none); whether
# Alt+F4 closes the active window (None: the test's keys cannot reach the
# manager: a Wayland compositor takes its keys from its own seat, and keys
# made with XTEST stay inside Xwayland); whether the manager moves a shown
# window where it asks (weston and sway do not), whether a window opens
# where it asks (sway centres every floating X window), and whether a dialog
# does (weston places dialogs by a rule of its own).
Behaviour = namedtuple("Behaviour",
                       "drops_minimise drops_maximise alt_f4 moves opens_where_asked "
                       "dialogs_where_asked", defaults=(True, True, True))

BEHAVIOUR = {
    "openbox": Behaviour(drops_minimise=False, drops_maximise=False, alt_f4=True),
    "metacity": Behaviour(drops_minimise=True, drops_maximise=True, alt_f4=True),
    "icewm": Behaviour(drops_minimise=True, drops_maximise=True, alt_f4=True),
    "fluxbox": Behaviour(drops_minimise=True, drops_maximise=False, alt_f4=True),
    "fvwm": Behaviour(drops_minimise=False, drops_maximise=False, alt_f4=False),
    "twm": Behaviour(drops_minimise=None, drops_maximise=None, alt_f4=False),
    "xfwm4": Behaviour(drops_minimise=True, drops_maximise=True, alt_f4=True),
    "mutter": Behaviour(drops_minimise=True, drops_maximise=True, alt_f4=True),
    "kwin_x11": Behaviour(drops_minimise=False, drops_maximise=False, alt_f4=True),
    "jwm": Behaviour(drops_minimise=True, drops_maximise=True, alt_f4=True),
    "marco": Behaviour(drops_minimise=True, drops_maximise=True, alt_f4=True),
    "awesome": Behaviour(drops_minimise=None, drops_maximise=None, alt_f4=False),
    "ctwm": Behaviour(drops_minimise=None, drops_maximise=None, alt_f4=False),
    "wmaker": Behaviour(drops_minimise=True, drops_maximise=False, alt_f4=False),
    "i3": Behaviour(drops_minimise=None, drops_maximise=None, alt_f4=False),
    "mutter-wayland": Behaviour(drops_minimise=True, drops_maximise=True, alt_f4=None),
    "kwin-wayland": Behaviour(drops_minimise=False, drops_maximise=False, alt_f4=None),
    "weston": Behaviour(drops_minimise=None, drops_maximise=None, alt_f4=None, moves=False,
                        dialogs_where_asked=False),
    "sway": Behaviour(drops_minimise=None, drops_maximise=None, alt_f4=None, moves=False,
                      opens_where_asked=False),
}

SCREEN = (1024, 768)
FIRST = (319, 289)
MOVED = (100, 120)
RESTARTS = 5


def stacked_above(server, upper, lower):
    """`upper`'s frame is above `lower`'s among the root's children (which the
    server lists bottom to top)."""
    def top_level(window):
        node = window.x
        while (parent := node.query_tree().parent).id != server.root.id:
            node = parent
        return node.id
    order = [child.id for child in server.root.query_tree().children]
    return order.index(top_level(upper)) > order.index(top_level(lower))


@pytest.fixture(scope="module", params=sorted(BEHAVIOUR))
def wm_name(request):
    return request.param


@pytest.fixture(scope="module")
def desktop(wm_name, module_scratch):
    """A fresh X server and the manager for each row: an Xvfb of its own, or
    the compositor's Xwayland."""
    require("Xvfb", "xdotool", "xclip")
    folder = module_scratch / wm_name
    folder.mkdir()
    try:
        desktop = Desktop(wm_name, folder, SCREEN)
    except Unavailable as reason:
        pytest.skip(f"{wm_name} cannot run here: {reason}")
    yield desktop
    desktop.stop()


@pytest.fixture(scope="module")
def xserver(desktop):
    return desktop.server


@pytest.fixture(scope="module")
def wm(desktop):
    return desktop.manager


@pytest.fixture
def behaviour(wm_name):
    return BEHAVIOUR[wm_name]


def outer_is(window, x, y):
    return window.outer() == Rect(x, y, *OUTER_SIZE)


def open_and_check(app, at, what):
    """Starts the program, waits until its outer frame is 386x190 at `at`;
    returns (run, window)."""
    run = app.start()
    window = run.window()
    wait_for(lambda: outer_is(window, *at), f"{what}: the outer frame {OUTER_SIZE} at {at}",
             explain=lambda: f"it is {window.outer()} (frame {window.extents()})")
    return run, window


def close_and_check(app, run, window, at, what):
    window.close()
    run.expect_exit_zero(f"the manager's close ({what})")
    assert app.ini_bytes() == ini_position(*at), \
        f"{what}: saved {app.ini_bytes()!r}, expected {ini_position(*at)!r}"


def test_first_start(display, launcher):
    """No settings file: the outer frame is 386x190 at 319,289 and that is
    what the close saves."""
    app = launcher()
    run, window = open_and_check(app, FIRST, "first start")
    close_and_check(app, run, window, FIRST, "first start")


def test_round_trip_without_creep(display, launcher, behaviour):
    """Restarts stand where the last run stood, to the pixel, before and
    after a move with the manager's own move request. Under a manager that
    moves no shown window, the move is a position saved in the file; under
    one that places every window itself, that position is not kept, and the
    close saves where the window stood."""
    app = launcher()
    for restart in range(RESTARTS):
        run, window = open_and_check(app, FIRST, f"start {restart + 1}")
        if restart < RESTARTS - 1:
            close_and_check(app, run, window, FIRST, f"start {restart + 1}")
    if behaviour.moves:
        window.move_outer(*MOVED)
        close_and_check(app, run, window, MOVED, "after the move")
    else:
        close_and_check(app, run, window, FIRST, "before a saved move")
        app.write_ini(ini_position(*MOVED))
    kept = MOVED if behaviour.opens_where_asked else FIRST
    for restart in range(RESTARTS):
        run, window = open_and_check(app, kept, f"start {restart + 1} after the move")
        close_and_check(app, run, window, kept, f"start {restart + 1} after the move")


def check_actions(window, what, has, lacks):
    actions = window.allowed_actions()
    assert has <= actions, f"{what}: {sorted(has - actions)} not among the allowed actions {sorted(actions)}"
    assert not lacks & actions, f"{what}: {sorted(lacks & actions)} among the allowed actions"


def test_frame_functions(display, launcher, user, behaviour, wm_name):
    """The main window moves, resizes and closes, a dialog moves and closes;
    neither minimises or maximises where the manager honours the Motif hints
    (BEHAVIOUR records where it does not)."""
    if not display.wm_publishes("_NET_WM_ALLOWED_ACTIONS"):
        pytest.skip(f"{wm_name} publishes no allowed actions")
    boxes = ({"MINIMIZE"} if behaviour.drops_minimise else set()) | \
        ({"MAXIMIZE_HORZ", "MAXIMIZE_VERT"} if behaviour.drops_maximise else set())
    app = launcher()
    run, window = open_and_check(app, FIRST, "first start")
    check_actions(window, "main window", {"MOVE", "RESIZE", "CLOSE"}, boxes)
    user.key("Tab", "space", to=window)
    dialog = run.window(INFO_TITLE)
    check_actions(dialog, "Information", {"MOVE", "CLOSE"}, {"RESIZE"} | boxes)
    user.key("Escape", to=dialog)
    run.wait_no_window(INFO_TITLE)
    close_and_check(app, run, window, FIRST, "after the dialog")


def check_dialog_placed(display, dialog, main, what, behaviour):
    """The dialog's outer frame is centred on the screen where the manager
    puts a dialog where it asks, and the dialog is above the main window
    when there is one."""
    if behaviour.dialogs_where_asked:
        wait_for(lambda: dialog.outer_position() ==
                 centred_position(SCREEN, (dialog.outer().width, dialog.outer().height)),
                 f"{what} centred on the screen",
                 explain=lambda: f"its outer frame is {dialog.outer()} (frame {dialog.extents()})")
    if main is not None:
        wait_for(lambda: stacked_above(display, dialog, main), f"{what} above the main window")


# How the Information dialog is dismissed, each a fresh opening.
DISMISSALS = ["Escape", "Return", "the manager's close"]


def test_dialogs(display, launcher, user, behaviour):
    """The Information dialog and the error box: centred on the screen, above
    the main window, dismissed by Escape, Enter and the manager's close."""
    app = launcher()
    # A file to make read-only at the end, for the error box.
    app.write_ini(ini_position(*FIRST))
    run, window = open_and_check(app, FIRST, "start")
    # Out of the dialog's way, so that being above it means something.
    if behaviour.moves:
        window.move_outer(*MOVED)
    # Where the focus follows the pointer (twm, ctwm), a closing dialog
    # leaves it to whatever the pointer is over: the pointer rests on the
    # main window, clear of its controls, as a user's would.
    client = window.client()
    user.pointer_to(client.x + 2, client.y + 2)
    for how in DISMISSALS:
        user.key("Tab", "space", to=window)
        dialog = run.window(INFO_TITLE)
        check_dialog_placed(display, dialog, window, f"Information ({how})", behaviour)
        if how == "the manager's close":
            dialog.close()
        else:
            user.key(how, to=dialog)
        run.wait_no_window(INFO_TITLE)
        assert run.alive(), f"the program ended after Information was dismissed by {how}"
        # The focus went back to Info; Shift+Tab brings it back to the start.
        user.key("shift+Tab", to=window)
    app.ini.chmod(0o444)
    window.close()
    box = run.window(ERROR_TITLE)
    check_dialog_placed(display, box, None, "the error box", behaviour)
    user.key("Return", to=box)
    run.expect_exit_zero("after OK in the error box")


def test_keys(display, launcher, user, recorder):
    """The first focus, Tab order and Space and Enter, as the design has them."""
    app = launcher()
    run, window = open_and_check(app, FIRST, "first start")
    steps = [((), "space", OPENS["btnOpenZorpwell"]),
             (("Tab", "Tab"), "Return", OPENS["btnOpenFumbleton"]),
             (("Tab",), "space", OPENS["btnOpenZorpwell"])]
    for before, key, target in steps:
        count = recorder.count()
        user.key(*before, key, to=window)
        requests = recorder.wait_count(count + 1, f"the request after {before} {key}")
        assert requests[count].args == target, f"{before} {key} ran the opener with {requests[count].args!r}"
    close_and_check(app, run, window, FIRST, "after the keys")


def test_alt_f4(display, launcher, user, behaviour, wm_name):
    """Alt+F4 closes the window, and the close saves, under managers that
    bind it."""
    if behaviour.alt_f4 is None:
        pytest.skip(f"keys made here never reach {wm_name}'s bindings (XTEST stays in Xwayland)")
    if not behaviour.alt_f4:
        pytest.skip(f"{wm_name} binds nothing to Alt+F4")
    app = launcher()
    run, window = open_and_check(app, FIRST, "first start")
    at = MOVED if behaviour.moves else FIRST
    if behaviour.moves:
        window.move_outer(*MOVED)
    user.manager_key("alt+F4", to=window)
    run.expect_exit_zero("after Alt+F4")
    assert app.ini_bytes() == ini_position(*at)
