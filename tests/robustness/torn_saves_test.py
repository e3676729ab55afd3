"""Saves that cannot tear: a writer saves the position over and over (Left
then Top, alternating 1/1 and 2/2) into a large settings file and is killed
with SIGKILL at random moments. After every kill the file must be, byte for
byte, the complete result of one of the saves (never a part of one), read
back as that position, and at most the one temporary file being written at
the kill may lie beside it: the next writer removes it."""

# ctest timeout: 600

import os
import random
import time

from toolkit.waits import wait_for

KILLS = int(os.environ.get("KILLS", "300"))


def states():
    """The four files a save can leave: the position first, then a large
    section (about 1.5 MB) so that each save takes a while and kills land
    inside saves; each value is replaced in place, every other byte stays."""
    padding = b"".join(b"Line%05d=the quick brown fox jumps over the lazy dog %05d\r\n" % (i, i)
                       for i in range(20000))

    def state(left, top):
        return b"[Metrics]\r\nLeft=%d\r\nTop=%d\r\n[Padding]\r\n" % (left, top) + padding
    return {(left, top): state(left, top) for left in (1, 2) for top in (1, 2)}


def test_killed_saves_leave_one_whole_save(scratch, store):
    files = states()
    folder = scratch / "store"
    folder.mkdir()
    ini = folder / "DivIrozovo.INI"
    ini.write_bytes(files[(1, 1)])
    ready = scratch / "ready"
    leftovers = changes = 0
    previous = (1, 1)
    seen = set()
    for kill in range(1, KILLS + 1):
        ready.unlink(missing_ok=True)
        writer = store.start_alternating(ini, ready)
        try:
            wait_for(ready.exists, f"the writer to start (kill {kill})")
            # A random moment inside the saves.
            time.sleep(random.randrange(60) / 1000)
        finally:
            writer.kill()
            _, err = writer.communicate()
        assert writer.returncode == -9, \
            f"kill {kill}: the writer ended by itself ({writer.returncode}): {err!r}"

        assert ini.exists(), f"kill {kill}: the settings file is gone ({os.listdir(folder)})"
        data = ini.read_bytes()
        state = next((s for s, content in files.items() if content == data), None)
        assert state is not None, f"kill {kill}: the settings file ({len(data)} bytes) is not " \
            f"the complete result of any save; it starts {data[:60]!r}"
        assert store.position(ini) == state, f"kill {kill}: the store reads another position"
        seen.add(state)
        changes += state != previous
        previous = state

        others = [n for n in os.listdir(folder) if n != ini.name]
        assert len(others) <= 1, f"kill {kill}: {others} lie beside the settings file"
        # Clean-up cannot run on SIGKILL; the next save removes what is left.
        leftovers += bool(others)
    print(f"states seen: {sorted(seen)}; the file changed between kills {changes} times; "
          f"a temporary file was left by {leftovers} of {KILLS} kills")
