"""The Linux release archive as a reader gets it: one folder holding the
program (FLTK and the C++ runtime inside), the books, the design's fonts, a
desktop entry and the scripts that put it into the menu; and the program
started from that folder, with the project's own folders out of its reach."""

import os
import re
import shutil
import subprocess
import tarfile
from pathlib import Path

import pytest
from PIL import Image

from toolkit.books import BOOKS
from toolkit.launcher import Launcher
from toolkit.layout import OPENS, centre, centred_position, ini_position

PROJECT = Path(__file__).resolve().parents[2]
PROGRAM = "DivIrozovo"

EXPECTED_FILES = {
    "DivIrozovo": 0o755,
    **{book: 0o644 for book in BOOKS},
    "README.txt": 0o644,
    "DivIrozovo.desktop": 0o644,
    "DivIrozovo.png": 0o644,
    "start.sh": 0o755,
    "add-to-menu.sh": 0o755,
    "remove-from-menu.sh": 0o755,
    "fonts/LiberationSans-Regular.ttf": 0o644,
    "fonts/LiberationSans-Bold.ttf": 0o644,
    "fonts/P052-Roman.otf": 0o644,
    "fonts/ComicNeue-Regular.otf": 0o644,
    "fonts/LICENSE-Liberation.txt": 0o644,
    "fonts/LICENSE-URW-base35.txt": 0o644,
    "fonts/LICENSE-ComicNeue.txt": 0o644,
}

# The libraries the program may need on a reader's machine, as the readers'
# README names them and as readelf's NEEDED names them.
RUNTIME_TABLE = Path(__file__).resolve().parents[2] / "packaging" / "linux" / "libraries.tsv"
RUNTIME_ROWS = [line.split("\t") for line in RUNTIME_TABLE.read_text().splitlines()
                if line and not line.startswith("#")]
SYSTEM_LIBRARIES = {needed for row in RUNTIME_ROWS for needed in row[2].split(",")}
# The program needs each of them but FreeType, which comes through libXft.
THROUGH_OTHERS = {"libfreetype.so.6"}

# The newest glibc the release may need (README: "glibc 2.28 or later").
GLIBC_FLOOR = (2, 28)

# The accessibility module, in a build that has one, and what it may need
# beyond the program's libraries.
MODULE = "DivIrozovo-atk.so"
MODULE_LIBRARIES = {"libatk-1.0.so.0", "libatk-bridge-2.0.so.0", "libglib-2.0.so.0",
                    "libgobject-2.0.so.0"}

# The window's font names (resources/fonts.conf maps them to the design's fonts).
DESIGN_FAMILIES = ("MS Sans Serif", "Arial", "Book Antiqua", "Comic Sans MS")


def readelf(*args):
    return subprocess.run(["readelf", *args], check=True, capture_output=True, text=True).stdout


# --- the archive and the folder ------------------------------------------------

def test_the_archive_holds_one_folder_with_fixed_owner_time_and_order(linux_archive, version):
    with tarfile.open(linux_archive) as archive:
        members = archive.getmembers()
    top = f"DivIrozovo-{version}"
    names = [m.name for m in members]
    assert names[0] == top and all(n == top or n.startswith(top + "/") for n in names), names
    assert names == sorted(names), "entries are not in name order"
    assert {(m.uid, m.gid) for m in members} == {(0, 0)}, "every entry belongs to root"
    assert {m.uname for m in members} <= {"", "root"} and {m.gname for m in members} <= {"", "root"}
    assert len({m.mtime for m in members}) == 1, "every entry carries the one release time"
    files = {m.name[len(top) + 1:]: m.mode for m in members if m.isfile()}
    assert files.pop(MODULE, 0o644) == 0o644, "the accessibility module is read, not run"
    assert files == EXPECTED_FILES
    folders = {m.name: m.mode for m in members if m.isdir()}
    assert folders == {top: 0o755, f"{top}/fonts": 0o755}


def test_the_books_are_the_sample_books(unpacked_linux):
    for book in BOOKS:
        assert (unpacked_linux / book).read_bytes() == (PROJECT / "samples" / book).read_bytes()


