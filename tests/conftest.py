"""Fixtures of the real-program tests (Linux build under Xvfb; Windows build
under Wine). The parts live in `toolkit/`; its README tells how they fit.

Options (each also read from the environment variable named after it):
  --program       the built launcher           (DIVIROZOVO_PROGRAM)
  --ini-driver    the settings store's driver  (DIVIROZOVO_INI_DRIVER)
  --wm            the window manager to run under, "none" for none
                  (DIVIROZOVO_WM, default openbox)
  --refuse-pipes  a library that, preloaded, refuses every pipe the program
                  asks for (DIVIROZOVO_REFUSE_PIPES)
  --wine-template the prepared Wine prefix (DIVIROZOVO_WINE_TEMPLATE)
  --wine-probe    the probe built for Windows (DIVIROZOVO_WINE_PROBE)
"""

import os
import shutil
import tempfile
from pathlib import Path

import pytest

from toolkit.accessibility import MODULE_NAME, Reader, SessionBus, require_accessibility
from toolkit.clipboard import Clipboard
from toolkit.keyboard_mouse import Input
from toolkit.launcher import Launcher
from toolkit.layout import ERROR_TITLE
from toolkit.options import SUITES, add_options, given_path, option, path_fixture
from toolkit.recorder import Recorder
from toolkit.store import Store
from toolkit.wine import Wine
from toolkit.wm import WindowManager
from toolkit.xserver import XServer, require

# pytest exits with this when every test was skipped; CTest reports the
# test as skipped (SKIP_RETURN_CODE) instead of passed.
ALL_SKIPPED = 77


def pytest_addoption(parser):
    add_options(parser, SUITES)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    setattr(item, "failed_" + report.when, report.failed)


def pytest_runtest_logreport(report):
    """Adds a line "module: reason" for every skipped case to the file named
    by DIVIROZOVO_SKIP_LOG, where scripts/test.sh gathers them for its
    summary (the cases of a module skipped for one reason are one line
    there)."""
    log = os.environ.get("DIVIROZOVO_SKIP_LOG")
    if not log or not report.skipped or hasattr(report, "wasxfail"):
        return
    longrepr = report.longrepr
    reason = longrepr[2] if isinstance(longrepr, tuple) else str(longrepr)
    reason = reason.removeprefix("Skipped: ").replace("\n", " ")
    with open(log, "a") as file:
        file.write(f"{report.nodeid.split('::')[0]}: {reason}\n")


def pytest_sessionfinish(session, exitstatus):
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    if reporter is None or exitstatus != 0:
        return
    stats = reporter.stats
    if stats.get("skipped") and not any(stats.get(k) for k in ("passed", "failed", "error")):
        session.exitstatus = ALL_SKIPPED


def _failed(request):
    node = request.node
    return any(getattr(node, "failed_" + when, False) for when in ("setup", "call"))


def _make_scratch(name):
    folder = Path(tempfile.mkdtemp(prefix=f"divirozovo-{name}."))
    # Reachable by the unprivileged user of the permission cases.
    folder.chmod(0o755)
    return folder


def _remove_scratch(folder, keep):
    if keep and os.environ.get("KEEP_WORK"):
        print(f"kept {folder}")
        return
    for path in [folder, *folder.rglob("*")]:
        try:
            if path.is_dir() and not path.is_symlink():
                path.chmod(0o755)
        except OSError:
            pass
    shutil.rmtree(folder, ignore_errors=True)


# --- paths -------------------------------------------------------------------

program = path_fixture("program", doc="The built launcher.")

ini_driver = path_fixture("ini_driver", doc="""The command-line front end of the settings store
    (reads and writes through the program's own TIniFile).""")

refuse_pipes = path_fixture("refuse_pipes", doc="""A library that, in LD_PRELOAD, makes every
    pipe the program asks for fail as when it has run out of file descriptors.""")


@pytest.fixture
def scratch(request):
    """A fresh folder for one test, removed afterwards (kept after a failure
    when KEEP_WORK is set)."""
    folder = _make_scratch(request.node.name[:40].replace("/", "_"))
    yield folder
    _remove_scratch(folder, _failed(request))


@pytest.fixture(scope="module")
def module_scratch(request):
    folder = _make_scratch(request.module.__name__)
    yield folder
    _remove_scratch(folder, False)


# --- the display ---------------------------------------------------------------

@pytest.fixture(scope="module")
def xserver(request, module_scratch):
    """A private Xvfb for the module: 1024x768 unless parametrised
    indirectly with {"size": (w, h), "dpi": n}."""
    require("Xvfb", "xdotool", "xclip")
    params = getattr(request, "param", None) or {}
    server = XServer(module_scratch, size=params.get("size", (1024, 768)), dpi=params.get("dpi"))
    yield server
    server.stop()


@pytest.fixture
def new_display(request, scratch, wm_name):
    """A factory for X servers of the test's own (one it kills, a second
    screen): `new_display(size=..., dpi=..., wm=...)` starts one with the
    window manager (`wm_name` unless told); all are ended after the test."""
    require("Xvfb", "xdotool", "xclip")
    started = []

    def start(size=(1024, 768), dpi=None, wm=None):
        folder = scratch / f"display-{len(started)}"
        folder.mkdir()
        server = XServer(folder, size=size, dpi=dpi)
        started.append((server, None))
        manager = WindowManager(server, wm or wm_name, folder)
        started[-1] = (server, manager)
        return server
    yield start
    for server, manager in reversed(started):
        if manager:
            manager.stop()
        server.stop()


