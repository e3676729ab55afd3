"""A small screen reader for the tests, on pyatspi: run by Debian's Python
(/usr/bin/python3) on the session bus of the environment.

    atspi_client.py APP PID tree              the application's tree as JSON (null: not listed)
    atspi_client.py APP PID act WINDOW CONTROL ACTION
                                              runs the action of CONTROL in WINDOW (names)
    atspi_client.py APP PID focus WINDOW CONTROL  asks for the focus on CONTROL in WINDOW
    atspi_client.py APP PID listen EVENT      prints {"listening": EVENT}, then each EVENT
                                              of APP as a JSON line, until the wait bound

APP is the application's name, PID its process ("-" for any).
"""

import json
import os
import sys

import pyatspi
from gi.repository import Atspi, GLib

WAIT_LIMIT = float(os.environ.get("DIVIROZOVO_WAIT_LIMIT", "60"))


def is_the_application(app, name, pid):
    return app is not None and app.name == name and (pid is None or app.get_process_id() == pid)


def application(name, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if is_the_application(app, name, pid):
            return app
    return None


def _enum(*names):
    """The Atspi.Role member of the first of `names` this library has."""
    return next(getattr(Atspi.Role, name) for name in names if hasattr(Atspi.Role, name))


# Roles the library has renamed, by their enum's value, with the name the
# tests know them by: at-spi2-core 2.56 calls the push button "button", its
# enum member included.
RENAMED = {int(_enum("PUSH_BUTTON", "BUTTON")): "push button"}


def role_of(node):
    """The node's role by its enum's value, not by the name the library
    gives it; named as the enum is, words apart ("label")."""
    role = int(node.getRole())
    return RENAMED.get(role) or Atspi.Role(role).value_nick.replace("-", " ")


def lines_of(text):
    """The text's lines as a reader asks for them, each [start, end, its
    box on the screen]."""
    lines, offset = [], 0
    while offset < text.characterCount:
        _, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        box = text.getRangeExtents(start, end, pyatspi.DESKTOP_COORDS)
        lines.append([start, end, list(box)])
        offset = max(end, offset + 1)
    return lines


def describe(node):
    entry = {
        "role": role_of(node),
        "name": node.name,
        "states": sorted(pyatspi.stateToString(s) for s in node.getState().getStates()),
        "actions": [],
        "extents": None,
        "window_extents": None,
        "text": None,
        "children": [],
    }
    interfaces = pyatspi.listInterfaces(node)
    if "Action" in interfaces:
        action = node.queryAction()
        entry["actions"] = [action.getName(i) for i in range(action.nActions)]
    if "Component" in interfaces:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        entry["extents"] = [box.x, box.y, box.width, box.height]
        box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        entry["window_extents"] = [box.x, box.y, box.width, box.height]
    if "Text" in interfaces:
        text = node.queryText()
        entry["text"] = text.getText(0, -1)
        entry["lines"] = lines_of(text)
    entry["children"] = [describe(node.getChildAtIndex(i)) for i in range(node.childCount)]
    return entry


def named_child(parent, name):
    for index in range(parent.childCount):
        child = parent.getChildAtIndex(index)
        if child.name == name:
            return child
    raise SystemExit(f"no child named {name!r} in {parent.name!r}")


def act(app, window, control, name):
    target = named_child(named_child(app, window), control)
    action = target.queryAction()
    for index in range(action.nActions):
        if action.getName(index) == name:
            return bool(action.doAction(index))
    raise SystemExit(f"{control!r} has no action {name!r}")


def focus(app, window, control):
    target = named_child(named_child(app, window), control)
    return bool(target.queryComponent().grabFocus())


def listen(app_name, pid, event_type):
    def on_event(event):
        try:
            if not is_the_application(event.host_application, app_name, pid):
                return
            source = event.source
            print(json.dumps({"type": event.type, "source": source.name,
                              "role": role_of(source), "detail1": event.detail1}),
                  flush=True)
        except Exception as error:  # a source gone meanwhile
            print(json.dumps({"type": event.type, "error": str(error)}), flush=True)

    pyatspi.Registry.registerEventListener(on_event, event_type)
    GLib.timeout_add(int(WAIT_LIMIT * 1000), lambda: pyatspi.Registry.stop())
    print(json.dumps({"listening": event_type}), flush=True)
    pyatspi.Registry.start()


def main(argv):
    app_name, pid, command, *args = argv
    pid = None if pid == "-" else int(pid)
    if command == "listen":
        listen(app_name, pid, *args)
        return
    app = application(app_name, pid)
    if command == "tree":
        print(json.dumps(describe(app) if app is not None else None))
    elif command == "act":
        if app is None:
            raise SystemExit(f"no application {app_name!r}")
        print(json.dumps(act(app, *args)))
    elif command == "focus":
        if app is None:
            raise SystemExit(f"no application {app_name!r}")
        print(json.dumps(focus(app, *args)))
    else:
        raise SystemExit(f"unknown command {command!r}")


if __name__ == "__main__":
    main(sys.argv[1:])
