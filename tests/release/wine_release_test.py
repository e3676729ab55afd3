"""The x86_64 Windows build, packed by the same install rules as the release
zip, unzipped into a fresh folder and started from there under Wine: its
window appears, a click opens a book through the shell (a recorder stands in
for the PDF reader), and closing it writes the settings file beside it."""

import subprocess
from pathlib import Path

import pytest

from toolkit.books import BOOKS
from toolkit.layout import CAPTION, CONTROLS, OPENS, centred_position, ini_position
from toolkit.waits import wait_for
from toolkit.windows import find_windows

PROJECT = Path(__file__).resolve().parents[2]


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


class Wine:
    """A Wine prefix of the test's own, associating .pdf files with the recorder."""

    def __init__(self, folder, recorder_exe, server):
        self.folder = folder
        self.prefix = folder / "prefix"
        self.server = server
        subprocess.run(["bash", str(PROJECT / "tests/wine/prepare-prefix.sh"), str(self.prefix),
                        str(recorder_exe)], check=True, stdout=subprocess.DEVNULL)
        self.env = dict(server.environment(), WINEPREFIX=str(self.prefix), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        # One server for the module; Wine's helpers kept off every pipe.
        self.run("wineserver", "-p")
        self.run("wine", "cmd", "/c", "exit")

    def run(self, *command):
        with open(self.folder / "wine.log", "ab") as log:
            subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                           stderr=log, check=False)

    def start(self, exe, cwd, env):
        log = open(self.folder / "program.log", "ab")
        return subprocess.Popen(["wine", exe.name], cwd=cwd, env=dict(self.env, **env),
                                stdin=subprocess.DEVNULL, stdout=log, stderr=log)

    def stop(self):
        self.run("wineserver", "-k")


@pytest.fixture(scope="module")
def wine(wine_recorder, display, module_scratch):
    session = Wine(module_scratch, wine_recorder, display)
    yield session
    session.stop()


def test_unzipped_it_opens_a_book_and_saves_beside_itself(display, user, wine, unzipped_win64,
                                                          module_scratch):
    exe = unzipped_win64 / "DivIrozovo.exe"
    assert sorted(p.name for p in unzipped_win64.iterdir()) == \
        sorted(["DivIrozovo.exe", *BOOKS, "README.txt"])
    shell_log = module_scratch / "shell.log"
    process = wine.start(exe, unzipped_win64, {"DIVIROZOVO_RECORDER_LOG": windows_path(shell_log)})
    try:
        window = wait_for(lambda: next(iter(find_windows(display, name=CAPTION)), None),
                          "the program's window under Wine")
        # The layout is scaled by the measured text height over 13 (12 under
        # Wine): a point inside the first button at either scale.
        button = CONTROLS["btnOpenZorpwell"]
        user.click(window, (button.x + button.width // 2) * 25 // 26,
                   (button.y + button.height // 2) * 25 // 26)
        wait_for(lambda: shell_log.exists() and shell_log.read_bytes().count(b"\n") >= 2,
                 "the shell's request in the recorder's log")
        folder = windows_path(unzipped_win64)
        assert shell_log.read_bytes().replace(b"\r", b"").decode().splitlines() == \
            [f'args "{folder}\\{OPENS["btnOpenZorpwell"]}"', f"cwd {folder}"]
        window.close()
        assert process.wait(timeout=120) == 0
    finally:
        if process.poll() is None:
            process.kill()
    assert (unzipped_win64 / "DivIrozovo.INI").read_bytes() == \
        ini_position(*centred_position((display.width, display.height)))
