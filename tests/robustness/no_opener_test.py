"""No opener installed: with no xdg-open on PATH (an empty folder, and a
folder whose xdg-open is not executable), clicking both book buttons and the
e-mail link shows, for each, one error box that says why the target cannot
be opened, starts no lasting child, and the program keeps answering: the
Info button still shows its box, and a normal close still saves the
position and exits 0."""

# ctest timeout: 240

import os

import pytest

from toolkit.layout import ERROR_TITLE, INFO_TITLE, OPENS, centre, message_box_clipboard
from toolkit.waits import wait_for
from toolkit.windows import viewable_toplevels


def folders(scratch, kind):
    empty = scratch / "empty"
    empty.mkdir()
    if kind == "empty PATH folder":
        return [empty]
    broken = scratch / "broken"
    broken.mkdir()
    (broken / "xdg-open").write_text("#!/bin/sh\nexit 0\n")
    (broken / "xdg-open").chmod(0o644)
    return [broken, empty]


# Why each kind of PATH cannot open a target.
WHY = {"empty PATH folder": "the desktop's opener, xdg-open, is not installed",
       "xdg-open not executable": "the desktop's opener, xdg-open, could not start "
                                  "(Permission denied)"}


@pytest.mark.parametrize("kind, where", [("empty PATH folder", (150, 120)),
                                         ("xdg-open not executable", (420, 330))])
def test_clicks_without_an_opener(display, launcher, user, clipboard, store, scratch, kind,
                                  where):
    path = folders(scratch, kind)
    assert not any(os.access(d / "xdg-open", os.X_OK) for d in path), "an xdg-open can run"
    app = launcher()
    run = app.start(path=":".join(map(str, path)), recorder=False)
    window = run.window()
    window.move_outer(*where)
    before = viewable_toplevels(display)

    for name in ("btnOpenZorpwell", "btnOpenFumbleton", "lblemailAuthor"):
        user.click(window, *centre(name))
        box = run.window(ERROR_TITLE)
        assert box.transient_for() == window.id, f"{name}: the box is not the main window's"
        user.key("ctrl+c", to=box)
        text = f"Cannot open '{OPENS[name]}': {WHY[kind]}."
        clipboard.wait_for(message_box_clipboard(ERROR_TITLE, text), f"Ctrl+C in {name}'s box")
        user.key("Return", to=box)
        run.wait_no_window(ERROR_TITLE)
        # The manager's frame of the box goes after the box: a click before
        # that lands on the frame.
        wait_for(lambda: viewable_toplevels(display) == before, "the box's frame to go")
    user.click(window, *centre("btnInfo"))
    info = run.window(INFO_TITLE)
    after = viewable_toplevels(display)
    new = set(after) - set(before)
    assert len(new) == 1, f"{len(new)} new windows after the clicks, expected only the Info box"
    assert set(before) <= set(after), "a window went away"
    assert run.alive(), "the program ended after the clicks"
    assert not run.children(), f"the program has children: {run.children()}"

    info.close()
    run.wait_no_window(INFO_TITLE)
    user.click(window, *centre("btnInfo"))
    info = run.window(INFO_TITLE)
    info.close()
    run.wait_no_window(INFO_TITLE)
    # The manager takes the box's frame away after the box itself.
    wait_for(lambda: viewable_toplevels(display) == before,
             "the windows to be those before the clicks again",
             explain=lambda: f"they are {viewable_toplevels(display)}, before {before}")

    window.close()
    run.expect_exit_zero("after a normal close")
    assert store.position(app.ini) == where
    assert run.stderr() == "", "the program wrote on stderr"
