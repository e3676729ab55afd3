"""A save killed at every step: the store's driver saves a position (Left,
then Top, on one object, as the program saves) under strace, which kills it
with SIGKILL on entry to one system call of the save, in turn: each open,
write, sync, change of owner, mode or attribute, truncation, rename and
unlink. After each kill the settings file is, byte for byte, the old file or
the new one with both keys, under every name it has; the next save then
succeeds and leaves no temporary behind."""

import os
import shutil
import subprocess

import pytest

from toolkit.store import DONE

# The system calls a save can change something with, or stop between.
STEPS = ["openat", "write", "pwrite64", "fsync", "fdatasync", "fchown", "fchmod", "fsetxattr",
         "fremovexattr", "fallocate", "ftruncate", "rename", "renameat", "renameat2", "unlink",
         "unlinkat", "flock"]

OLD = b"; kept\r\n[Metrics]\r\nLeft=319\r\nTop=289\r\n[Other]\r\nA=1\r\n"
NEW_POSITION = (1024, 2048)
NEW = b"; kept\r\n[Metrics]\r\nLeft=1024\r\nTop=2048\r\n[Other]\r\nA=1\r\n"


def ordinary(folder):
    (folder / "DivIrozovo.INI").write_bytes(OLD)
    return []


def hard_linked(folder):
    (folder / "DivIrozovo.INI").write_bytes(OLD)
    os.link(folder / "DivIrozovo.INI", folder / "backup.INI")
    return [folder / "backup.INI"]


def beside_a_stale_temporary(folder):
    (folder / "DivIrozovo.INI").write_bytes(OLD)
    (folder / "DivIrozovo.INI.tmpAb3xYz").write_bytes(b"[Metrics]\r\nLeft=1")
    return []


# name: makes the case in a folder, returns the file's other names
CASES = {
    "ordinary file": ordinary,
    "file with two names": hard_linked,
    "file beside a stale temporary": beside_a_stale_temporary,
}


def step_counts(strace, driver, ini, log):
    """How often the save calls each step, from a run that is not killed."""
    subprocess.run([strace, "-f", "-qq", "-o", str(log), "-e", "trace=" + ",".join(STEPS),
                    str(driver), "save", str(ini), *map(str, NEW_POSITION)],
                   check=True, stdin=subprocess.DEVNULL, timeout=60)
    counts = {}
    for line in log.read_text().splitlines():
        name = line.split(None, 1)[1].split("(", 1)[0] if " " in line else ""
        if name in STEPS:
            counts[name] = counts.get(name, 0) + 1
    return counts


@pytest.mark.parametrize("case", CASES)
def test_a_save_killed_at_any_step_leaves_the_old_file_or_the_new(case, scratch, ini_driver,
                                                                  store):
    strace = shutil.which("strace")
    if not strace:
        pytest.skip("strace is not installed (scripts/deps.sh store)")
    folder = scratch / "store"
    folder.mkdir()
    prepare = CASES[case]
    ini = folder / "DivIrozovo.INI"
    prepare(folder)
    counts = step_counts(strace, ini_driver, ini, scratch / "steps.log")
    assert ini.read_bytes() == NEW, "the save without a kill did not write the new position"
    assert counts.get("fsync"), f"the save never synced the file: {counts}"

    kills = 0
    for step, count in sorted(counts.items()):
        for when in range(1, count + 1):
            shutil.rmtree(folder)
            folder.mkdir()
            names = [ini, *prepare(folder)]
            run = subprocess.run(
                [strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + step,
                 "-e", f"inject={step}:signal=KILL:when={when}",
                 str(ini_driver), "save", str(ini), *map(str, NEW_POSITION)],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                timeout=60)
            where = f"killed at {step} #{when}"
            assert run.returncode != DONE, f"{where}: the save was not killed"
            kills += 1
            for name in names:
                data = name.read_bytes()
                assert data in (OLD, NEW), f"{where}: {name.name} is neither the old file " \
                    f"nor the new one: {data!r}"
            assert len({name.read_bytes() for name in names}) == 1, \
                f"{where}: the names show different files"

            # The next save finishes the job and leaves nothing beside.
            assert store.run("save", ini, *NEW_POSITION).code == DONE, f"{where}: next save"
            assert ini.read_bytes() == NEW, f"{where}: the next save did not write"
            left = sorted(p.name for p in folder.iterdir())
            assert left == sorted(n.name for n in names), f"{where}: {left} in the folder"
    print(f"{case}: killed at {kills} steps of the save ({counts})")
