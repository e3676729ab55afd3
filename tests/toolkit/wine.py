"""The Windows build under Wine: a copy of the prepared prefix per test, its
own wineserver, the program in a folder of its own beside the two books, the
recorder that the prefix opens .pdf files and mailto links with, and the
probe that reads the program's windows from inside Wine.

The prefix template is made once by tests/wine/prepare-prefix.sh (the CTest
fixture wine.prefix); the probe and the recorder are built from
tests/wine/probe.cpp and tests/wine/recorder.cpp.
"""

import os
import re
import shutil
import subprocess
from collections import namedtuple
from pathlib import Path

from .books import BOOKS
from .launcher import AS_NOBODY
from .layout import CAPTION
from .recorder import Request
from .waits import WAIT_LIMIT, NotYet, wait_for
from .windows import find_windows

NOBODY = 65534
ProbeControl = namedtuple("ProbeControl", "kind id x y width height tabstop text")


def windows_path(path):
    """The path as Wine's drive Z: shows it."""
    return "Z:" + str(path).replace("/", "\\")


class ProbeView:
    """The probe's view of a top-level window ("probe window CAPTION"): its
    title and its owner's, the outer rectangle and client area in screen
    coordinates, the frame's styles, the state flags, and each control in
    client coordinates."""

    _CONTROL = re.compile(r"control (\S+) id=(-?\d+) at=(-?\d+),(-?\d+) size=(\d+)x(\d+) "
                          r"tabstop=(\d) text=(.*)")

    def __init__(self, text):
        self.text = text
        self.rect = self.client = self.title = self.owner = None
        self.flags = {}
        self.controls = []
        for line in text.splitlines():
            if line.startswith("title="):
                self.title = line[len("title="):]
            elif line.startswith("owner="):
                self.owner = line[len("owner="):]
            elif line.startswith("rect "):
                self.rect = tuple(map(int, line.split()[1:]))
            elif line.startswith("client "):
                self.client = tuple(map(int, line.split()[1:]))
            elif line.startswith("control "):
                m = self._CONTROL.fullmatch(line)
                kind, cid, x, y, w, h, tab, text_ = m.groups()
                self.controls.append(ProbeControl(kind, int(cid), int(x), int(y), int(w), int(h),
                                                  int(tab), text_))
            elif "=" in line:
                self.flags.update(dict(f.split("=", 1) for f in line.split()))
        self.flags = {k: int(v) for k, v in self.flags.items()}

    def control(self, text):
        for control in self.controls:
            if control.text == text:
                return control
        raise AssertionError(f"no control {text!r} in {self.text}")

    def __repr__(self):
        return self.text


