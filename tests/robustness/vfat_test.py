"""The settings file on a real FAT file system (the kernel's vfat), mounted
as desktops mount USB sticks. The host's kernel may have no vfat driver, so
the rows run inside Debian's user-mode Linux: its kernel, booted on the host's own
folders (hostfs), loads vfat, mounts an image as its second disk with each
row's options, and runs the store's driver there as the row's user. Then the
program itself on a stick mounted with "showexec": it cannot be run, and
"sh start.sh" starts it, under its own name.

Each save row: the store's driver saves a position (Left, then Top, as the
program saves); saved means the new bytes and nothing else in the folder,
refused means the user's message and the file's bytes and mode unchanged."""

import glob
import os
import shlex
import shutil
import subprocess
from pathlib import Path

import pytest

from toolkit import packages

OLD = b"[Metrics]\r\nLeft=1\r\nTop=2\r\n"
NEW = b"[Metrics]\r\nLeft=-5\r\nTop=7\r\n"
PROJECT = Path(__file__).resolve().parents[2]
START_SCRIPT = PROJECT / "packaging" / "linux" / "start.sh"

# How a desktop's automounter mounts a FAT stick for user 1000.
DESKTOP = "uid=1000,gid=1000,fmask=0022,dmask=0022,shortname=mixed,utf8=1,flush,showexec"
EVERYONE = "uid=1000,gid=1000,umask=000"

# what | mount options | shell run as root in the row's folder $F before
# the save | the user who saves | saved
ROWS = [
    ("everyone may write, another user saves", EVERYONE, "", 1001, True),
    ("everyone may write, another user makes the file", EVERYONE, "rm \"$F/DivIrozovo.INI\"",
     1001, True),
    ("as desktops mount it, its user saves", DESKTOP, "", 1000, True),
    ("as desktops mount it, another user may not write", DESKTOP, "", 1001, False),
    ("the read-only attribute, its user saves", DESKTOP, "chmod a-w \"$F/DivIrozovo.INI\"", 1000,
     False),
]


def as_user(uid):
    return f"setpriv --reuid={uid} --regid={uid} --clear-groups"


def row_script(index, options, prepare, uid, driver, work):
    folder = work / "mnt" / f"row{index}"
    out = work / f"row{index}"
    return f"""
mount -t vfat -o {options} /dev/ubdb {work}/mnt
F={shlex.quote(str(folder))}
mkdir -p "$F"
printf '[Metrics]\\r\\nLeft=1\\r\\nTop=2\\r\\n' > "$F/DivIrozovo.INI"
{prepare}
stat -c %a "$F/DivIrozovo.INI" > {out}.mode-before 2>/dev/null
{as_user(uid)} {shlex.quote(str(driver))} save "$F/DivIrozovo.INI" -5 7 2> {out}.stderr
echo $? > {out}.code
cp "$F/DivIrozovo.INI" {out}.after 2>/dev/null
stat -c %a "$F/DivIrozovo.INI" > {out}.mode-after 2>/dev/null
ls -A "$F" > {out}.names
umount {work}/mnt
"""


def program_script(program, work):
    folder = work / "mnt" / "release"
    out = work / "program"
    return f"""
mount -t vfat -o {DESKTOP} /dev/ubdb {work}/mnt
F={shlex.quote(str(folder))}
mkdir -p "$F"
cp {shlex.quote(str(program))} "$F/DivIrozovo"
cp {shlex.quote(str(START_SCRIPT))} "$F/start.sh"
stat -c %a "$F/DivIrozovo" > {out}.mode
cd /
{as_user(1000)} env -u DISPLAY "$F/DivIrozovo" 2> {out}.direct
echo $? >> {out}.direct
cd /
{as_user(1000)} env -u DISPLAY sh "$F/start.sh" 2> {out}.script
echo $? >> {out}.script
umount {work}/mnt
"""


@pytest.fixture(scope="module")
def uml_run(module_scratch, ini_driver, program):
    """Boots user-mode Linux once for the module, runs every row and the
    program's start in it, and gives the folder of their results."""
    uml = shutil.which("linux.uml")
    modules = sorted(glob.glob("/usr/lib/uml/modules/*/kernel/fs"))
    if not uml or not modules:
        pytest.skip(f"user-mode Linux: {packages.missing('user-mode-linux', 'store')}")
    if os.getuid() != 0:
        # Root of a user namespace would not do: the host's folders would
        # show user-mode Linux its files under other owners.
        pytest.skip("the rows run as root inside user-mode Linux, on the host's folders: "
                    "they need root")
    for tool in ("mkfs.vfat", "setpriv"):
        if not shutil.which(tool):
            pytest.skip(f"{tool} is not installed (scripts/deps.sh store)")
    driver = ini_driver
    work = module_scratch / "uml"
    (work / "mnt").mkdir(parents=True)
    image = work / "stick.img"
    with open(image, "wb") as f:
        f.truncate(32 << 20)
    subprocess.run(["mkfs.vfat", str(image)], check=True, capture_output=True)
    fs = modules[-1]
    load = "\n".join(f"insmod {fs}/{m}.ko" for m in
                     ("fat/fat", "fat/vfat", "nls/nls_cp437", "nls/nls_iso8859-1", "nls/nls_utf8"))
    rows = "".join(row_script(i, r[1], r[2], r[3], driver, work) for i, r in enumerate(ROWS))
    init = work / "init.sh"
    init.write_text(f"""#!/bin/sh
mount -t proc proc /proc
{load}
{rows}
{program_script(program, work)}
touch {work}/done
echo o > /proc/sysrq-trigger
sleep 60
""")
    init.chmod(0o755)
    log = work / "uml.log"
    with open(log, "wb") as out:
        subprocess.run([uml, "mem=256M", "rootfstype=hostfs", "rw", f"ubd1={image}",
                        f"init={init}", "con=null", "con0=null,fd:1"],
                       stdin=subprocess.DEVNULL, stdout=out, stderr=out, timeout=240)
    assert (work / "done").exists(), f"user-mode Linux did not run the rows: " \
        f"{log.read_text(errors='replace')[-2000:]}"
    return work


@pytest.mark.parametrize("index", range(len(ROWS)), ids=[r[0] for r in ROWS])
def test_saved_or_refused_on_vfat(uml_run, index):
    what, _, _, uid, saved = ROWS[index]
    out = uml_run / f"row{index}"
    code = int((out.with_suffix(".code")).read_text())
    stderr = out.with_suffix(".stderr").read_text().strip()
    after = out.with_suffix(".after").read_bytes()
    names = out.with_suffix(".names").read_text().split()
    if saved:
        assert code == 0, f"refused: {stderr}"
        assert after == NEW
    else:
        assert code == 3 and stderr.startswith("Unable to write to "), (code, stderr)
        assert after == OLD
        assert out.with_suffix(".mode-after").read_text() == \
            out.with_suffix(".mode-before").read_text(), "the file's mode changed"
    assert names == ["DivIrozovo.INI"], f"a temporary was left: {names}"


def test_on_a_showexec_stick_sh_start_sh_starts_the_program_under_its_own_name(uml_run):
    out = uml_run / "program"
    assert out.with_suffix(".mode").read_text().strip() == "644", "the stick showed an x bit"
    direct = out.with_suffix(".direct").read_text()
    assert "Permission denied" in direct, f"the program could be run: {direct!r}"
    # No display in there: the program says so, under the title of its own
    # name, and ends.
    script = out.with_suffix(".script").read_text()
    assert script.startswith("Divirozovo: cannot open the display"), script
