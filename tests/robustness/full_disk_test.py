"""A save that cannot be written whole, because of the file size limit
(prlimit --fsize, with SIGXFSZ ignored by the writer so that the write fails
with EFBIG): the store raises exactly "Unable to write to <path>", the old
bytes stay as they were (the same file, not a copy) and no temporary file is
left. Saves that fit under the same limit still work, up to the last byte."""

# ctest timeout: 180

import os
import shutil

import pytest

from toolkit.dialogs import close_into_error_box
from toolkit.store import DONE, REFUSED

LIMIT = 4096
LIMITED = ("prlimit", f"--fsize={LIMIT}", "--")
OLD = b"[Metrics]\r\nLeft=10\r\nTop=20\r\n"    # 28 bytes
# The old position, then a section that makes the file larger than the limit.
LARGE = OLD + b"[Padding]\r\n" + b"p" * 6000 + b"\r\n"
# "Blob=" and CR LF around a value, after the 28 old bytes.
AROUND = len(OLD) + len(b"Blob=\r\n")


@pytest.fixture
def ini(scratch):
    if shutil.which("prlimit") is None:
        pytest.fail("prlimit is missing (util-linux)")
    folder = scratch / "store"
    folder.mkdir()
    return folder / "DivIrozovo.INI"


def others(ini):
    return [n for n in os.listdir(ini.parent) if n != ini.name]


# what | the file before (None: none) | the driver's arguments after the file
REFUSALS = [
    ("a new value far past the limit", OLD, ("Metrics", "Blob", "x", 10000)),
    ("one byte past the limit", OLD, ("Metrics", "Blob", "y", LIMIT - AROUND + 1)),
    ("a change in place that grows the file past the limit", OLD, ("Metrics", "Left", "7", 5000)),
    ("a first save past the limit", None, ("Metrics", "Left", "8", 5000)),
]


@pytest.mark.parametrize("before, fill", [(b, f) for _, b, f in REFUSALS],
                         ids=[w for w, _, _ in REFUSALS])
def test_refused_save_leaves_the_file_whole(ini, store, before, fill):
    if before is not None:
        ini.write_bytes(before)
        inode = ini.stat().st_ino
    result = store.run("fill", ini, *fill, prefix=LIMITED)
    assert result == (REFUSED, f"Unable to write to {ini}"), \
        "the store must raise EIniFileException (exit 3) naming the file"
    assert not others(ini), "files left beside the settings file"
    if before is None:
        assert not ini.exists(), "a failed first save created the settings file"
    else:
        assert ini.read_bytes() == before, "the settings file changed"
        assert ini.stat().st_ino == inode, "the settings file was replaced by another file"


def test_save_of_exactly_the_limit_is_whole(ini, store):
    ini.write_bytes(OLD)
    result = store.run("fill", ini, "Metrics", "Blob", "z", LIMIT - AROUND, prefix=LIMITED)
    assert result.code == DONE, f"a save of exactly {LIMIT} bytes failed: {result.stderr}"
    assert ini.read_bytes() == OLD + b"Blob=" + b"z" * (LIMIT - AROUND) + b"\r\n"
    assert ini.stat().st_size == LIMIT
    assert not others(ini), "a good save left files"
    assert store.position(ini) == (10, 20), "the position does not read back after a good save"


def test_file_larger_than_the_limit_is_left_whole(ini, store):
    """It cannot be rewritten at all, even for a small change."""
    ini.write_bytes(LARGE)
    inode = ini.stat().st_ino
    result = store.run("write", ini, "Metrics", "Left", "11", prefix=LIMITED)
    assert result == (REFUSED, f"Unable to write to {ini}")
    assert ini.read_bytes() == LARGE and ini.stat().st_ino == inode
    assert not others(ini)


def test_program_at_the_limit_shows_the_error(display, launcher, user, clipboard):
    """Its close cannot save the position, shows the error box and ends
    normally, and the file is left whole."""
    app = launcher()
    app.write_ini(LARGE)
    inode = app.ini.stat().st_ino
    run = app.start(prefix=LIMITED)
    window = run.window()
    window.move_outer(300, 200)
    code = close_into_error_box(run, window, app.ini, user, clipboard)
    assert code == 0, f"the program exited with {code} at the file size limit"
    assert app.ini_bytes() == LARGE and app.ini.stat().st_ino == inode
    assert not app.other_files(), "files left beside the program"
