"""The settings file beside the program: the position read at start (a table
of file contents), the position written at close, other content kept, a
move carried over to the next start, and the file's name kept when the
running executable is deleted."""

import pytest

from toolkit.layout import centred_position, ini_position

DEFAULT = centred_position((1024, 768))
D = "default"

# file bytes | outer left | outer top | the file after the close | what
READS = [
    (b"[Metrics]\r\nLeft=100\r\nTop=50\r\n", 100, 50, None, "plain numbers"),
    (b"[Metrics]\r\nLeft=-50\r\nTop=32\r\n", -50, 32, None, "partly off screen to the left"),
    (b"[Metrics]\r\nLeft=0\r\nTop=0\r\n", 0, 0, None, "the screen corner"),
    (b"[Metrics]\r\nLeft=$10\r\nTop=x10\r\n", 16, 16, ini_position(16, 16), "hex with $ and x"),
    (b"[Metrics]\r\nLeft=0x10\r\nTop=$1F\r\n", 16, 31, ini_position(16, 31),
     "hex with 0x, hex letters"),
    (b"[Metrics]\r\nLeft=-$10\r\nTop=abc\r\n", D, D, ini_position(*DEFAULT), "negative hex, letters"),
    (b"[Metrics]\r\nLeft=12abc\r\nTop=5x\r\n", D, D, ini_position(*DEFAULT),
     "digits followed by letters"),
    (b"[Metrics]\r\nLeft=\r\nTop=\r\n", D, D, ini_position(*DEFAULT), "empty values"),
    (b"[Metrics]\r\nLeft=99999999999\r\nTop=-99999999999\r\n", D, D, ini_position(*DEFAULT),
     "far out of range"),
    (b"[Metrics]\r\nLeft=2147483648\r\nTop=-2147483649\r\n", D, D, ini_position(*DEFAULT),
     "just out of the 32-bit range"),
    (b"[Metrics]\r\nLeft=200\r\n", 200, D, b"[Metrics]\r\nLeft=200\r\nTop=%d\r\n" % DEFAULT[1],
     "Top missing"),
    (b"[Metrics]\r\nTop=100\r\n", D, 100, b"[Metrics]\r\nTop=100\r\nLeft=%d\r\n" % DEFAULT[0],
     "Left missing"),
    (b"[Other]\r\nLeft=100\r\nTop=50\r\n", D, D,
     b"[Other]\r\nLeft=100\r\nTop=50\r\n" + ini_position(*DEFAULT), "keys in another section"),
    (b"", D, D, ini_position(*DEFAULT), "an empty file"),
]


@pytest.mark.parametrize("seed, left, top, after, what", READS, ids=[r[4] for r in READS])
def test_position_read_and_saved_back(display, launcher, seed, left, top, after, what):
    left = DEFAULT[0] if left == D else left
    top = DEFAULT[1] if top == D else top
    app = launcher()
    app.write_ini(seed)
    run = app.start()
    window = run.window()
    window.wait_outer_at(left, top, f"settings {seed!r}")
    window.close()
    run.expect_exit_zero(f"closing after {seed!r}")
    # The position saved back, every other byte kept: the seed itself when
    # nothing changed.
    assert app.ini_bytes() == (seed if after is None else after)


def test_move_saved_and_used_at_next_start_also_after_alt_f4(display, launcher, user):
    app = launcher()
    run = app.start()
    window = run.window()
    window.wait_outer_at(*DEFAULT, "first start")
    window.move_outer(-40, 25)
    window.close()
    run.expect_exit_zero("after a move to -40,25")
    # A fresh file is written exactly; "-" for negative numbers.
    assert app.ini_bytes() == ini_position(-40, 25)

    run = app.start()
    window = run.window()
    window.wait_outer_at(-40, 25, "second start after saving -40,25")
    window.move_outer(123, 77)
    user.manager_key("alt+F4", to=window)
    run.expect_exit_zero("after Alt+F4")

    run = app.start()
    window = run.window()
    window.wait_outer_at(123, 77, "start after Alt+F4 at 123,77")
    window.close()
    run.expect_exit_zero("closing at 123,77")
    assert app.ini_bytes() == ini_position(123, 77)


