"""Screen readers: the launcher through AT-SPI on a private session bus with
the accessibility bus and registry, read by a pyatspi client. The tree, the
places, the actions, the focus event, the dialogs; and without accessibility
(no registry, accessibility off, no session bus, NO_AT_BRIDGE, a module that
cannot load, a registry that goes away) the program works as always and
loads nothing for it."""

import pytest

from toolkit.accessibility import (OTHER_SIGNALS, BusMonitor, Reader, SessionBus,
                                   bus_unannounced, loaded_libraries)
from toolkit.layout import (CAPTION, CONTROLS, ERROR_TITLE, INFO_TITLE, OPENS, centre,
                            info_message, ini_position)
from toolkit.waits import wait_for

BUTTON_ROLE, LABEL_ROLE, LINK_ROLE = "push button", "label", "link"


def expected_control(name):
    """(role, actions, text) a screen reader must find for a control."""
    caption = CONTROLS[name].caption
    if name.startswith("btn"):
        return BUTTON_ROLE, ["click"], None
    if name == "lblemailAuthor":
        return LINK_ROLE, ["click"], caption
    return LABEL_ROLE, [], caption


def windows_of(tree):
    return {child["name"]: child for child in tree["children"]}


def controls_of(window):
    return {child["name"]: child for child in window["children"]}


def has_window(name):
    return lambda tree: name in windows_of(tree)


def main_window_read(tree):
    main = windows_of(tree).get(CAPTION)
    return main is not None and len(main["children"]) == len(CONTROLS)


@pytest.fixture
def reading(display, session_bus, screen_reader, launcher, accessibility_module):
    """The program on the session bus with accessibility on, its window
    shown and its tree read: (app, run, window, tree, its reader)."""
    app = launcher(beside=[accessibility_module])
    run = app.start(env=session_bus.program_env(), unset=OTHER_SIGNALS)
    window = run.window()
    reader = screen_reader.of(run)
    tree = reader.wait_tree(main_window_read, "the main window's seven controls")
    return app, run, window, tree, reader


def test_the_tree(reading):
    _, _, _, tree, _ = reading
    assert (tree["role"], tree["name"]) == ("application", ERROR_TITLE)
    assert [w["name"] for w in tree["children"]] == [CAPTION]
    main = tree["children"][0]
    assert main["role"] == "frame"
    found = controls_of(main)
    assert sorted(found) == sorted(c.caption for c in CONTROLS.values())
    for name, control in CONTROLS.items():
        role, actions, text = expected_control(name)
        node = found[control.caption]
        assert (node["role"], node["actions"], node["text"]) == (role, actions, text), name
        assert {"showing", "visible", "enabled"} <= set(node["states"]), name
        assert ("focusable" in node["states"]) == (role == BUTTON_ROLE), name


def test_places_match_the_screen(reading):
    _, _, window, tree, _ = reading
    main = tree["children"][0]
    assert tuple(main["extents"]) == tuple(window.outer())
    client = window.client()
    # Measured from the window, the frame is its client area, the origin of
    # its controls.
    assert tuple(main["window_extents"]) == (0, 0, client.width, client.height)
    for name, control in CONTROLS.items():
        node = controls_of(main)[control.caption]
        x, y, width, height = node["extents"]
        assert (x, y) == (client.x + control.x, client.y + control.y), name
        assert node["window_extents"] == [control.x, control.y, width, height], name
        if name.startswith("btn"):
            assert (width, height) == (control.width, control.height), name
        else:
            # A label is as large as its text.
            assert width > 0 and height > 0, name


@pytest.mark.parametrize("name", [n for n, target in OPENS.items() if target])
def test_click_action_runs_the_command(reading, recorder, name):
    reader = reading[-1]
    reader.act(CAPTION, CONTROLS[name].caption)
    requests = recorder.wait_count(1, f"the request of {name}'s action")
    assert [r.args for r in requests] == [OPENS[name]]


def test_focus_follows_tab(reading, user):
    _, _, window, tree, reader = reading
    focused = [n for n, c in controls_of(tree["children"][0]).items() if "focused" in c["states"]]
    assert focused == [CONTROLS["btnOpenZorpwell"].caption]
    listener = reader.listen("object:state-changed:focused")
    info = CONTROLS["btnInfo"].caption
    try:
        user.key("Tab", to=window)
        # A first listener may hear the focus where it was first: the program
        # tells it once atk-bridge serves a client.
        event = listener.wait_event(lambda e: e.get("detail1") == 1 and e["source"] == info,
                                    "Info gaining the focus")
    finally:
        listener.stop()
    assert event["role"] == BUTTON_ROLE
    tree = reader.tree()
    assert "focused" in controls_of(tree["children"][0])[CONTROLS["btnInfo"].caption]["states"]


