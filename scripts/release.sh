#!/usr/bin/env bash
# Builds the two release archives into dist/, with SHA256SUMS beside them:
#   DivIrozovo-<version>-linux-x86_64.tar.gz   (one folder DivIrozovo-<version>/)
#   DivIrozovo-<version>-win32.zip             (the i686 program)
# Each comes from its release preset: CMake's install rules fill the folder,
# CPack packs it. The Linux one is built in a minimal Debian 11 root
# (scripts/release-root.sh: needs root or sudo, and Debian's archive the
# first time), so that it starts on glibc 2.28 and later. Two runs from the
# same commit give the same bytes, wherever the sources stand.
#
# Usage: scripts/release.sh [--books DIR]
#   --books DIR   take the books of resources/books.tsv from DIR
#                 (default: the sample books of samples/)
# SOURCE_DATE_EPOCH, when set, is the time every file in the archives carries;
# otherwise it is the time of the last commit, or in a tree without git the
# newest source file's (scripts/source-time.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)

books=$root/samples
while [[ $# -gt 0 ]]; do
    case $1 in
        --books)
            [[ $# -ge 2 ]] || { echo "release.sh: --books needs a folder" >&2; exit 2; }
            books=$(cd "$2" && pwd -P) || { echo "release.sh: no folder $2" >&2; exit 2; }
            shift 2 ;;
        *) echo "release.sh: unknown argument '$1' (usage: scripts/release.sh [--books DIR])" >&2; exit 2 ;;
    esac
done

# The time every file carries, settled before anything is installed.
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    SOURCE_DATE_EPOCH=$(scripts/source-time.sh) || {
        echo "release.sh: no time for the release's files: set SOURCE_DATE_EPOCH" >&2
        exit 1
    }
    [[ -e .git ]] || echo "release.sh: not a git checkout: the files carry the newest source file's time ($SOURCE_DATE_EPOCH)"
fi
[[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] ||
    { echo "release.sh: SOURCE_DATE_EPOCH must be seconds since 1970, not '$SOURCE_DATE_EPOCH'" >&2; exit 2; }

scripts/deps.sh build windows release
# The zip's entries carry local time: one zone for every build. One locale and
# one umask for the tools' output and the installed files' modes.
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022

# The archives name their entries' owner by the user who packs them; packing
# as root (or as root's stand-in) names root everywhere.
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(fakeroot)

dist=$root/dist
rm -rf "$dist"
mkdir -p "$dist"

# The Linux release in a Debian 11 root, for its glibc floor (2.28): as root,
# or through sudo.
echo "=== release-linux (in a Debian 11 root)"
if [[ $(id -u) -eq 0 ]]; then
    scripts/release-root.sh "$books"
elif command -v sudo >/dev/null; then
    sudo --preserve-env=SOURCE_DATE_EPOCH,FRESH_ROOT_CACHE,TMPDIR scripts/release-root.sh "$books"
    sudo chown -R "$(id -u):$(id -g)" build/release-linux
else
    echo "release.sh: the Linux release is built in a Debian 11 root, which needs root or sudo" >&2
    exit 1
fi
cp build/release-linux/package/DivIrozovo-*.tar.gz "$dist"/

echo "=== release-win32"
build=$root/build/release-win32
cmake --preset release-win32 -DDIVIROZOVO_BOOKS_DIR="$books" >/dev/null
cmake --build --preset release-win32
rm -rf "$build/package"
"${as_root[@]}" cpack --config "$build/CPackConfig.cmake" -B "$build/package"
cp "$build/package"/DivIrozovo-*.zip "$dist"/

cd "$dist"
archives=(DivIrozovo-*)
[[ ${#archives[@]} -eq 2 ]] || { echo "release.sh: expected two archives, found: ${archives[*]}" >&2; exit 1; }
sha256sum "${archives[@]}" >SHA256SUMS
echo "=== dist/"
cat SHA256SUMS