class Wine:
    """One test's Wine: `prefix` (a copy of the template), its server, and
    the program in `app` (a folder named `app_folder`) with the books beside
    it. With `unprivileged`, Wine runs as an unprivileged user (root ignores
    permission bits, and Wine keeps a file's read-only attribute in them)."""

    def __init__(self, folder, template, program, probe, server, unprivileged=False,
                 app_folder="app"):
        self.folder = Path(folder)
        self.server = server
        self.app = self.folder / app_folder
        self.app.mkdir(parents=True)
        self.prefix = self.folder / "prefix"
        self.as_user = ()
        self.log = self.folder / "wine.log"
        self.shell_log = self.folder / "shell.log"
        self.probe_exe = self.folder / "probe.exe"
        shutil.copy2(probe, self.probe_exe)
        self.unprivileged = unprivileged and os.getuid() == 0
        if self.unprivileged:
            shutil.copytree(template, self.prefix, symlinks=True)
            home = self.folder / "home"
            home.mkdir()
            self.as_user = (*AS_NOBODY, "env", "-u", "TMPDIR", f"HOME={home}")
        else:
            # Hard links for the read-only bulk; own copies of what Wine rewrites.
            shutil.copytree(template, self.prefix, symlinks=True, copy_function=os.link)
            for path in self.prefix.rglob("*"):
                if path.is_file() and not path.is_symlink() and path.suffix in (".reg", ".ini"):
                    data = path.read_bytes()
                    path.unlink()
                    path.write_bytes(data)
        # Names the template's server folder; each copy gets a server of its own.
        (self.prefix / "wineserver").unlink(missing_ok=True)
        shutil.copy2(program, self.app / "DivIrozovo.exe")
        for book in BOOKS:
            (self.app / book).write_bytes(b"%PDF-1.4\n% " + book.encode() + b"\n")
        self.ini = self.app / "DivIrozovo.INI"
        self.env = server.environment()
        self.env.update(WINEPREFIX=str(self.prefix), WINEDLLOVERRIDES="mscoree,mshtml=",
                        WINEDEBUG="-all", DIVIROZOVO_RECORDER_LOG=windows_path(self.shell_log))
        if self.unprivileged:
            self.chown()
        self.runs = []
        self.start_server()

    def chown(self):
        """Gives the case's files to the unprivileged user."""
        for path in [self.folder, *self.folder.rglob("*")]:
            os.lchown(path, NOBODY, NOBODY)

    @property
    def app_windows_path(self):
        return windows_path(self.app)

    def run(self, *command, cwd=None, check=False):
        """Runs a Wine command (wine reg, wineboot) to its end, its output in the log."""
        with open(self.log, "ab") as log:
            result = subprocess.run([*self.as_user, *command], cwd=cwd or self.app, env=self.env,
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                    timeout=WAIT_LIMIT * 2)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(command)} failed ({result.returncode})")
        return result.returncode

    def start_server(self):
        """The prefix's server for the whole test, and Wine's helper
        processes, started with their output kept off every pipe."""
        self.run("wineserver", "-p")
        self.run("wine", "cmd", "/c", "exit")

    def stop_server(self):
        self.run("wineserver", "-k")

    def start(self, *arguments):
        """Starts the program from its folder, as "wine DivIrozovo.exe" or with
        the given Wine arguments; returns the Popen of wine."""
        arguments = arguments or ("DivIrozovo.exe",)
        with open(self.folder / "program.log", "ab") as log:
            process = subprocess.Popen([*self.as_user, "wine", *arguments], cwd=self.app,
                                       env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=log)
        self.runs.append(process)
        return process

    def expect_exit_zero(self, process, what=""):
        try:
            code = process.wait(timeout=WAIT_LIMIT)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not exit within {WAIT_LIMIT:g}s ({what})") \
                from None
        assert code == 0, f"the program exited with {code} ({what})"

    def probe(self, *args):
        """The probe's output (CR dropped), "" when it finds no such window."""
        result = subprocess.run([*self.as_user, "wine", str(self.probe_exe), *map(str, args)],
                                cwd=self.app, env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                timeout=WAIT_LIMIT)
        return result.stdout.decode("utf-8", "replace").replace("\r", "")

    def view(self, caption=CAPTION):
        return ProbeView(self.probe("window", caption))

    def focus(self, caption=CAPTION):
        """The text of the control that has the keyboard focus in that window."""
        return self.probe("focus", caption).strip("\n")

    def wait_view(self, check, what, caption=CAPTION):
        """Asks the probe until `check(view)` is true; returns that view."""
        def passes():
            view = self.view(caption)
            if not check(view):
                raise NotYet(f"the probe sees {view.text!r}")
            return view
        return wait_for(passes, what, poll=0.1)

    def wait_focus(self, text, caption=CAPTION):
        wait_for(lambda: self.focus(caption) == text, f"the focus on {text!r} in {caption!r}",
                 poll=0.1, explain=lambda: f"it is on {self.focus(caption)!r}")

    def window(self, name=CAPTION, viewable=True):
        """The X window (the Win32 client area) of the window named exactly
        `name`; unless `viewable` is False it must be mapped."""
        return wait_for(lambda: next(iter(find_windows(self.server, name=name,
                                                       viewable=viewable)), None),
                        f"a window named {name!r}")

    def wait_gone(self, name):
        wait_for(lambda: not find_windows(self.server, name=name), f"no window named {name!r}")

    def requests(self):
        """What the recorder was asked to open: one Request per start (its
        arguments as the command line holds them, and its folder)."""
        try:
            lines = self.shell_log.read_bytes().decode("utf-8", "replace").replace("\r", "")
        except FileNotFoundError:
            return []
        lines = lines.splitlines()
        return [Request(None, a[len("args "):], c[len("cwd "):], None, None)
                for a, c in zip(lines[0::2], lines[1::2])]

    def wait_requests(self, n, what):
        wait_for(lambda: len(self.requests()) >= n, f"{n} requests ({what})",
                 explain=lambda: f"the recorder saw {self.requests()}")
        return self.requests()

    def stop(self):
        for process in self.runs:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.stop_server()