@pytest.mark.parametrize("name, allowed", [(PROGRAM, SYSTEM_LIBRARIES),
                                           (MODULE, SYSTEM_LIBRARIES | MODULE_LIBRARIES)])
def test_the_program_needs_no_toolkit_and_no_cxx_runtime(unpacked_linux, name, allowed):
    if not (unpacked_linux / name).exists():
        pytest.skip(f"this release has no {name}")
    dynamic = readelf("-d", str(unpacked_linux / name))
    needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic))
    assert needed, dynamic
    for library in needed:
        assert not re.search(r"fltk|stdc\+\+|gcc_s", library), f"{name} needs {library}"
    assert needed <= allowed, f"{name} needs more than the system's libraries: " \
                              f"{sorted(needed - allowed)}"
    if name == PROGRAM:
        assert needed == allowed - THROUGH_OTHERS, \
            f"the README lists libraries the program does not need: {sorted(allowed - needed)}"
    assert "RPATH" not in dynamic and "RUNPATH" not in dynamic


def needed_versions(path):
    """The symbol versions an ELF file needs ("Version needs" of readelf -V),
    by the library that defines them."""
    text = readelf("-V", "-W", str(path))
    section = text.partition(".gnu.version_r")[2]
    assert section, f"{path.name} needs no symbol versions at all:\n{text}"
    versions, library = {}, None
    for line in section.splitlines():
        file = re.search(r"File: (\S+)", line)
        if file:
            library = file.group(1)
        name = re.search(r"Name: (\S+)", line)
        if name and library:
            versions.setdefault(library, set()).add(name.group(1))
    return versions


def version_number(name):
    return tuple(int(part) for part in name.split("_", 1)[1].split("."))


@pytest.mark.parametrize("name", [PROGRAM, MODULE])
def test_the_program_starts_on_the_readmes_oldest_glibc(unpacked_linux, name):
    if not (unpacked_linux / name).exists():
        pytest.skip(f"this release has no {name}")
    versions = needed_versions(unpacked_linux / name)
    glibc = {v for names in versions.values() for v in names if v.startswith("GLIBC_2.")}
    assert glibc, versions
    newest = max(glibc, key=version_number)
    floor = ".".join(map(str, GLIBC_FLOOR))
    assert version_number(newest) <= GLIBC_FLOOR, \
        f"{name} needs {newest}, newer than the README's glibc {floor}: " + \
        str({library: sorted(v for v in names & glibc if version_number(v) > GLIBC_FLOOR)
             for library, names in versions.items()})
    # Nothing of the system's C++ runtime or libgcc either.
    others = {v for names in versions.values() for v in names if not v.startswith("GLIBC_")}
    assert not others, f"{name} needs {sorted(others)}"


def test_the_program_is_stripped(unpacked_linux):
    sections = readelf("-S", "-W", str(unpacked_linux / PROGRAM))
    assert ".symtab" not in sections and ".debug_" not in sections


def test_the_readme_names_the_version_and_every_library(unpacked_linux, version):
    text = (unpacked_linux / "README.txt").read_text()
    assert f"DivIrozovo {version}" in text
    for name, package, *_ in RUNTIME_ROWS:
        assert name in text and f"({package}" in text, f"the README does not name {name}"
    floor = ".".join(map(str, GLIBC_FLOOR))
    assert f"glibc {floor} or later" in text


def test_each_font_comes_with_its_licence(unpacked_linux):
    licences = {
        "LICENSE-Liberation.txt": "SIL Open Font License",
        "LICENSE-URW-base35.txt": "AGPL",
        "LICENSE-ComicNeue.txt": "SIL OPEN FONT LICENSE",
    }
    for name, words in licences.items():
        assert words in (unpacked_linux / "fonts" / name).read_text(), name


# --- the desktop's menu ------------------------------------------------------------

def validate(entry):
    result = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True, text=True)
    assert result.returncode == 0 and not result.stdout.strip(), result.stdout + result.stderr


def entry_values(entry):
    values = {}
    for line in Path(entry).read_text().splitlines():
        key, sep, value = line.partition("=")
        if sep and not line.startswith("#"):
            values[key] = value
    return values


def unescape_string(value):
    """A desktop-entry string value as its text (\\s, \\n, \\t, \\r, \\\\)."""
    return re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(
        m.group(1), m.group(1)), value)