def test_info_dialog_is_read_and_dismissed(reading):
    _, run, window, _, reader = reading
    reader.act(CAPTION, CONTROLS["btnInfo"].caption)
    run.window(INFO_TITLE)
    tree = reader.wait_tree(has_window(INFO_TITLE), "the Information dialog")
    dialog = windows_of(tree)[INFO_TITLE]
    assert dialog["role"] == "dialog"
    assert "modal" in dialog["states"]
    texts = [c["text"] for c in dialog["children"] if c["role"] == LABEL_ROLE]
    assert texts == [info_message().decode()]
    buttons = [(c["name"], c["actions"]) for c in dialog["children"] if c["role"] == BUTTON_ROLE]
    assert buttons == [("OK", ["click"])]
    reader.act(INFO_TITLE, "OK")
    run.wait_no_window(INFO_TITLE)
    # Back in the main window, the focus is where it was before (an action
    # does not move it).
    first = CONTROLS["btnOpenZorpwell"].caption
    reader.wait_tree(
        lambda t: not has_window(INFO_TITLE)(t)
        and "focused" in controls_of(windows_of(t)[CAPTION])[first]["states"],
        f"the dialog to leave the tree and the focus to return to {first}")
    assert window.viewable()


def test_the_information_text_by_its_lines_where_they_stand(reading):
    """The dialog's text is read by the lines it shows, each where it stands
    on the screen: one below the other from the text's top-left corner, in
    the text's area."""
    _, run, _, _, reader = reading
    reader.act(CAPTION, CONTROLS["btnInfo"].caption)
    run.window(INFO_TITLE)
    tree = reader.wait_tree(has_window(INFO_TITLE), "the Information dialog")
    text = next(c for c in windows_of(tree)[INFO_TITLE]["children"] if c["role"] == LABEL_ROLE)
    message = text["text"]
    # On 1024x768 no line is wider than half the screen: the lines shown are
    # the text's own, each with its line break.
    pieces = message.split("\r\n")
    assert [message[start:end] for start, end, _ in text["lines"]] == \
        [piece + "\r\n" for piece in pieces[:-1]] + [pieces[-1]]
    x, y, width, height = text["extents"]
    boxes = [box for _, _, box in text["lines"]]
    line = boxes[0][3]
    assert line > 0 and boxes[0][:2] == [x, y], f"the first line at {boxes[0]}, the text at " \
        f"{text['extents']}"
    for n, (bx, by, bw, bh) in enumerate(boxes):
        assert (bx, by, bh) == (x, y + n * line, line), f"line {n} at {bx},{by} {bw}x{bh}"
        assert 0 <= bw <= width, f"line {n} is {bw} wide in a text {width} wide"
    assert y + len(boxes) * line <= y + height
    reader.act(INFO_TITLE, "OK")
    run.wait_no_window(INFO_TITLE)


def test_each_object_of_a_closed_dialog_goes_defunct_once(reading, display, user):
    _, run, window, _, reader = reading
    monitor = BusMonitor(display)
    try:
        reader.act(CAPTION, CONTROLS["btnInfo"].caption)
        run.window(INFO_TITLE)
        reader.wait_tree(has_window(INFO_TITLE), "the Information dialog")
        reader.act(INFO_TITLE, "OK")
        run.wait_no_window(INFO_TITLE)
        # A signal sent after the closing: whatever the closing sent is on
        # the bus before it.
        user.key("Tab", to=window)

        def focus_after_the_closing():
            states = monitor.states()
            gone = [i for i, (_, _, state, _) in enumerate(states) if state == "defunct"]
            return gone and any(state == "focused" and value == 1
                                for _, _, state, value in states[gone[-1]:])
        wait_for(focus_after_the_closing, "the focus moving after the dialog closed",
                 explain=lambda: f"the bus carried {monitor.states()}")
    finally:
        monitor.stop()
    defunct = [(sender, path) for sender, path, state, value in monitor.states()
               if state == "defunct" and value == 1]
    # The dialog, its text and its button: each once.
    assert len(defunct) == 3 and len(set(defunct)) == 3, defunct


def test_closing_saves_as_always(reading):
    app, run, window, _, _ = reading
    left, top = window.outer_position()
    window.close()
    run.expect_exit_zero("closing with accessibility on")
    assert app.ini_bytes() == ini_position(left, top)
    assert run.stderr() == ""


def test_error_box_is_read_and_dismissed(display, session_bus, screen_reader, launcher,
                                         accessibility_module):
    app = launcher(beside=[accessibility_module])
    app.write_ini(ini_position(100, 50))
    app.ini.chmod(0o444)
    run = app.start(env=session_bus.program_env(), unset=OTHER_SIGNALS)
    window = run.window()
    window.wait_outer_at(100, 50, "the read-only settings")
    window.move_outer(220, 140)
    reader = screen_reader.of(run)
    reader.wait_tree(main_window_read, "the main window")
    window.close()
    run.window(ERROR_TITLE)
    tree = reader.wait_tree(has_window(ERROR_TITLE), "the error box")
    box = windows_of(tree)[ERROR_TITLE]
    assert box["role"] == "alert"
    assert [c["text"] for c in box["children"] if c["role"] == LABEL_ROLE] == \
        [f"Unable to write to {app.ini}."]
    reader.act(ERROR_TITLE, "OK")
    run.expect_exit_zero("OK pressed through its action in the error box")
    assert run.stderr() == ""


