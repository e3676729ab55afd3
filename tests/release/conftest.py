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

import re
import tarfile
import zipfile
from pathlib import Path

import pytest

from toolkit.options import RELEASE, add_options, path_fixture

PROJECT = Path(__file__).resolve().parents[2]


def pytest_addoption(parser):
    add_options(parser, RELEASE)


def project_version():
    """The version of project() in the top CMakeLists.txt: the release's."""
    text = (PROJECT / "CMakeLists.txt").read_text()
    return re.search(r"project\(DivIrozovo VERSION ([0-9.]+)", text).group(1)


@pytest.fixture(scope="session")
def version():
    return project_version()


dist = path_fixture("dist", "folder")
win64_zip = path_fixture("win64_zip")
wine_recorder = path_fixture("wine_recorder")
other_books = path_fixture("other_books", "folder")
other_books_zip = path_fixture("other_books_zip")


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


def _unzipped(archive, folder):
    """`archive` unzipped into `folder`/unzipped, made for it."""
    target = folder / "unzipped"
    with zipfile.ZipFile(archive) as opened:
        opened.extractall(target)
    return target


@pytest.fixture(scope="module")
def unpacked_windows(windows_archive, module_scratch):
    """The Windows zip unpacked into a fresh folder."""
    return _unzipped(windows_archive, module_scratch)


@pytest.fixture(scope="module")
def unzipped_win64(win64_zip, module_scratch):
    """The x86_64 build's zip unpacked into a fresh folder."""
    return _unzipped(win64_zip, module_scratch)
