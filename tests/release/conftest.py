"""Fixtures of the release checks: the archives scripts/release.sh wrote, each
unpacked into a fresh folder outside the source and build trees.

Options (each also read from the environment variable named after it):
  --dist       the folder holding the archives          (DIVIROZOVO_DIST)
  --win64-zip  the x86_64 build packed as the release's
               zip is, for the run under Wine           (DIVIROZOVO_WIN64_ZIP)
  --wine-recorder  the recorder.exe of the Wine tests   (DIVIROZOVO_WINE_RECORDER)
  --other-books    a folder of other books               (DIVIROZOVO_OTHER_BOOKS)
  --other-books-zip  the x86_64 build's zip packed with
               DIVIROZOVO_BOOKS_DIR set to that folder  (DIVIROZOVO_OTHER_BOOKS_ZIP)
"""

import os
import re
import tarfile
import zipfile
from pathlib import Path

import pytest

PROJECT = Path(__file__).resolve().parents[2]

RELEASE_OPTIONS = {
    "dist": "DIVIROZOVO_DIST",
    "win64_zip": "DIVIROZOVO_WIN64_ZIP",
    "wine_recorder": "DIVIROZOVO_WINE_RECORDER",
    "other_books": "DIVIROZOVO_OTHER_BOOKS",
    "other_books_zip": "DIVIROZOVO_OTHER_BOOKS_ZIP",
}


def pytest_addoption(parser):
    group = parser.getgroup("divirozovo release")
    group.addoption("--dist", help="the folder holding the release archives")
    group.addoption("--win64-zip", help="the x86_64 build's zip, for the run under Wine")
    group.addoption("--wine-recorder", help="the recorder.exe of the Wine tests")
    group.addoption("--other-books", help="a folder of other books")
    group.addoption("--other-books-zip", help="the x86_64 build's zip packed with those books")


def given(config, name, kind):
    value = config.getoption(name) or os.environ.get(RELEASE_OPTIONS[name])
    if not value:
        pytest.fail(f"--{name.replace('_', '-')} (or {RELEASE_OPTIONS[name]}) is not given",
                    pytrace=False)
    path = Path(value).resolve()
    if not (path.is_dir() if kind == "folder" else path.is_file()):
        pytest.fail(f"--{name.replace('_', '-')}: {path} is not a {kind}", pytrace=False)
    return path


def project_version():
    """The version of project() in the top CMakeLists.txt: the release's."""
    text = (PROJECT / "CMakeLists.txt").read_text()
    return re.search(r"project\(DivIrozovo VERSION ([0-9.]+)", text).group(1)


@pytest.fixture(scope="session")
def version():
    return project_version()


@pytest.fixture(scope="session")
def dist(request):
    return given(request.config, "dist", "folder")


@pytest.fixture(scope="session")
def win64_zip(request):
    return given(request.config, "win64_zip", "file")


@pytest.fixture(scope="session")
def wine_recorder(request):
    return given(request.config, "wine_recorder", "file")


@pytest.fixture(scope="session")
def other_books(request):
    return given(request.config, "other_books", "folder")


@pytest.fixture(scope="session")
def other_books_zip(request):
    return given(request.config, "other_books_zip", "file")


@pytest.fixture(scope="module")
def linux_archive(dist, version):
    return dist / f"DivIrozovo-{version}-linux-x86_64.tar.gz"


@pytest.fixture(scope="module")
def windows_archive(dist, version):
    return dist / f"DivIrozovo-{version}-win32.zip"


@pytest.fixture(scope="module")
def unpacked_linux(linux_archive, module_scratch):
    """The Linux archive unpacked into a fresh folder: the path of its one
    folder, DivIrozovo-<version>/."""
    target = module_scratch / "unpacked"
    target.mkdir()
    with tarfile.open(linux_archive) as archive:
        archive.extractall(target)
    (folder,) = target.iterdir()
    return folder


@pytest.fixture(scope="module")
def unpacked_windows(windows_archive, module_scratch):
    """The Windows zip unpacked into a fresh folder."""
    target = module_scratch / "unzipped"
    with zipfile.ZipFile(windows_archive) as archive:
        archive.extractall(target)
    return target