def exec_arguments(value):
    """The arguments of an Exec value, its quoting undone as the desktop does."""
    text = unescape_string(value)
    arguments, current, quoted, i = [], None, False, 0
    while i < len(text):
        c = text[i]
        if quoted:
            if c == "\\" and i + 1 < len(text) and text[i + 1] in '"`$\\':
                current += text[i + 1]
                i += 1
            elif c == '"':
                quoted = False
            else:
                current += c
        elif c == '"':
            quoted, current = True, current or ""
        elif c == " ":
            if current is not None:
                arguments.append(current)
            current = None
        else:
            current = (current or "") + c
        i += 1
    assert not quoted, f"unbalanced quotes in {value!r}"
    if current is not None:
        arguments.append(current)
    return [a.replace("%%", "%") for a in arguments]


def test_the_desktop_file_is_valid_and_names_the_windows_class(unpacked_linux):
    validate(unpacked_linux / "DivIrozovo.desktop")
    values = entry_values(unpacked_linux / "DivIrozovo.desktop")
    assert values["StartupWMClass"] == "Divirozovo"
    assert values["Icon"] == "DivIrozovo" and values["Exec"] == "DivIrozovo"


def test_the_icon_is_the_application_icon_enlarged(unpacked_linux):
    with Image.open(unpacked_linux / "DivIrozovo.png") as png:
        assert png.format == "PNG" and png.size == (128, 128)
        icon = png.convert("RGBA")
    with Image.open(PROJECT / "resources" / "DivIrozovo.ico") as ico:
        original = ico.convert("RGBA")
    assert original.size == (32, 32)
    # Each pixel of the icon became a 4 by 4 block (a transparent one in any colour).
    for y in range(32):
        for x in range(32):
            want = original.getpixel((x, y))
            for dx, dy in ((0, 0), (3, 3), (1, 2)):
                got = icon.getpixel((4 * x + dx, 4 * y + dy))
                assert got == want or got[3] == want[3] == 0, (x, y, got, want)


@pytest.mark.parametrize("name", ["DivIrozovo-plain", "Books of mine & \"quotes\" $HOME `x` 100% \\ end"])
def test_add_to_menu_writes_a_valid_entry_that_starts_this_folder(unpacked_linux, scratch, name):
    folder = scratch / name
    shutil.copytree(unpacked_linux, folder, symlinks=True)
    data_home = scratch / "data"
    env = dict(os.environ, XDG_DATA_HOME=str(data_home), HOME=str(scratch / "home"))
    added = subprocess.run([str(folder / "add-to-menu.sh")], env=env, capture_output=True, text=True)
    assert added.returncode == 0, added.stderr
    entry = data_home / "applications" / "DivIrozovo.desktop"
    validate(entry)
    values = entry_values(entry)
    assert exec_arguments(values["Exec"]) == [str(folder / PROGRAM)]
    assert unescape_string(values["Path"]) == str(folder)
    assert unescape_string(values["Icon"]) == str(folder / "DivIrozovo.png")
    assert values["StartupWMClass"] == "Divirozovo"
    # The rest is the folder's own entry.
    own = entry_values(folder / "DivIrozovo.desktop")
    assert {k: v for k, v in values.items() if k not in ("Exec", "Path", "Icon")} == \
        {k: v for k, v in own.items() if k not in ("Exec", "Icon")}

    removed = subprocess.run([str(folder / "remove-from-menu.sh")], env=env, capture_output=True,
                             text=True)
    assert removed.returncode == 0, removed.stderr
    assert not entry.exists()
    assert sorted(p.name for p in folder.iterdir()) == sorted(p.name for p in unpacked_linux.iterdir())


def test_add_to_menu_uses_the_home_folder_without_xdg_data_home(unpacked_linux, scratch):
    home = scratch / "home"
    env = {k: v for k, v in os.environ.items() if k != "XDG_DATA_HOME"}
    env["HOME"] = str(home)
    subprocess.run([str(unpacked_linux / "add-to-menu.sh")], env=env, check=True,
                   capture_output=True)
    entry = home / ".local/share/applications/DivIrozovo.desktop"
    validate(entry)
    subprocess.run([str(unpacked_linux / "remove-from-menu.sh")], env=env, check=True,
                   capture_output=True)
    assert not entry.exists()


