"""The X server going away under the program: after the window has been
moved (and the program has seen the move), Xvfb is killed with SIGKILL. The
program must end by itself with exit code 1, print exactly one line on
stderr, and have saved the moved position."""

# ctest timeout: 180

from toolkit.keyboard_mouse import Input
from toolkit.layout import centre, ini_position


def test_display_killed(new_display, launcher, recorder, store):
    server = new_display()
    app = launcher(server=server)
    run = app.start()
    window = run.window()
    window.move_outer(200, 150)
    # A click handled after the move proves the program has read the move:
    # the events reach it in the order the server sent them.
    Input(server).click(window, *centre("btnOpenZorpwell"))
    recorder.wait_count(1, "the request of a click after the move")

    server.kill()
    try:
        code = run.wait_exit(what="after losing the display")
    finally:
        server.tidy_after_kill()
    assert code == 1, f"the program exited with {code} after losing the display, expected 1"
    assert len(run.stderr().splitlines()) == 1, f"stderr holds {run.stderr()!r}, expected one line"
    assert app.ini.exists(), "no settings file was saved"
    assert store.position(app.ini) == (200, 150)
    assert app.ini_bytes() == ini_position(200, 150)
