"""Saving fails: a settings file without write permission, and a folder that
the (unprivileged) program cannot write. An error box tells so; OK ends the
program normally and the file keeps its bytes."""

import os
import subprocess

import pytest

from toolkit.launcher import EXE_NAME, nobody_prefix
from toolkit.layout import ERROR_TITLE, centred_position, ini_position, \
    message_box_clipboard


def expect_error_box(run, app, how, user, clipboard):
    """The box named Divirozovo appears with the message for the settings
    file and one OK button; it is dismissed `how` (Return or a click on OK);
    the program then exits 0."""
    box = run.window(ERROR_TITLE)
    assert box.name() == ERROR_TITLE
    path = os.path.realpath(app.dir) + f"/{EXE_NAME}.INI"
    user.key("ctrl+c", to=box)
    clipboard.wait_for(message_box_clipboard(ERROR_TITLE, f"Unable to write to {path}.", ("OK",)),
                       "Ctrl+C in the error box")
    if how == "Return":
        user.key("Return", to=box)
    else:
        user.park()
        user.click_button_face(box)
    run.expect_exit_zero(f"after OK ({how}) in the error box")


@pytest.mark.parametrize("how", ["Return", "click"])
def test_read_only_file(display, launcher, user, clipboard, how):
    """Even root is refused: the file has no write bit at all."""
    app = launcher()
    seed = ini_position(100, 50)
    app.write_ini(seed)
    app.ini.chmod(0o444)
    run = app.start()
    window = run.window()
    window.wait_outer_at(100, 50, "read-only file")
    window.move_outer(220, 140)
    window.close()
    expect_error_box(run, app, how, user, clipboard)
    assert app.ini_bytes() == seed, "the read-only file changed"
    assert oct(app.ini.stat().st_mode & 0o777) == oct(0o444), "the file's mode changed"


def test_read_only_folder(display, launcher, user, clipboard, scratch):
    """Run as an unprivileged user, the program cannot create a file there."""
    as_nobody = nobody_prefix()
    app = launcher()
    app.dir.chmod(0o555)
    assert subprocess.run([*as_nobody, "test", "-x", str(app.exe)]).returncode == 0, \
        "the unprivileged user cannot reach the program (is the scratch folder's parent private?)"
    probe = subprocess.run([*as_nobody, "touch", str(app.dir / "probe")], stderr=subprocess.DEVNULL)
    assert probe.returncode != 0, "the unprivileged user can write the folder: nothing to test"
    cwd = scratch / "cwd-nobody"
    cwd.mkdir()
    cwd.chmod(0o777)
    run = app.start(cwd=cwd, prefix=as_nobody)
    window = run.window()
    window.wait_outer_at(*centred_position((display.width, display.height)),
                         "read-only folder, no settings file")
    window.close()
    expect_error_box(run, app, "Return", user, clipboard)
    assert not app.ini.exists(), "a settings file appeared in the read-only folder"
    assert app.files() == [EXE_NAME], "files appeared in the read-only folder"
