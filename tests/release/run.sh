#!/usr/bin/env bash
# The release checks. Builds the release twice, from copies of these sources
# in two fresh folders, and compares the archives byte for byte; unpacks
# them and checks what a reader gets (linux_archive_test.py,
# windows_archive_test.py); packs the x86_64 Windows build with the same
# install rules and runs it from an unzipped folder under Wine
# (wine_release_test.py); starts the Linux archive in fresh minimal roots of
# the distributions its readers run (fresh-machine.sh). Part of
# scripts/test.sh; needs root or sudo (the release's build root, the fresh
# roots).
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd -P)
scripts/deps.sh build gtest linux display pytest atk windows release || exit 1

work=$(mktemp -d "${TMPDIR:-/tmp}/divirozovo-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(scripts/source-time.sh)}
export SOURCE_DATE_EPOCH

# The sources as they are now, in a folder without git, every file carrying
# the sources' time as a downloaded archive of the repository does: in a
# checkout the files git knows and the new ones it does not ignore, elsewhere
# all but what builds write.
copy_sources() {
    mkdir -p "$1"
    if [[ -e .git ]] && command -v git >/dev/null; then
        git ls-files -z --cached --others --exclude-standard
    else
        find . \( -path ./build -o -path ./dist -o -path ./.git \) -prune -o \( -type f -o -type l \) -print0
    fi | tar --create --null --files-from=- --ignore-failed-read --file=- 2>/dev/null |
        tar --extract --directory="$1" --file=-
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

status=0
failed() { echo "FAIL: $*" >&2; status=1; }

# Two folders of different depth and name length, so that any build path
# that leaked into a file would show.
first=$work/a/DivIrozovo
second=$work/second-release-build/sources
# The second build is given no time: it must find the same one in its files,
# as a build from a downloaded archive does.
for sources in "$first" "$second"; do
    echo "=== release build in $sources"
    copy_sources "$sources"
    given=(env)
    [[ $sources == "$second" ]] && given=(env -u SOURCE_DATE_EPOCH)
    "${given[@]}" "$sources/scripts/release.sh" || { echo "FAIL: release.sh in $sources" >&2; exit 1; }
done

echo "=== the two builds give the same bytes"
if cmp "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS"; then
    for archive in "$first"/dist/DivIrozovo-*; do
        cmp "$archive" "$second/dist/$(basename "$archive")" || failed "$(basename "$archive") differs"
    done
    echo "ok: same archives: $(tr '\n' ' ' <"$first/dist/SHA256SUMS")"
else
    failed "the archives differ between the two builds"
    diff "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS"
    for side in "$first" "$second"; do
        mkdir -p "$side/unpacked"
        tar -xzf "$side"/dist/*.tar.gz -C "$side/unpacked"
        unzip -q "$side"/dist/*.zip -d "$side/unpacked/zip"
    done
    diff -r --brief "$first/unpacked" "$second/unpacked"
fi

# A Python with pytest, python-xlib and Pillow, as the CTest suites find it.
python=
for candidate in "$(command -v python3)" /usr/bin/python3; do
    if [[ -x $candidate ]] && "$candidate" -c "import pytest, Xlib, PIL" 2>/dev/null; then
        python=$candidate
        break
    fi
done
[[ -n $python ]] || { echo "FAIL: no Python 3 with pytest, python-xlib and Pillow" >&2; exit 1; }

echo "=== the archives"
(cd tests && "$python" -m pytest -v release/linux_archive_test.py release/windows_archive_test.py \
    --dist "$first/dist") || status=1

# The Linux archive on the systems its readers run: minimal roots of Debian
# 11, 12 and 13 and Ubuntu 20.04, 22.04 and 24.04 with the README's
# libraries alone (root's powers, as the release's build root needs them).
echo "=== the Linux archive in fresh roots of the readers' systems"
linux_archive=$(ls "$first"/dist/DivIrozovo-*-linux-x86_64.tar.gz)
if [[ $(id -u) -eq 0 ]]; then
    tests/release/fresh-machine.sh "$linux_archive" || status=1
elif command -v sudo >/dev/null; then
    sudo --preserve-env=FRESH_ROOT_CACHE,TMPDIR tests/release/fresh-machine.sh "$linux_archive" || status=1
else
    failed "the fresh roots need root or sudo"
fi

# The x86_64 Windows build (built by the Windows suite before; rebuilt here
# when it is not), packed by the release's install rules: once with the
# sample books, once with a folder of other books.
x64=$root/build/mingw-x64
pack_x64() {
    cmake "$x64" -DDIVIROZOVO_BOOKS_DIR="$1" >/dev/null &&
        rm -rf "$x64/package" && cpack --config "$x64/CPackConfig.cmake" -B "$x64/package" >/dev/null &&
        mv "$x64"/package/DivIrozovo-*-win64.zip "$2"
}
other_books=$work/other-books
mkdir -p "$other_books"
for book in $(grep -v '^#' "$root/resources/books.tsv" | cut -f1); do
    printf '%%PDF-1.4\n%% The real %s\n%%%%EOF\n' "$book" >"$other_books/$book"
done
if cmake --preset mingw-x64 >/dev/null && cmake --build --preset mingw-x64 &&
    pack_x64 "$other_books" "$work/other-books.zip" && pack_x64 "$root/samples" "$work/win64.zip"; then
    echo "=== the release's books from DIVIROZOVO_BOOKS_DIR"
    (cd tests && "$python" -m pytest -v release/books_test.py --other-books "$other_books" \
        --other-books-zip "$work/other-books.zip") || status=1
    echo "=== the x86_64 Windows build, unzipped, under Wine"
    (cd tests && "$python" -m pytest -v release/wine_release_test.py --win64-zip "$work/win64.zip" \
        --wine-recorder "$x64/tests/wine/recorder.exe") || status=1
else
    failed "building and packing the mingw-x64 build"
fi
exit "$status"