@pytest.fixture(scope="module")
def wm_name(request):
    """The window manager's name: --wm, else openbox. A module or test may
    parametrise it directly (`pytest.mark.parametrize("wm_name", [...])`)."""
    return option(request.config, "wm", "openbox")


@pytest.fixture(scope="module")
def wm(xserver, wm_name, module_scratch):
    """The window manager running on the module's X server."""
    manager = WindowManager(xserver, wm_name, module_scratch)
    yield manager
    manager.stop()


@pytest.fixture(scope="module")
def display(xserver, wm):
    """The X server with its window manager running: what most tests use."""
    return xserver


@pytest.fixture(scope="module")
def user(xserver):
    """Keys and clicks (`toolkit.keyboard_mouse.Input`)."""
    return Input(xserver)


@pytest.fixture
def clipboard(xserver):
    board = Clipboard(xserver)
    yield board
    board.stop()


@pytest.fixture(scope="session")
def store(ini_driver):
    """The settings store run from outside (`toolkit.store.Store`)."""
    return Store(ini_driver)


# --- the program -----------------------------------------------------------------

@pytest.fixture
def recorder(scratch):
    """The `xdg-open` recorder; the launcher puts it first on PATH."""
    return Recorder(scratch)


class Workspace:
    """A factory of launchers sharing one scratch folder and one recorder:
    `workspace()` copies the program into a fresh folder and returns its
    `toolkit.launcher.Launcher`."""

    def __init__(self, program, folder, server, recorder):
        self.program = program
        self.folder = folder
        self.server = server
        self.recorder = recorder
        self.apps = []

    def __call__(self, **kwargs):
        kwargs.setdefault("server", self.server)
        kwargs.setdefault("recorder", self.recorder)
        app = Launcher(self.program, self.folder, **kwargs)
        self.apps.append(app)
        return app

    def stop(self, failed):
        for app in self.apps:
            app.stop()
        if failed:
            for app in self.apps:
                app.report()


def _server_of(request):
    return request.getfixturevalue("xserver") if "xserver" in request.fixturenames else None


@pytest.fixture
def launcher(request, program, scratch, recorder):
    """`launcher()` gives a copy of the program in a fresh folder of the
    test's scratch folder, bound to the module's X server (when the test
    uses one) and the recorder. Whatever it started is ended after the test."""
    workspace = Workspace(program, scratch, _server_of(request), recorder)
    yield workspace
    workspace.stop(_failed(request))


@pytest.fixture(scope="module")
def module_launcher(request, program, module_scratch):
    """As `launcher`, for a program that lives through a whole module (a
    table of steps on one window); its recorder is `module_launcher.recorder`."""
    workspace = Workspace(program, module_scratch, _server_of(request),
                          Recorder(module_scratch))
    yield workspace
    workspace.stop(True)


# --- accessibility -----------------------------------------------------------------

@pytest.fixture(scope="session")
def accessibility_module(program):
    """The accessibility module built beside the program."""
    path = program.parent / MODULE_NAME
    if not path.is_file():
        pytest.fail(f"{path} is not built (ATK and atk-bridge: scripts/deps.sh accessibility)",
                    pytrace=False)
    return path


@pytest.fixture(scope="module")
def session_bus(xserver, module_scratch):
    """A private session bus for the module, with the AT-SPI accessibility bus
    and registry on it and accessibility on (`toolkit.accessibility`)."""
    require_accessibility()
    bus = SessionBus(module_scratch, xserver)
    bus.start_accessibility()
    bus.set_enabled(True)
    yield bus
    bus.stop()


@pytest.fixture(scope="module")
def screen_reader(session_bus):
    """The program as a screen reader sees it on `session_bus`: the
    application named after the program's title."""
    return Reader(session_bus, ERROR_TITLE)


# --- Wine ------------------------------------------------------------------------

@pytest.fixture
def wine(request, program, scratch, new_display):
    """A factory: `wine(size=(w, h), unprivileged=False, app_folder="app",
    wm=None)` starts an X server of the test's own with the window manager
    (`wm`, else the session's) and a `toolkit.wine.Wine` on it (a copy of the
    prepared prefix, its own server, the program in its folder). Everything
    is ended after the test."""
    template = given_path(request.config, "wine_template", "folder")
    probe = given_path(request.config, "wine_probe")
    made = []

    def make(size=(1024, 768), unprivileged=False, app_folder="app", wm=None):
        server = new_display(size=size, wm=wm)
        folder = scratch / f"wine-{len(made)}"
        folder.mkdir()
        made.append(Wine(folder, template, program, probe, server, unprivileged=unprivileged,
                         app_folder=app_folder))
        return made[-1]
    yield make
    for case in made:
        case.stop()
    if _failed(request):
        for case in made:
            for log in sorted(case.folder.glob("*.log")):
                print(f"--- {log.name}:\n{log.read_text(errors='replace')[-1500:]}")
