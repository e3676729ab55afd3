"""The settings file on the file systems of USB sticks and Windows disks, as
readers keep the launcher there: FAT, exFAT and NTFS, each mounted through
FUSE (from a loop device where the file system reads a device) the way
desktops mount them, with every file's owner and mode fixed by the mount.
Each row is saved by the store's driver (Left, then Top, on one object, as
the program saves) as the user it names; a save succeeds or is refused with
the user's message, and a refused save changes neither the file's bytes nor
its Windows attributes.

Mounting needs root, /dev/fuse and (for exFAT and NTFS) a free loop device;
without them the test is skipped. The tools come from scripts/deps.sh store.
FAT is mounted by fusefat here, as the kernel may have no vfat driver; it
shows every file as root's with mode 0700 and lets every user of an
allow_other mount through: a mount that fixes owner and mode as vfat's uid=
and umask= options do. The kernel's own vfat, with the options desktops use,
is in vfat_test.py (inside user-mode Linux).

bindfs with --chmod-ignore (a user's view of a shared folder) says yes to
every change of mode and makes none: a saved file keeps its mode all the
same (the save writes it in place), and every saved file keeps the mode,
owner and group it had."""

import os
import shutil
import subprocess

import pytest

from toolkit.store import DONE, REFUSED

OLD = b"[Metrics]\r\nLeft=1\r\nTop=2\r\n"
NEW = b"[Metrics]\r\nLeft=-5\r\nTop=7\r\n"
NTFS_ATTRIBUTES = "system.ntfs_attrib_be"
NTFS_READ_ONLY, NTFS_ARCHIVE = 0x01, 0x20

# A user who is neither root nor the owner any mount gives its files.
OTHER_USER = 1001

# name: (the tool that makes it on an image, the mount command with {device}
# and {folder}, whether it is mounted from a loop device)
FILESYSTEMS = {
    "exFAT": (["mkfs.exfat"], ["mount.exfat-fuse", "-o", "umask=000,allow_other",
                               "{device}", "{folder}"], True),
    "NTFS": (["mkntfs", "-F", "-Q"], ["ntfs-3g", "-o", "uid=1000,gid=1000,allow_other",
                                      "{device}", "{folder}"], True),
    "FAT": (["mkfs.vfat"], ["fusefat", "-o", "rw+,allow_other", "{device}", "{folder}"], False),
    # A folder, not a device: the image's folder is the one shown.
    "bindfs --chmod-ignore": (None, ["bindfs", "--chmod-ignore", "-o", "allow_other",
                                     "{device}", "{folder}"], False),
}


def as_user(uid):
    return [] if uid == 0 else ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups"]


def ntfs_read_only(path):
    os.setxattr(path, NTFS_ATTRIBUTES, (NTFS_ARCHIVE | NTFS_READ_ONLY).to_bytes(4, "big"))


def attributes(path):
    try:
        return os.getxattr(path, NTFS_ATTRIBUTES)
    except OSError:
        return None


# The file systems that fix every file's owner and mode, and the one that
# ignores changes of mode.
STICKS = ["exFAT", "NTFS", "FAT"]
CHMOD_IGNORED = "bindfs --chmod-ignore"


def mode(bits, group=None):
    """Gives the file the mode (and group) through the folder bindfs shows."""
    def prepare(path):
        os.chmod(path.parent / ".." / "bindfs-source" / path.name, bits)
        if group is not None:
            os.chown(path.parent / ".." / "bindfs-source" / path.name, -1, group)
    return prepare


# what | the file systems | prepares the file (None: no file) | the user | saved
CASES = [
    ("a file everyone may write, saved by another user", STICKS, None, OTHER_USER, True),
    ("a new file, made by another user", [*STICKS, CHMOD_IGNORED], "missing", OTHER_USER, True),
    ("a file everyone may write, saved by root", STICKS, None, 0, True),
    ("a file with the read-only attribute, saved by another user", ["NTFS"], ntfs_read_only,
     OTHER_USER, False),
    ("a file with the read-only attribute, saved by root", ["NTFS"], ntfs_read_only, 0, False),
    ("a file of mode 0644, saved by its owner", [CHMOD_IGNORED], mode(0o644), 0, True),
    ("a file of mode 0664 of another user's group, saved by root", [CHMOD_IGNORED],
     mode(0o664, group=OTHER_USER), 0, True),
    # As on any file system: the owner could not be kept.
    ("a file of mode 0666, saved by another user", [CHMOD_IGNORED], mode(0o666), OTHER_USER,
     False),
]

