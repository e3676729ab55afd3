"""What the window manager is told about the three windows (main window,
Information, error box), and what it makes of it under openbox: the
program's class, the main window's icon name, the dialogs' type and owner,
the frame's functions, and the manager's ping answered."""

import pytest

from toolkit.layout import CAPTION, ERROR_TITLE, INFO_TITLE, ini_position

CLASS = ["DivIrozovo", "Divirozovo"]
DIALOG_ONLY_MOVES_AND_CLOSES = ({"MOVE", "CLOSE"}, {"RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"})


def check_actions(window, what, has, lacks):
    actions = window.allowed_actions()
    assert has <= actions, f"{what}: {sorted(has - actions)} not among the allowed actions {sorted(actions)}"
    assert not lacks & actions, f"{what}: {sorted(lacks & actions)} among the allowed actions"


def check_answers_pings(window):
    """The manager may close the window and ping it, and the program answers
    (a manager offers to end a program that does not)."""
    assert {"WM_DELETE_WINDOW", "_NET_WM_PING"} <= set(window.atoms("WM_PROTOCOLS"))
    window.ping()


@pytest.fixture(scope="module")
def session(display, module_launcher):
    app = module_launcher()
    app.write_ini(ini_position(0, 0))
    run = app.start()
    return app, run, run.window()


def test_main_window(session):
    _, _, main = session
    assert main.strings("WM_CLASS") == CLASS
    assert main.strings("WM_NAME") == [CAPTION]
    assert main.strings("WM_ICON_NAME") == ["Divirozovo"]
    assert main.strings("_NET_WM_ICON_NAME") == ["Divirozovo"]
    assert main.atoms("_NET_WM_WINDOW_TYPE") == ["_NET_WM_WINDOW_TYPE_NORMAL"]
    # openbox never lets the Motif hints take the minimise and maximise boxes
    # away (only move and resize), so only what it honours is checked.
    check_actions(main, "main window", {"MOVE", "RESIZE", "CLOSE"}, set())
    check_answers_pings(main)


def test_information_dialog(session, user):
    """A modal dialog owned by the main window, out of the taskbar, that
    moves and closes only."""
    _, run, main = session
    user.key("Tab", "space", to=main)
    dialog = run.window(INFO_TITLE)
    try:
        assert dialog.strings("WM_CLASS") == CLASS
        assert dialog.transient_for() == main.id
        assert dialog.atoms("_NET_WM_WINDOW_TYPE") == ["_NET_WM_WINDOW_TYPE_DIALOG"]
        state = dialog.atoms("_NET_WM_STATE")
        assert "_NET_WM_STATE_MODAL" in state and "_NET_WM_STATE_SKIP_TASKBAR" in state, \
            f"_NET_WM_STATE is {state}, expected modal and out of the taskbar"
        check_actions(dialog, "Information", *DIALOG_ONLY_MOVES_AND_CLOSES)
        check_answers_pings(dialog)
    finally:
        user.key("Escape", to=dialog)
        run.wait_no_window(INFO_TITLE)


def test_error_box(session, user):
    """The error box at the end has no main window left to belong to: it
    keeps its own taskbar entry; a dialog of the program's class that moves
    and closes only."""
    app, run, main = session
    app.ini.chmod(0o444)
    main.close()
    box = run.window(ERROR_TITLE)
    assert box.strings("WM_CLASS") == CLASS
    assert box.atoms("_NET_WM_WINDOW_TYPE") == ["_NET_WM_WINDOW_TYPE_DIALOG"]
    assert box.transient_for() is None, \
        f"the error box belongs to 0x{box.transient_for() or 0:x} after its main window closed"
    check_actions(box, "error box", *DIALOG_ONLY_MOVES_AND_CLOSES)
    check_answers_pings(box)
    user.key("Return", to=box)
    run.expect_exit_zero("after OK in the error box")
