"""The Windows release zip as a reader gets it: the i686 program (PE32, GUI,
stripped, system DLLs only, each import on Windows XP SP3, within its size
budget, with its version resource), the two books and a README for readers."""

import re
import subprocess
import zipfile
from pathlib import Path

from toolkit.books import BOOKS

PROJECT = Path(__file__).resolve().parents[2]
TOOLS = "i686-w64-mingw32-"
EXE = "DivIrozovo.exe"
# The oldest Windows the release runs on, and the versions in order.
FLOOR = "XP SP3"
WINDOWS = ["2000", "XP", "XP SP2", "XP SP3", "Vista", "7", "8", "8.1", "10"]
# The stripped executable's budget: 256 KB.
SIZE_BUDGET = 256 * 1024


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


def imports(headers):
    """(dll, function) for each import in `objdump -p` output, the DLL in
    lower case; an import by ordinal as (dll, "#ordinal")."""
    found, dll = [], None
    for line in headers.splitlines():
        named = re.match(r"\s*DLL Name: (\S+)", line)
        if named:
            dll = named.group(1).lower()
            continue
        entry = re.match(r"\s*[0-9a-f]+\s+(\d+)\s+(\S+)?\s*$", line)
        if dll and entry:
            name = entry.group(2)
            found.append((dll, name if name and name != "<none>" else f"#{entry.group(1)}"))
        elif not line.strip():
            dll = None
    return found


def allowed_imports():
    rows = (PROJECT / "tests/release/windows_imports.tsv").read_text().splitlines()
    return {(dll, function): oldest for dll, function, oldest in
            (row.split("\t") for row in rows if row and not row.startswith("#"))}


def test_every_import_exists_on_the_oldest_windows(unpacked_windows):
    headers = tool("objdump", "-p", str(unpacked_windows / EXE))
    found = imports(headers)
    assert len(found) > 100, f"the import table was not read: {found}"
    allowed = allowed_imports()
    assert all(oldest in WINDOWS for oldest in allowed.values())
    unknown = [f"{dll}!{name}" for dll, name in found if (dll, name) not in allowed]
    assert not unknown, f"imports without their oldest Windows in windows_imports.tsv: {unknown}"
    floor = WINDOWS.index(FLOOR)
    newer = [f"{dll}!{name} (Windows {allowed[dll, name]})" for dll, name in found
             if WINDOWS.index(allowed[dll, name]) > floor]
    assert not newer, f"imports that Windows {FLOOR} lacks: {newer}"
    # The loader refuses a program that asks for a newer system than its own
    # (XP is 5.1).
    for field in ("OSystem", "Subsystem"):
        major = int(re.search(rf"Major{field}Version\s+(\d+)", headers).group(1))
        minor = int(re.search(rf"Minor{field}Version\s+(\d+)", headers).group(1))
        assert (major, minor) <= (5, 1), f"{field} version {major}.{minor}"


def test_the_executable_is_within_its_size_budget(unpacked_windows):
    size = (unpacked_windows / EXE).stat().st_size
    assert size <= SIZE_BUDGET, \
        f"{EXE} is {size} bytes stripped, over its budget of {SIZE_BUDGET} (docs/performance.md)"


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