@pytest.mark.parametrize("signal", ["ScreenReaderEnabled", "GTK_MODULES=gail:atk-bridge",
                                    "GNOME_ACCESSIBILITY=1"])
def test_on_by_the_other_signals(display, session_bus, screen_reader, launcher,
                                 accessibility_module, signal):
    env = session_bus.program_env()
    if "=" in signal:
        name, value = signal.split("=")
        env[name] = value
    session_bus.set_enabled(False)
    try:
        if signal == "ScreenReaderEnabled":
            session_bus.set_enabled(True, name=signal)
        run = launcher(beside=[accessibility_module]).start(
            env=env, unset=[n for n in OTHER_SIGNALS if n not in env])
        run.window()
        screen_reader.of(run).wait_tree(main_window_read,
                                        f"the main window's seven controls ({signal})")
    finally:
        session_bus.set_enabled(False, name="ScreenReaderEnabled")
        session_bus.set_enabled(True)


# --- without accessibility -----------------------------------------------------------

def works_and_loads_nothing(app, run, user, recorder):
    """The program runs without accessibility: nothing of it is loaded, a
    click runs its command, and closing saves the position."""
    window = run.window()
    assert loaded_libraries(run.pid) == []
    user.click(window, *centre("btnOpenZorpwell"))
    assert [r.args for r in recorder.wait_count(1, "the click's request")] == \
        [OPENS["btnOpenZorpwell"]]
    assert loaded_libraries(run.pid) == []
    left, top = window.outer_position()
    window.close()
    run.expect_exit_zero("closing without accessibility")
    assert app.ini_bytes() == ini_position(left, top)
    assert run.stderr() == ""


@pytest.mark.parametrize("case", ["accessibility off", "NO_AT_BRIDGE=1", "no module",
                                  "a broken module"])
def test_off_on_the_session_bus(display, session_bus, launcher, accessibility_module, user,
                                recorder, scratch, case):
    env = session_bus.program_env()
    beside = [accessibility_module]
    if case == "NO_AT_BRIDGE=1":
        env["NO_AT_BRIDGE"] = "1"
    elif case == "no module":
        beside = []
    elif case == "a broken module":
        broken = scratch / accessibility_module.name
        broken.write_bytes(b"\x7fELF not really a shared object\n")
        beside = [broken]
    app = launcher(beside=beside)
    unset = [n for n in OTHER_SIGNALS if n not in env]
    if case == "accessibility off":
        session_bus.set_enabled(False)
    try:
        run = app.start(env=env, unset=unset)
        works_and_loads_nothing(app, run, user, recorder)
    finally:
        session_bus.set_enabled(True)


def test_off_without_the_registry(display, launcher, accessibility_module, user, recorder,
                                  scratch):
    bus = SessionBus(scratch, display)
    try:
        app = launcher(beside=[accessibility_module])
        run = app.start(env=bus.program_env(), unset=OTHER_SIGNALS)
        works_and_loads_nothing(app, run, user, recorder)
    finally:
        bus.stop()


NO_SESSION_BUS = ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", *OTHER_SIGNALS)


def test_off_without_a_session_bus(display, session_bus, launcher, accessibility_module, user,
                                   recorder):
    app = launcher(beside=[accessibility_module])
    with bus_unannounced(display):
        run = app.start(unset=NO_SESSION_BUS)
        works_and_loads_nothing(app, run, user, recorder)


def test_on_without_a_session_bus_where_the_display_announces_one(display, screen_reader,
                                                                  launcher, accessibility_module):
    assert display.root_property("AT_SPI_BUS") is not None
    app = launcher(beside=[accessibility_module])
    run = app.start(unset=NO_SESSION_BUS)
    run.window()
    screen_reader.of(run).wait_tree(main_window_read, "the main window's seven controls")


@pytest.mark.parametrize("gone", ["the registry", "the session bus"])
def test_going_on_when_the_bus_goes_away(display, launcher, accessibility_module, user, recorder,
                                         scratch, gone):
    bus = SessionBus(scratch, display)
    try:
        bus.start_accessibility()
        bus.set_enabled(True)
        app = launcher(beside=[accessibility_module])
        run = app.start(env=bus.program_env(), unset=OTHER_SIGNALS)
        window = run.window()
        Reader(bus, ERROR_TITLE, run.pid).wait_tree(main_window_read, "the main window")
        if gone == "the registry":
            bus.stop_accessibility()
        else:
            bus.stop()
        user.click(window, *centre("btnOpenZorpwell"))
        assert [r.args for r in recorder.wait_count(1, "the click's request")] == \
            [OPENS["btnOpenZorpwell"]]
        user.key("Tab", "space", to=window)
        run.window(INFO_TITLE)
        user.key("Escape", to=run.window(INFO_TITLE))
        run.wait_no_window(INFO_TITLE)
        left, top = window.outer_position()
        window.close()
        run.expect_exit_zero("closing after the registry went away")
        assert app.ini_bytes() == ini_position(left, top)
        assert run.stderr() == ""
    finally:
        bus.stop()