# --- the program, started from its folder -------------------------------------------

def out_of_reach_prefix(hidden):
    """A command prefix that runs the program in a mount namespace of its own
    in which `hidden` (the project: sources and build folders) is an empty
    folder. As root unshare needs nothing more; otherwise a user namespace."""
    script = 'mount -t tmpfs tmpfs "$1" && shift && exec "$@"'
    for unshare in (("unshare", "--mount"), ("unshare", "--map-root-user", "--mount")):
        probe = subprocess.run([*unshare, "sh", "-c", script, "sh", str(hidden), "true"],
                               capture_output=True)
        if probe.returncode == 0:
            return (*unshare, "sh", "-c", script, "sh", str(hidden))
    pytest.fail("cannot run the program with the project out of its reach (unshare failed: "
                f"{probe.stderr.decode(errors='replace').strip()})")


def mapped_files(pid):
    files = set()
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            parts = line.split(maxsplit=5)
            if len(parts) == 6 and parts[5].startswith("/"):
                files.add(parts[5].strip())
    return files


@pytest.fixture
def own_copy(unpacked_linux, scratch):
    """A copy of the unpacked folder for one test (the program writes into it)."""
    folder = scratch / "release" / unpacked_linux.name
    shutil.copytree(unpacked_linux, folder, symlinks=True)
    return folder


def test_started_from_its_folder_it_opens_a_book_and_saves_beside_itself(
        display, user, recorder, own_copy, scratch):
    app = Launcher(own_copy / PROGRAM, scratch, server=display, recorder=recorder, in_place=True)
    try:
        run = app.start(cwd=own_copy, prefix=out_of_reach_prefix(PROJECT))
        window = run.window()
        window.wait_outer_at(*centred_position((display.width, display.height)), "first start")
        assert not [f for f in mapped_files(run.pid) if f.startswith(str(PROJECT))]
        wm_class = window.property("WM_CLASS").split(b"\0")
        assert wm_class[1].decode() == entry_values(own_copy / "DivIrozovo.desktop")["StartupWMClass"]
        user.click(window, *centre("btnOpenZorpwell"))
        (request,) = recorder.wait_count(1, "book requests")
        assert (request.args, request.cwd) == (OPENS["btnOpenZorpwell"], str(own_copy))
        assert not app.ini.exists(), "the settings file is written only on close"
        window.close()
        run.expect_exit_zero("closing the window")
        x, y = centred_position((display.width, display.height))
        assert app.ini_bytes() == ini_position(x, y)
        assert app.ini.parent == own_copy
    finally:
        app.stop()
        app.report()


def best_files(fc_debug):
    """From fontconfig's FC_DEBUG=1 output: for each font the program asked
    for, (the families asked for, the file fontconfig chose)."""
    matches = []
    for block in fc_debug.split("Match Pattern")[1:]:
        asked_part, _, best = block.partition("Best score")
        families = re.search(r"\tfamily: (.*)", asked_part)
        chosen = re.search(r'\tfile: "([^"]+)"', best)
        if families and chosen:
            matches.append((re.findall(r'"([^"]*)"', families.group(1)), chosen.group(1)))
    return matches