# file before | where the start puts the window | where it is moved | the file after
KEPT = [
    (b"; settings of the launcher\r\n[Other]\r\nName=Value\r\n\r\n"
     b"[Metrics]\r\nLeft=100\r\nTop=50\r\nExtra=keep me\r\n[Last]\r\nK=V\r\n",
     (100, 50), (210, 120),
     b"; settings of the launcher\r\n[Other]\r\nName=Value\r\n\r\n"
     b"[Metrics]\r\nLeft=210\r\nTop=120\r\nExtra=keep me\r\n[Last]\r\nK=V\r\n"),
    (b"[Metrics]\r\nExtra=1\r\n[Last]\r\nK=V\r\n", DEFAULT, None,
     b"[Metrics]\r\nExtra=1\r\nLeft=%d\r\nTop=%d\r\n[Last]\r\nK=V\r\n" % DEFAULT),
]


@pytest.mark.parametrize("seed, start, move, after", KEPT, ids=[
    "other sections, keys, comments and blank lines kept; Left/Top updated in place",
    "keys added at the end of an existing [Metrics], what follows kept"])
def test_other_content_survives_a_save(display, launcher, seed, start, move, after):
    app = launcher()
    app.write_ini(seed)
    run = app.start()
    window = run.window()
    window.wait_outer_at(*start, "start with other content in the file")
    if move:
        window.move_outer(*move)
    window.close()
    run.expect_exit_zero("closing the file with other content")
    assert app.ini_bytes() == after


def test_saved_beside_the_executable_deleted_while_it_runs(display, launcher):
    # A rebuild or an upgrade deletes the running binary: the program keeps
    # the path it started from, so the name stays DivIrozovo.INI.
    app = launcher()
    run = app.start()
    window = run.window()
    window.move_outer(210, 160)
    app.exe.unlink()
    window.close()
    run.expect_exit_zero("closing after the executable was deleted")
    assert app.files() == ["DivIrozovo.INI"]
    assert app.ini_bytes() == ini_position(210, 160)


# The dynamic loader every x86_64 system has: what starts a program that has
# no execute bit (a USB stick mounted with "showexec").
LOADER = "/lib64/ld-linux-x86-64.so.2"

# how the loader is given the program, relative to the folder it starts in
# ("<dir>" the program's folder, "<cwd>" another one) | the current folder
LOADER_STARTS = [
    (lambda app: str(app.exe), "<cwd>", "an absolute path"),
    (lambda app: "./" + app.exe.name, "<dir>", "a path relative to the program's folder"),
    (lambda app: f"../{app.dir.name}/{app.exe.name}", "<dir>", "a path through the parent"),
]


@pytest.mark.parametrize("given, cwd, what", LOADER_STARTS, ids=[s[2] for s in LOADER_STARTS])
def test_started_through_the_loader_it_knows_its_own_path(display, launcher, given, cwd, what):
    app = launcher()
    app.exe.chmod(0o644)
    folder = app.dir if cwd == "<dir>" else app.scratch / "cwd"
    run = app.start(cwd=folder, command=[LOADER, given(app)])
    window = run.window()
    # The program's own name, not the loader's, in its class and title.
    assert window.strings("WM_CLASS") == ["DivIrozovo", "Divirozovo"]
    assert window.strings("WM_ICON_NAME") == ["Divirozovo"]
    window.move_outer(150, 120)
    window.close()
    run.expect_exit_zero(f"closing after a start through the loader with {what}")
    assert run.stderr() == "", "the save failed"
    assert app.ini_bytes() == ini_position(150, 120)
    assert sorted(app.files()) == ["DivIrozovo", "DivIrozovo.INI"]
