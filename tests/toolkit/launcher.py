"""The launcher under test, in a scratch folder of its own.

The program keeps its settings file beside its executable (`<exe>.INI`), so
every case copies the built program into a fresh folder and reads or seeds
the file there as bytes. It runs with a private HOME, from a current folder
of the test's choosing, with the recorder first on PATH.
"""

import os
import shutil
import signal
import subprocess
import tempfile
from pathlib import Path

from . import processes
from .layout import CAPTION
from .waits import WAIT_LIMIT, wait_for
from .windows import find_windows

EXE_NAME = "DivIrozovo"

# Runs a command as an unprivileged user: root ignores permission bits.
AS_NOBODY = ("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups")


def nobody_prefix():
    return AS_NOBODY if os.getuid() == 0 else ()


class Launcher:
    """A copy of the program in its own folder (`dir`), its settings file
    `ini`, and the runs started from it."""

    def __init__(self, program, scratch, server=None, recorder=None, name=None, folder=None,
                 beside=(), in_place=False):
        """`beside` names files copied next to the executable (the modules it
        may load from there). `in_place` runs the program where it stands (an
        unpacked release folder) instead of a copy in a fresh folder (or in
        `folder`)."""
        self.scratch = Path(scratch)
        self.server = server
        self.recorder = recorder
        if in_place:
            self.exe = Path(program)
            self.dir = self.exe.parent
        else:
            if folder is None:
                self.dir = Path(tempfile.mkdtemp(prefix=(name or "app") + ".", dir=self.scratch))
                self.dir.chmod(0o755)
            else:
                self.dir = Path(folder)
            self.exe = self.dir / EXE_NAME
            shutil.copy2(program, self.exe)
            for path in beside:
                shutil.copy2(path, self.dir / Path(path).name)
        self.ini = Path(str(self.exe) + ".INI")
        self.runs = []

    def start(self, cwd=None, env=None, unset=(), path=None, prefix=(), recorder=True,
              command=None):
        """Starts the program in the background; returns its Run.

        `env` adds variables, `unset` removes some, `path` replaces PATH (the
        recorder still goes first unless `recorder` is False), `prefix` runs
        the program through a command (setpriv, timeout), and `command`
        starts another command in the program's place (the dynamic loader
        with a relative path, a start script)."""
        cwd = Path(cwd) if cwd is not None else self.scratch / "cwd"
        cwd.mkdir(parents=True, exist_ok=True)
        home = self.scratch / "home"
        home.mkdir(exist_ok=True)
        full_env = self.server.environment() if self.server else dict(os.environ)
        full_env.pop("XCOMPOSEFILE", None)
        full_env["HOME"] = str(home)
        if path is not None:
            full_env["PATH"] = path
        if recorder and self.recorder is not None:
            full_env["PATH"] = self.recorder.path_with(full_env.get("PATH"))
        full_env.update(env or {})
        for name in unset:
            full_env.pop(name, None)
        args = [*prefix, *(command if command is not None else [str(self.exe)])]
        run = Run(self, args, cwd, full_env, len(self.runs))
        self.runs.append(run)
        return run

    def run_to_end(self, **kwargs):
        """Runs the program (no display expected) to its end: (exit code, stderr)."""
        run = self.start(**kwargs)
        return run.wait_exit(), run.stderr()

    def files(self):
        """The names in the program's folder, sorted."""
        return sorted(os.listdir(self.dir))

    def ini_bytes(self):
        return self.ini.read_bytes()

    def write_ini(self, data):
        self.ini.write_bytes(data)

    def stop(self):
        for run in self.runs:
            run.kill()

    def other_files(self):
        """The names in the program's folder other than the program and its
        settings file (a temporary file left behind)."""
        return [n for n in self.files() if n not in (EXE_NAME, self.ini.name)]

    def report(self):
        """The stderr of each run, for a failing test's output."""
        for run in self.runs:
            text = run.stderr()
            if text.strip():
                print(f"--- stderr of run {run.index} ({run.args[-1]}):\n{text[-2000:]}")