@pytest.mark.parametrize("with_fonts", [True, False], ids=["fonts-folder", "fonts-folder-removed"])
def test_without_the_fonts_on_the_system_the_window_takes_them_from_its_folder(
        display, recorder, own_copy, scratch, with_fonts):
    # A fontconfig that knows DejaVu only: none of the design's fonts.
    cache = scratch / "fontconfig-cache"
    config = scratch / "fonts.conf"
    config.write_text(f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>{cache}</cachedir>
</fontconfig>
""")
    if not with_fonts:
        shutil.rmtree(own_copy / "fonts")
    app = Launcher(own_copy / PROGRAM, scratch, server=display, recorder=recorder, in_place=True)
    try:
        run = app.start(cwd=own_copy, env={"FONTCONFIG_FILE": str(config), "FC_DEBUG": "1"},
                        unset=("FONTCONFIG_PATH",))
        run.window().close()
        run.expect_exit_zero("closing the window")
        matches = [(families, file) for families, file in best_files(run.stdout())
                   if set(families) & set(DESIGN_FAMILIES)]
        asked = {f for families, _ in matches for f in families} & set(DESIGN_FAMILIES)
        # "MS Sans Serif" and "Arial" are one face (Liberation Sans): the
        # program asks for it once, by whichever name it meets first.
        same_face = {"MS Sans Serif", "Arial"}
        assert set(DESIGN_FAMILIES) - asked <= same_face and asked & same_face, \
            run.stdout()[-3000:]
        fonts = str(own_copy / "fonts") + "/"
        for families, file in matches:
            if with_fonts:
                assert file.startswith(fonts), f"{families} came from {file}"
            else:
                assert file.startswith("/usr/share/fonts/truetype/dejavu/"), f"{families}: {file}"
    finally:
        app.stop()
        app.report()


# --- on a medium that shows no execute bits ----------------------------------------

@pytest.fixture
def stick_copy(unpacked_linux, scratch):
    """A copy of the folder as a FAT stick mounted with "showexec" shows it:
    every file 0644, the folders open to all, and (as root) everything owned
    by another user, so that nobody can add the execute bit."""
    folder = scratch / "stick" / unpacked_linux.name
    shutil.copytree(unpacked_linux, folder, symlinks=True)
    for path in [folder, *folder.rglob("*")]:
        path.chmod(0o777 if path.is_dir() else 0o644)
        if os.getuid() == 0:
            os.chown(path, 65534, 65534)
    (folder.parent).chmod(0o777)
    return folder


def test_without_execute_bits_sh_add_to_menu_writes_an_entry_that_starts_it(
        display, user, recorder, stick_copy, scratch):
    program = stick_copy / PROGRAM
    with pytest.raises(PermissionError):
        subprocess.run([str(program)], capture_output=True)
    data_home = scratch / "data"
    env = dict(os.environ, XDG_DATA_HOME=str(data_home), HOME=str(scratch / "home"))
    added = subprocess.run(["sh", "add-to-menu.sh"], cwd=stick_copy, env=env,
                           capture_output=True, text=True)
    assert added.returncode == 0, added.stderr
    entry = data_home / "applications" / "DivIrozovo.desktop"
    validate(entry)
    values = entry_values(entry)
    command = exec_arguments(values["Exec"])
    assert command == ["sh", str(stick_copy / "start.sh")]
    assert unescape_string(values["Path"]) == str(stick_copy)

    # Started as the menu starts it: the window with the design's title, a
    # book opened, the settings file written beside the program.
    app = Launcher(program, scratch, server=display, recorder=recorder, in_place=True)
    try:
        run = app.start(cwd=unescape_string(values["Path"]), command=command,
                        prefix=out_of_reach_prefix(PROJECT))
        window = run.window()
        wm_class = window.property("WM_CLASS").split(b"\0")
        assert wm_class[1].decode() == values["StartupWMClass"]
        user.click(window, *centre("btnOpenZorpwell"))
        (request,) = recorder.wait_count(1, "book requests")
        assert (request.args, request.cwd) == (OPENS["btnOpenZorpwell"], str(stick_copy))
        window.move_outer(130, 90)
        window.close()
        run.expect_exit_zero("closing the window")
        assert run.stderr() == "", "the save failed"
        assert app.ini_bytes() == ini_position(130, 90)
        assert app.ini.parent == stick_copy
    finally:
        app.stop()
        app.report()


def test_without_execute_bits_sh_start_sh_starts_it_from_its_folder(
        display, recorder, stick_copy, scratch):
    app = Launcher(stick_copy / PROGRAM, scratch, server=display, recorder=recorder,
                   in_place=True)
    try:
        # Started from elsewhere, as "sh /media/stick/DivIrozovo-x/start.sh".
        run = app.start(cwd=scratch, command=["sh", str(stick_copy / "start.sh")],
                        prefix=out_of_reach_prefix(PROJECT))
        window = run.window()
        window.wait_outer_at(*centred_position((display.width, display.height)), "first start")
        window.close()
        run.expect_exit_zero("closing the window")
        x, y = centred_position((display.width, display.height))
        assert app.ini_bytes() == ini_position(x, y)
    finally:
        app.stop()
        app.report()
