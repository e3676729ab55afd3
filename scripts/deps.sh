#!/usr/bin/env bash
# Installs the Debian packages that the named groups need, only those that are
# missing. Usage: scripts/deps.sh GROUP...   (build gtest fonts linux atk probe screen display pytest accessibility wm windows fuzz open release fresh store)
# A group's word @NAME stands for every package of the group NAME, so that a
# package is named in one group only.
# As root it runs apt-get; otherwise through sudo; with neither it names the
# missing packages and the command to run as root, and fails. A package that
# this system's archive does not have (another distribution or release) is
# left out, and it says so; the tests that need it skip and say why.
set -euo pipefail

declare -A groups=(
    [build]="cmake ninja-build g++ pkg-config"
    # The unit tests' framework.
    [gtest]="googletest libgtest-dev"
    # Fonts of the metrics of the design's Arial, Book Antiqua and Comic Sans
    # MS, which fontconfig puts in their place.
    [fonts]="fonts-liberation fonts-urw-base35 fonts-comic-neue"
    [linux]="libfltk1.3-dev libx11-dev libxft-dev libfontconfig-dev @fonts"
    # xdpyinfo, to tell whether a display is there.
    [probe]="x11-utils"
    # Pictures converted and compared (the screenshot, the menu icon).
    [images]="imagemagick"
    # A session bus (the accessibility bus; xfwm4 and mutter).
    [bus]="dbus"
    # A virtual display for the launcher and its screenshot (scripts/launch.sh).
    [screen]="xvfb openbox xdotool wmctrl @probe @images"
    [display]="@screen xclip x11-xserver-utils"
    [pytest]="python3-pytest python3-xlib python3-pil"
    # The accessibility module's libraries alone (what building the launcher needs).
    [atk]="libatk1.0-dev libatk-bridge2.0-dev libglib2.0-dev"
    # The accessibility module's libraries, and the session bus, AT-SPI registry
    # and pyatspi client of its tests; Orca, the screen reader, speaking
    # through speech-dispatcher and espeak-ng.
    [accessibility]="@atk at-spi2-core python3-pyatspi @bus orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng"
    # The other window managers the real-window tests run under (xfwm4 and
    # mutter on a session bus; xfwm4 reads its settings from xfconfd), and the
    # Wayland compositors with their Xwayland (KWin draws no frame without
    # its Breeze decoration; KWin 6 leaves its shortcuts, Alt+F4 among them,
    # to kglobalacceld, which KWin 5 has inside).
    [wm]="fluxbox fvwm twm icewm metacity xfwm4 xfconf mutter @bus kwin-x11 kglobalacceld jwm wmaker marco mate-settings-daemon-common awesome ctwm i3-wm xwayland kwin-wayland kwin-style-breeze weston sway"
    # Wine with its preloader, which keeps the address ranges a Windows
    # process needs (the shared user data page at 0x7ffe0000 among them) free
    # before anything else is mapped; without it a start now and then fails
    # with "failed to map the shared user data" (Debian only suggests it).
    # The fonts: Wine draws the form with them too, and the tests of the
    # Windows build measure its text.
    [windows]="g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 wine wine64 wine64-preloader @fonts"
    # The sanitizers' and libFuzzer's run-time of the default clang.
    [fuzz]="clang libclang-rt-dev"
    [open]="xdg-utils"
    [release]="libxrender-dev libxcursor-dev libxfixes-dev libxext-dev libxinerama-dev fonts-liberation2 @images desktop-file-utils fakeroot zip unzip git"
    # Fresh roots of Debian and Ubuntu (tests/fresh/root.sh): Ubuntu's archive key.
    [fresh]="debootstrap ubuntu-keyring"
    # The settings store's crash and file-system tests: strace kills a save at
    # each step; FAT, exFAT and NTFS are mounted through FUSE from loop devices,
    # a folder through bindfs, and the kernel's own vfat inside user-mode Linux.
    # uidmap: an ordinary user runs the checks that need several users as root
    # of a user namespace (tests/as-root.sh).
    [store]="strace mount util-linux fuse3 fusefat exfat-fuse exfatprogs ntfs-3g dosfstools bindfs user-mode-linux kmod uidmap"
)

wanted=()
add_group() {
    local word
    [[ -n "${groups[$1]:-}" ]] || { echo "deps.sh: unknown group '$1'" >&2; exit 2; }
    for word in ${groups[$1]}; do
        if [[ $word == @* ]]; then
            add_group "${word#@}"
        elif [[ " ${wanted[*]} " != *" $word "* ]]; then
            wanted+=("$word")
        fi
    done
}
for group in "$@"; do
    add_group "$group"
done

missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

# The packages that apt can install here: with a version of their own, or
# provided by another package. (apt-cache asked once for them all: each call
# reads the whole package cache.)
installable() {
    [[ $# -gt 0 ]] || return 0
    local -A candidate=()
    local package version providers
    while read -r package version; do
        candidate[$package]=$version
    done < <(apt-cache policy "$@" 2>/dev/null | awk '/^[^ ]/ { sub(/:$/, ""); name = $0 }
        /^ *Candidate:/ { print name, $2 }')
    for package in "$@"; do
        if [[ ${candidate[$package]:-(none)} != "(none)" ]]; then
            echo "$package"
            continue
        fi
        providers=$(apt-cache showpkg "$package" 2>/dev/null | sed -n '/^Reverse Provides:/,$p' | sed 1d)
        if [[ -n ${providers//[[:space:]]/} ]]; then
            echo "$package"
        else
            echo "deps.sh: left out $package: this system's package archive has no such package" >&2
        fi
    done
}

# With package lists at hand, what they lack is left out before anything
# else, so that a package this release has not (kglobalacceld on Debian 12)
# asks for no update and no sudo at every run. A machine without lists
# (a fresh one) has them fetched first.
if compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
    mapfile -t missing < <(installable "${missing[@]}")
    [[ ${#missing[@]} -eq 0 ]] && exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        mapfile -t missing < <(installable "${missing[@]}")
        [[ ${#missing[@]} -eq 0 ]] && exit 0
        echo "deps.sh: missing packages: ${missing[*]}; as root, run: apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
# Another install may hold dpkg's lock (parallel builds, unattended upgrades): wait for it.
lock=(-o DPkg::Lock::Timeout=900)
"${as_root[@]}" apt-get "${lock[@]}" update -q
mapfile -t missing < <(installable "${missing[@]}")
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "Installing: ${missing[*]}"
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