def _as_from_a_terminal():
    # A program started from a terminal does not find SIGINT ignored on
    # entry, whatever the test runner ignores.
    signal.signal(signal.SIGINT, signal.SIG_DFL)


class Run:
    """One running (or ended) program."""

    def __init__(self, launcher, args, cwd, env, index):
        self.launcher = launcher
        self.server = launcher.server
        self.args = args
        self.index = index
        self.err_path = launcher.scratch / f"app-{index}.err"
        self.out_path = launcher.scratch / f"app-{index}.out"
        with open(self.err_path, "wb") as err, open(self.out_path, "wb") as out:
            self.process = subprocess.Popen(args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                            stdout=out, stderr=err, preexec_fn=_as_from_a_terminal)
        self.pid = self.process.pid

    def alive(self):
        return self.process.poll() is None and processes.alive(self.pid)

    def stderr(self):
        try:
            return self.err_path.read_text(errors="replace")
        except OSError:
            return ""

    def stdout(self):
        try:
            return self.out_path.read_text(errors="replace")
        except OSError:
            return ""

    def windows(self, name=CAPTION):
        """The viewable, framed windows of this run titled `name`."""
        return [w for w in find_windows(self.server, name=name)
                if w.pid() in (None, self.pid) and self._framed(w)]

    def _framed(self, window):
        # Under a window manager that publishes extents, the window is ready
        # once they are there: the frame is built and the place chosen.
        if self.server.wm_publishes("_NET_FRAME_EXTENTS"):
            return window.frame_extents() is not None
        return True

    def window(self, name=CAPTION, known=()):
        """Waits for a window named `name` (the main window by default), not
        among `known`, mapped and framed; returns it."""
        def found():
            for window in self.windows(name):
                if window not in known:
                    return window
            if name == CAPTION and not self.alive():
                raise AssertionError(f"the program ended ({self.process.poll()}) before its "
                                     f"window appeared; stderr: {self.stderr()[-1000:]}")
            return None
        return wait_for(found, f"a window named {name!r}")

    def wait_no_window(self, name):
        wait_for(lambda: not find_windows(self.server, name=name), f"no window named {name!r}")

    def send(self, sig):
        self.process.send_signal(sig)

    def ended(self):
        return self.process.poll() is not None

    def wait_exit(self, timeout=None, what=""):
        """Waits for the program to end; returns its exit code."""
        limit = WAIT_LIMIT if timeout is None else timeout
        try:
            return self.process.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not exit within {limit:g}s"
                                 + (f" ({what})" if what else "") + "; " + self._explain_running()) from None

    def _explain_running(self):
        """What a program that should have ended is doing: its windows,
        whether it still answers, its process state and, with gdb, its stack."""
        parts = [f"process state {processes.state(self.pid)!r}"]
        windows = [w for w in find_windows(self.server) if w.pid() == self.pid]
        parts.append(f"windows {windows}")
        for window in windows:
            try:
                window.ping(timeout=5)
                parts.append(f"{window!r} answers a ping")
            except Exception as failure:  # noqa: BLE001 - described, not handled
                parts.append(f"{window!r} does not answer a ping ({failure})")
        if shutil.which("gdb"):
            stack = subprocess.run(["gdb", "-batch", "-p", str(self.pid), "-ex", "bt"],
                                   capture_output=True, text=True, timeout=60)
            parts.append("stack:\n" + "\n".join(line for line in stack.stdout.splitlines()
                                                  if line.startswith("#")))
        parts.append(f"stderr: {self.stderr()[-1000:]}")
        return "; ".join(parts)

    def expect_exit_zero(self, what=""):
        code = self.wait_exit(what=what)
        assert code == 0, f"the program exited with {code}" + (f" ({what})" if what else "") + \
            f", expected 0; stderr: {self.stderr()[-1000:]}"

    def children(self):
        return processes.children(self.pid)

    def wait_children_reaped(self, what):
        """The program's child processes all end and are reaped."""
        wait_for(lambda: not self.children(), f"the program's children to be reaped ({what})",
                 explain=lambda: f"children (pid, state; Z = zombie): {self.children()}")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
