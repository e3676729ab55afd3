"""A save onto a full file system (a 64 KiB tmpfs): the store raises exactly
"Unable to write to <path>", the old bytes stay (the same file) and no
temporary file is left. Then the program itself, run from a full tmpfs:
closing its window shows the error, it exits 0, and its settings file is as
it was. Mounting needs root; where mounting is refused the test is skipped."""

# ctest timeout: 180
# ctest as root: it mounts its tmpfs

import os
import shutil
import subprocess

import pytest

from toolkit.dialogs import close_into_error_box
from toolkit.store import DONE, REFUSED

OLD = b"[Metrics]\r\nLeft=10\r\nTop=20\r\n"


@pytest.fixture
def mount(scratch):
    """mount(name, size): a tmpfs of that size at scratch/name; unmounted after the test."""
    mounted = []

    def make(name, size):
        point = scratch / name
        point.mkdir()
        if os.getuid() != 0:
            pytest.skip("mounting a tmpfs needs root")
        result = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=755",
                                 "divirozovo-robust", str(point)], stderr=subprocess.PIPE)
        if result.returncode != 0:
            pytest.skip(f"cannot mount a tmpfs here: {result.stderr.decode().strip()}")
        mounted.append(point)
        return point
    yield make
    for point in reversed(mounted):
        subprocess.run(["umount", str(point)])


def fill_up(folder):
    """Takes every free byte of the file system with another file."""
    with open(folder / "filler", "wb") as filler:
        try:
            filler.write(b"\0" * 1000000)
            filler.flush()
        except OSError:
            pass


class Kept:
    """The settings file as it is now: its bytes and its inode."""

    def __init__(self, ini):
        self.ini, self.data, self.inode = ini, ini.read_bytes(), ini.stat().st_ino

    def check(self, what, besides=("filler",)):
        assert self.ini.read_bytes() == self.data, f"{what}: the settings file changed"
        assert self.ini.stat().st_ino == self.inode, f"{what}: the settings file was replaced"
        left = [n for n in os.listdir(self.ini.parent) if n != self.ini.name and n not in besides]
        assert not left, f"{what}: files left beside the settings file: {left}"


def test_store_on_a_full_file_system(mount, store):
    ini = mount("tmpfs", "64k") / "DivIrozovo.INI"

    def refused(what, *args):
        kept = Kept(ini)
        result = store.run(*args)
        assert result == (REFUSED, f"Unable to write to {ini}"), what
        kept.check(what)

    ini.write_bytes(OLD)
    refused("a 100 KB save onto a 64 KiB file system", "fill", ini, "Metrics", "Blob", "b", 100000)

    result = store.run("fill", ini, "Metrics", "Blob", "c", 10000)
    assert result.code == DONE, f"a 10 KB save onto an empty 64 KiB file system failed: {result}"
    assert store.position(ini) == (10, 20), "the position does not read back after a good save"
    assert os.listdir(ini.parent) == [ini.name], "a good save left files"

    # A 40 KB file whose replacement alone would fit, but not beside the old
    # one: the old content must survive, as the new one cannot be written whole.
    result = store.run("fill", ini, "Metrics", "Blob", "d", 40000)
    assert result.code == DONE, f"the 40 KB save failed: {result}"
    refused("a 40 KB change with room for only one copy", "fill", ini, "Metrics", "Blob", "e", 40000)

    # The disk filled by another file: even a tiny change cannot be saved.
    ini.write_bytes(OLD)
    fill_up(ini.parent)
    refused("a small change on a file system filled by another file",
            "write", ini, "Metrics", "Left", "12345")


def test_program_on_a_full_file_system(mount, program, display, launcher, user, clipboard):
    # Room for the program and a little more, which a filler then takes.
    disk = mount("disk", f"{program.stat().st_size // 1024 + 512}k")
    app = launcher(folder=disk)
    app.write_ini(OLD)
    fill_up(disk)
    assert shutil.disk_usage(disk).free == 0, "the tmpfs is not full"
    kept = Kept(app.ini)
    run = app.start()
    window = run.window()
    window.wait_outer_at(10, 20, "the stored position")
    window.move_outer(300, 200)
    code = close_into_error_box(run, window, app.ini, user, clipboard)
    assert code == 0, f"the program exited with {code} after the error box"
    kept.check("on a full disk", besides=("filler", app.exe.name))
