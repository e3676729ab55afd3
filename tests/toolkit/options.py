"""The suites' command-line options, each also read from an environment
variable, and the files and folders they name. A conftest adds its group's
options with `add_options` and reads them with `option`, `given_path` or a
`path_fixture`."""

import os
from pathlib import Path

import pytest

# The groups, as --help shows them.
SUITES = "divirozovo"
RELEASE = "divirozovo release"

# Every option, by name (--ini-driver for ini_driver): its group and what it
# gives. Each also comes from the environment variable named after it
# (DIVIROZOVO_INI_DRIVER).
OPTIONS = {
    "program": (SUITES, "the built launcher"),
    "ini_driver": (SUITES, "the settings store's command-line driver"),
    "wm": (SUITES, 'the window manager ("none" for none; default openbox)'),
    "refuse_pipes": (SUITES, "a library refusing every pipe, for LD_PRELOAD"),
    "wine_template": (SUITES, "the prepared Wine prefix that each Wine test copies"),
    "wine_probe": (SUITES, "the probe (probe.exe) that reads windows inside Wine"),
    "dist": (RELEASE, "the folder holding the release archives"),
    "win64_zip": (RELEASE, "the x86_64 build's zip, for the run under Wine"),
    "wine_recorder": (RELEASE, "the recorder.exe of the Wine tests"),
    "other_books": (RELEASE, "a folder of other books"),
    "other_books_zip": (RELEASE, "the x86_64 build's zip packed with those books"),
}


def _flag(name):
    return "--" + name.replace("_", "-")


def variable(name):
    """The environment variable of option `name`."""
    return "DIVIROZOVO_" + name.upper()


def add_options(parser, group):
    """Adds the options of `group` to pytest's command line."""
    section = parser.getgroup(group)
    for name, (of, text) in OPTIONS.items():
        if of == group:
            section.addoption(_flag(name), help=text)


def option(config, name, default=None):
    """The value of --name, else of its environment variable, else `default`."""
    value = config.getoption(name) or os.environ.get(variable(name))
    return value or default


def given_path(config, name, kind="file"):
    """The file (kind "folder": the folder) that --name names, resolved; the
    test fails when it is not given or is not there."""
    value = option(config, name)
    if not value:
        pytest.fail(f"{_flag(name)} (or {variable(name)}) is not given", pytrace=False)
    path = Path(value).resolve()
    if not (path.is_dir() if kind == "folder" else path.is_file()):
        pytest.fail(f"{_flag(name)}: {path} is not a {kind}", pytrace=False)
    return path


def path_fixture(name, kind="file", doc=None):
    """A session fixture named `name`: the path --name gives (`given_path`)."""
    def fixture(request):
        return given_path(request.config, name, kind)
    fixture.__doc__ = doc
    return pytest.fixture(scope="session", name=name)(fixture)
