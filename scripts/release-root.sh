#!/usr/bin/env bash
# Builds and packs the Linux release (preset release-linux) inside a minimal
# Debian 11 root, so that the program needs no newer glibc than that root's
# toolchain links against (docs/decisions.md, "The Linux release is built on
# Debian 11"). scripts/release.sh runs it; it needs root (debootstrap, chroot,
# namespaces).
#
#   scripts/release-root.sh BOOKS_DIR     the archive into build/release-linux/package/
#
# The root is debootstrap's minbase of bullseye from the Debian archive this
# machine's apt uses (tests/fresh/root.sh) with the build's packages: made
# once and kept as a tarball beside the fresh roots' (FRESH_ROOT_CACHE), then
# unpacked anew for every build. Its CMake (3.18) reads no presets: the
# preset's generator and cache variables are handed to it
# (cmake/preset-arguments.cmake). The sources and the books are seen inside at
# the paths they have outside, so that the build's paths are the same as a
# build here would have, and are mapped away as there.
set -euo pipefail
cd "$(dirname "$0")/.."
sources=$(pwd -P)
books=$(cd "${1:?usage: scripts/release-root.sh BOOKS_DIR}" && pwd -P)
[[ $(id -u) -eq 0 ]] || { echo "release-root.sh: needs root (debootstrap, chroot)" >&2; exit 1; }
source tests/fresh/root.sh

suite=bullseye
# What the preset's build needs there: the groups build, linux, atk and
# release of scripts/deps.sh, less what only the host's packing and checks use.
packages=(cmake ninja-build g++ pkg-config libfltk1.3-dev libx11-dev libxft-dev libfontconfig-dev
          libxrender-dev libxcursor-dev libxfixes-dev libxext-dev libxinerama-dev
          libatk1.0-dev libatk-bridge2.0-dev libglib2.0-dev
          fonts-liberation2 fonts-urw-base35 fonts-comic-neue imagemagick)
# Named by what it holds: another archive, other apt sources or another
# list of packages make a new one.
mirror=$(fresh_root_suite_mirror "$suite")
key=$( (echo "$suite $mirror"; fresh_root_apt_sources "$suite" "$mirror"; printf '%s\n' "${packages[@]}") |
    md5sum | cut -c1-8)
tarball=$fresh_root_cache/release-$suite-$key.tar

work=$(mktemp -d "${TMPDIR:-/var/tmp}/divirozovo-release-root.XXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT

if [[ ! -s $tarball ]]; then
    echo "=== the release's build root: $suite with ${packages[*]}"
    fresh_root_create "$work/making" "$suite"
    # The .deb files go to the cache that other roots share: apt there
    # downloads as root (the roots' _apt users differ), and waits while
    # another root's apt holds the cache's lock, which it does not itself.
    for ((try = 1; ; try++)); do
        fresh_root_run "$work/making" -- env DEBIAN_FRONTEND=noninteractive sh -c \
            'apt-get -o DPkg::Lock::Timeout=900 update -q &&
             apt-get -o DPkg::Lock::Timeout=900 -o APT::Sandbox::User=root \
                 install -y -q --no-install-recommends "$@"' apt "${packages[@]}" >"$work/apt.log" 2>&1 &&
            break
        if ((try < 180)) && grep -q 'Could not get lock /var/cache/apt/archives' "$work/apt.log"; then
            sleep 5
        else
            tail -n 20 "$work/apt.log" >&2
            exit 1
        fi
    done
    tar --create --file="$tarball.$$" --directory="$work/making" --numeric-owner . &&
        mv "$tarball.$$" "$tarball"
    rm -rf --one-file-system "$work/making"
fi
build_root=$work/root
mkdir -p "$build_root"
tar --extract --file="$tarball" --directory="$build_root" --numeric-owner

mapfile -t configure < <(cmake -DPRESET=release-linux -P cmake/preset-arguments.cmake)
[[ ${#configure[@]} -ge 2 ]] || { echo "release-root.sh: no arguments from the preset" >&2; exit 1; }
build=build/release-linux
# A build folder of another CMake (a build of the preset here) is not reused.
rm -rf "$build"
binds=(--bind "$sources:$sources")
[[ $books == "$sources" || $books == "$sources"/* ]] || binds+=(--bind "$books:$books")
fresh_root_run "$build_root" "${binds[@]}" -- \
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TZ=UTC LC_ALL=C \
    SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:?}" \
    sh -c 'umask 022 && cd "$1" && shift &&
        echo "=== in Debian $(cat /etc/debian_version): $(cmake --version | head -n 1), $(g++ --version | head -n 1)" &&
        cmake -S . -B build/release-linux "$@" >/dev/null &&
        cmake --build build/release-linux &&
        cpack --config build/release-linux/CPackConfig.cmake -B build/release-linux/package' \
    release "$sources" "${configure[@]}" -DDIVIROZOVO_BOOKS_DIR="$books"