ROWS = [(fs, *case) for case in CASES for fs in case[1]]


def require(tools):
    if os.getuid() != 0:
        # A user namespace would not do: it gets no loop device, and its FUSE
        # mounts serve no other user.
        pytest.skip("mounting the sticks from loop devices, for several users, needs root")
    if not os.path.exists("/dev/fuse"):
        pytest.skip("no /dev/fuse: FUSE file systems cannot be mounted here")
    missing = [t for t in tools if not shutil.which(t)]
    if missing:
        pytest.skip(f"{', '.join(missing)} not installed (scripts/deps.sh store)")


@pytest.fixture
def mounted(scratch):
    """mounted(name): a fresh file system of that kind, mounted at a folder
    that everyone may reach; unmounted, and its loop device detached, after
    the test."""
    folders, devices = [], []

    def mount(name):
        make, command, loop = FILESYSTEMS[name]
        require([make[0] if make else command[0], command[0], "losetup", "setpriv"])
        if make:
            image = scratch / f"{name}.img"
            with open(image, "wb") as f:
                f.truncate(32 << 20)
            subprocess.run([*make, str(image)], check=True, capture_output=True)
        else:
            image = scratch / "bindfs-source"
            image.mkdir(mode=0o777)
            image.chmod(0o777)
        device = str(image)
        if loop:
            attached = subprocess.run(["losetup", "-f", "--show", str(image)],
                                      capture_output=True, text=True)
            if attached.returncode != 0:
                pytest.skip(f"no loop device: {attached.stderr.strip()}")
            device = attached.stdout.strip()
            devices.append(device)
        folder = scratch / name.split()[0]
        folder.mkdir()
        subprocess.run([a.format(device=device, folder=folder) for a in command], check=True,
                       capture_output=True)
        folders.append(folder)
        return folder

    yield mount
    for folder in folders:
        subprocess.run(["umount", str(folder)], capture_output=True)
    for device in devices:
        # Detached once the file system's process has let it go.
        subprocess.run(["losetup", "-d", device], capture_output=True)


@pytest.mark.parametrize("fs, what, kinds, prepare, uid, saved", ROWS,
                         ids=[f"{r[0]}: {r[1]}" for r in ROWS])
def test_saved_or_refused_on_a_stick(mounted, store, fs, what, kinds, prepare, uid, saved):
    folder = mounted(fs)
    ini = folder / "DivIrozovo.INI"
    if prepare != "missing":
        ini.write_bytes(OLD)
        if callable(prepare):
            prepare(ini)
    before = ini.read_bytes() if ini.exists() else None
    attributes_before = attributes(ini) if ini.exists() else None
    stat_before = os.stat(ini) if ini.exists() else None

    result = store.run("save", ini, -5, 7, prefix=as_user(uid))
    if saved:
        assert result.code == DONE, f"refused: {result.stderr}"
        assert ini.read_bytes() == NEW
        if stat_before is not None:
            after = os.stat(ini)
            assert (oct(after.st_mode), after.st_uid, after.st_gid) == \
                (oct(stat_before.st_mode), stat_before.st_uid, stat_before.st_gid), \
                "the saved file's mode, owner or group changed"
    else:
        assert (result.code, result.stderr) == (REFUSED, f"Unable to write to {ini}")
        assert ini.read_bytes() == before
        assert attributes(ini) == attributes_before, "the file's attributes changed"
        after = os.stat(ini)
        assert (after.st_mode, after.st_uid, after.st_gid, after.st_mtime_ns) == \
            (stat_before.st_mode, stat_before.st_uid, stat_before.st_gid,
             stat_before.st_mtime_ns), "the refused file's mode, owner or time changed"
    assert sorted(p.name for p in folder.iterdir()) == [ini.name], "a temporary was left"
