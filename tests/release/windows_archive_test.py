"""The Windows release zip as a reader gets it: the i686 program (PE32, GUI,
stripped, system DLLs only, with its version resource), the two books and a
README for readers."""

import re
import subprocess
import zipfile
from pathlib import Path

from toolkit.books import BOOKS

PROJECT = Path(__file__).resolve().parents[2]
TOOLS = "i686-w64-mingw32-"
EXE = "DivIrozovo.exe"


def tool(name, *args):
    return subprocess.run([TOOLS + name, *args], check=True, capture_output=True,
                          text=True).stdout


def test_the_zip_holds_the_program_the_books_and_the_readme(windows_archive):
    with zipfile.ZipFile(windows_archive) as archive:
        entries = archive.infolist()
    names = [e.filename for e in entries]
    assert names == sorted([EXE, *BOOKS, "README.txt"])
    assert len({e.date_time for e in entries}) == 1, "every entry carries the one release time"


def test_the_executable_passes_the_checks_of_a_windows_build(unpacked_windows):
    # Format PE32, GUI subsystem, system DLLs only, manifest, icon, glyph, texts.
    subprocess.run(["bash", str(PROJECT / "tests/wine/check-executable.sh"),
                    str(unpacked_windows / EXE), "i686", str(PROJECT / "resources")], check=True)


def test_the_executable_is_stripped(unpacked_windows):
    exe = str(unpacked_windows / EXE)
    headers = tool("objdump", "-p", exe)
    assert "symbols stripped" in headers and "line numbers stripped" in headers
    assert ".debug" not in tool("objdump", "-h", exe)


def test_the_version_resource_holds_the_version_and_the_author(unpacked_windows, version):
    script = tool("windres", "-i", str(unpacked_windows / EXE), "-O", "rc")
    block = script[script.index("VERSIONINFO"):]
    numbers = (version.split(".") + ["0"] * 4)[:4]
    assert re.search(r"FILEVERSION " + r", ".join(numbers) + r"\b", block), block[:400]
    assert re.search(r"PRODUCTVERSION " + r", ".join(numbers) + r"\b", block)
    values = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', block))
    assert values["FileVersion"] == version and values["ProductVersion"] == version
    assert values["CompanyName"] == "Tamswick"
    assert values["ProductName"] == "DivIrozovo"
    assert values["OriginalFilename"] == EXE
    assert values["FileDescription"]
    assert re.search(r'VALUE "Translation", 0x409, 1252', block)


def test_the_books_are_the_sample_books(unpacked_windows):
    for book in BOOKS:
        assert (unpacked_windows / book).read_bytes() == (PROJECT / "samples" / book).read_bytes()


def test_the_readme_has_windows_line_ends_and_the_version(unpacked_windows, version):
    data = (unpacked_windows / "README.txt").read_bytes()
    assert data.count(b"\n") == data.count(b"\r\n") > 10
    assert f"DivIrozovo {version}".encode() in data
