"""Orca, the screen reader, as a test client: run headless on a private
session bus, what it says read back from its debug file.

Orca runs in a PID namespace of its own (`unshare --pid --fork --mount-proc`,
as an ordinary user inside a user namespace where it keeps its uid), so that it sees no other Orca on the machine (an Orca that finds one
of its user's gives way) and everything it starts ends with it: ending the
`unshare` that the test started kills the namespace. Its home, runtime and
settings folders are the test's own, its desktop settings in memory. Speech
goes through speech-dispatcher and espeak-ng to an ALSA default device that
writes to a file (without a sound server, speech-dispatcher's default output
would hang Orca after a few utterances); braille is off. What Orca speaks is
each "SPEECH OUTPUT:" record of its debug file.

Orca's debug file is a terminal (the far end of a pseudo-terminal): Python
writes a file that is a terminal line by line, where a plain file would be
written in blocks of several kilobytes, long after the event. A thread of the
test copies every line into `orca-debug.txt` of the test's folder as it comes.
"""

import os
import re
import subprocess
import threading
import tty
from pathlib import Path

from .processes import end_group, user_namespace
from .waits import WAIT_LIMIT, wait_for
from .xserver import require

# A record of the debug file: a time, then the text; a line break in the text
# goes on in a line indented by 18 blanks.
_RECORD = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ")
_GOES_ON = " " * 18
# A record of speech: SPEECH OUTPUT: 'text', then the voice it is spoken in
# (a dict, or a list of them) when Orca names one; the text is as spoken, not
# quoted.
_SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?(?:\{.*\}|\[.*\])?$", re.DOTALL)

# speech-dispatcher: espeak-ng through ALSA only.
_SPEECHD_CONF = """AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "en"
LogLevel 3
LogDir "{logs}"
"""

# ALSA's default device: raw samples into a file.
_ASOUNDRC = """pcm.!default {{
    type file
    slave.pcm "null"
    file "{sound}"
    format "raw"
}}
pcm.null {{
    type null
}}
"""


def require_orca():
    require("orca", "unshare", "speech-dispatcher", "espeak-ng")


class Orca:
    """One Orca, started on `bus` (a `toolkit.accessibility.SessionBus`)."""

    def __init__(self, folder, bus):
        namespace = user_namespace(as_root=False)
        self.folder = Path(folder)
        self.home = self.folder / "orca-home"
        self.prefs = self.home / "orca-prefs"
        self.runtime = self.home / "runtime"
        config = self.home / ".config"
        for path in (self.prefs, self.runtime, config / "speech-dispatcher", self.home / "logs"):
            path.mkdir(parents=True, exist_ok=True)
        self.runtime.chmod(0o700)
        self.sound = self.home / "sound.raw"
        (config / "speech-dispatcher" / "speechd.conf").write_text(
            _SPEECHD_CONF.format(logs=self.home / "logs"))
        (self.home / ".asoundrc").write_text(_ASOUNDRC.format(sound=self.sound))
        self.debug_file = self.folder / "orca-debug.txt"
        self._debug = _DebugTerminal(self.debug_file)
        env = bus.environment()
        env.update({
            "HOME": str(self.home),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "XDG_CONFIG_HOME": str(config),
            "XDG_DATA_HOME": str(self.home / ".local" / "share"),
            "XDG_CACHE_HOME": str(self.home / ".cache"),
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "1",  # Orca's own windows stay off the bus
            "LANG": "C.UTF-8",
        })
        for name in ("SPEECHD_ADDRESS", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        self.log = open(self.folder / "orca.log", "wb")
        # The namespace's own /proc is mounted over /proc, which unshare first
        # makes private to the namespace; the root's propagation is left as it
        # is, since in a chroot the root is often no mount point to change.
        if not os.path.ismount("/proc"):
            raise RuntimeError("/proc is not mounted: Orca's PID namespace needs it")
        self.process = subprocess.Popen(
            ["unshare", *namespace, "--pid", "--fork", "--mount-proc", "--propagation", "unchanged",
             "--kill-child",
             "orca", "-u", str(self.prefs), "--debug", f"--debug-file={self._debug.path}",
             "-d", "braille"],
            env=env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
            start_new_session=True)
        self._read = 0  # how many debug lines `said` has handed out
        wait_for(lambda: self._ready(), "Orca to start and listen to keys",
                 explain=lambda: self._tail())

    def _ready(self):
        if self.process.poll() is not None:
            raise AssertionError(f"Orca ended ({self.process.returncode}): {self._tail()}")
        return any("EVENT MANAGER: Activated" in line for line in self.lines())

    def _tail(self):
        self.log.flush()
        text = (self.folder / "orca.log").read_text(errors="replace")[-800:]
        return f"{text}\ndebug file: {''.join(self.lines()[-15:])[-1500:]}"

    def lines(self):
        """The debug file's whole lines so far."""
        return self._debug.lines()

    def speech(self, lines=None):
        """Every utterance in `lines` (the whole file by default), in order."""
        said = []
        for record in _records(self.lines() if lines is None else lines):
            found = _SPEECH.match(record)
            if found:
                said.append(found.group(1))
        return said

    def mark(self):
        """A place in the debug file: what Orca writes from now on comes after it."""
        return len(self.lines())

    def said_since(self, mark):
        return self.speech(self.lines()[mark:])

    def wait_said(self, condition, what, since=0):
        """Waits until the utterances since `since` satisfy `condition(list)`;
        returns them."""
        return wait_for(lambda: (lambda s: s if condition(s) else None)(self.said_since(since)),
                        f"Orca to say {what}",
                        explain=lambda: f"Orca said {self.said_since(since)}")

    def stop(self):
        """Ends Orca and all it started (its namespace)."""
        if self.process.poll() is None:
            end_group(self.process)
        self._debug.close()
        self.log.close()


def _records(lines):
    """The debug file's records in `lines`, each without its time, its
    continuation lines joined back."""
    records = []
    for line in lines:
        line = line.rstrip("\n")
        start = _RECORD.match(line)
        if start:
            records.append(line[start.end():])
        elif records and line.startswith(_GOES_ON):
            records[-1] += "\n" + line[len(_GOES_ON):]
        elif line:
            records.append(line)
    return records


class _DebugTerminal:
    """A pseudo-terminal for Orca to write its debug file to (`path`, the
    far end), its lines kept and copied into `copy`."""

    def __init__(self, copy):
        self._main, far = os.openpty()
        tty.setraw(far)  # the text as written, no CR added
        self.path = os.ttyname(far)
        self._far = far  # held open, so that the terminal lasts while Orca reopens it
        self._lines = []
        self._lock = threading.Lock()
        self._copy = open(copy, "wb")
        self._thread = threading.Thread(target=self._pump, daemon=True)
        self._thread.start()

    def _pump(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._main, 65536)
            except OSError:
                break
            if not chunk:
                break
            self._copy.write(chunk)
            self._copy.flush()
            pending += chunk
            *whole, pending = pending.split(b"\n")
            with self._lock:
                self._lines.extend(line.decode(errors="replace") + "\n" for line in whole)

    def lines(self):
        with self._lock:
            return list(self._lines)

    def close(self):
        os.close(self._far)
        os.close(self._main)
        self._thread.join(timeout=WAIT_LIMIT)
        self._copy.close()
