#!/usr/bin/env bash
# Starts the packaged Linux program on a machine that has only the run-time
# libraries the README lists: a minimal Debian root (debootstrap, variant
# minbase: no X libraries) plus those packages alone, entered with
# chroot. The X server and window manager run outside; the root sees only
# the server's socket. Checks that the window appears, that a click on the
# first book's button reaches an xdg-open recorder inside the root, and that
# closing the window writes the settings file beside the program.
#
# Needs root and the network (debootstrap and apt-get fetch packages), so
# scripts/test.sh does not run it. The root comes from tests/fresh/root.sh,
# from the Debian archive this machine's apt uses. Usage, after scripts/release.sh:
#   sudo tests/release/fresh-machine.sh [dist/DivIrozovo-<version>-linux-x86_64.tar.gz [SUITE]]
set -euo pipefail
cd "$(dirname "$0")/../.."
archive=$(realpath "${1:-$(ls dist/DivIrozovo-*-linux-x86_64.tar.gz | head -n 1)}")
suite=${2:-bookworm}
[[ $(id -u) -eq 0 ]] || { echo "fresh-machine.sh: needs root (debootstrap, chroot)" >&2; exit 1; }
scripts/deps.sh display fresh

# What the README names, in Debian's package names (the table's second
# column); nothing else.
mapfile -t runtime < <(grep -v '^#' packaging/linux/libraries.tsv | cut -f 2)

source tests/fresh/root.sh

work=$(mktemp -d "${TMPDIR:-/var/tmp}/divirozovo-fresh.XXXXXX")
root=$work/root
cleanup() {
    set +e
    [[ -n ${program:-} ]] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
    [[ -n ${wm:-} ]] && kill "$wm" 2>/dev/null
    [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wait_until() {
    local what=$1 deadline=$((SECONDS + 60))
    shift
    until "$@"; do ((SECONDS < deadline)) || fail "timed out waiting for $what"; sleep 0.1; done
}

echo "=== a minimal $suite root"
fresh_root_create "$root" "$suite" || fail "the root"
echo "=== the run-time libraries: ${runtime[*]}"
fresh_root_run "$root" -- env DEBIAN_FRONTEND=noninteractive sh -c \
    'apt-get update -q && apt-get install -y -q --no-install-recommends "$@"' apt "${runtime[@]}" >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log"; fail "apt-get install"; }
# fontconfig's configuration brings one font family (DejaVu); none of the
# design's fonts may be there, or the check would not show the folder's at work.
design_fonts=$(find "$root/usr/share/fonts" -iname 'Liberation*' -o -iname 'P052*' -o -iname 'ComicNeue*' 2>/dev/null)
[[ -z $design_fonts ]] || fail "the root has the design's fonts of its own: $design_fonts"
chroot "$root" dpkg-query -W -f='${Package}\n' | grep -- '-dev$' && fail "the root has -dev packages"
echo "ok: no -dev package and none of the design's fonts in the root; its fonts:" \
    $(cd "$root/usr/share/fonts" 2>/dev/null && find . -type f -name '*.ttf' | sort | tr '\n' ' ')

mkdir -p "$root/home/reader" "$root/usr/local/bin"
tar -xzf "$archive" -C "$root/home/reader"
folder=$(cd "$root/home/reader" && ls -d DivIrozovo-*)
cat >"$root/usr/local/bin/xdg-open" <<'RECORDER'
#!/bin/sh
printf '%s|%s\n' "$*" "$(pwd)" >>/home/reader/opener.log
RECORDER
chmod 755 "$root/usr/local/bin/xdg-open"

echo "=== the X server outside, its socket inside"
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
wait_until "Xvfb" test -s "$work/display"
export DISPLAY=:$(head -n 1 "$work/display")
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
wait_until "openbox" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'

echo "=== the program, started from its folder inside the root"
fresh_root_run "$root" --bind /tmp/.X11-unix:/tmp/.X11-unix -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/reader DISPLAY="$DISPLAY" \
    sh -c "cd /home/reader/$folder && exec ./DivIrozovo" >"$work/program.log" 2>&1 &
program=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --limit 1 --name "$(scripts/text.sh --title Caption)") ||
    { cat "$work/program.log"; fail "no window titled $(scripts/text.sh Caption) within 60 s"; }
echo "ok: the window appears"
wait_until "the window's frame" sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q ="
xdotool mousemove --window "$window" 189 50 click 1
wait_until "the recorder's request" test -s "$root/home/reader/opener.log"
first_book=$(grep -v '^#' resources/books.tsv | head -n 1 | cut -f1)
[[ $(cat "$root/home/reader/opener.log") == "$first_book|/home/reader/$folder" ]] ||
    fail "the request was: $(cat "$root/home/reader/opener.log")"
echo "ok: a click opens the first book through xdg-open"
wmctrl -i -c "$window"
wait_until "the program to end after its window was closed" sh -c "! kill -0 $program 2>/dev/null"
wait "$program" || fail "the program ended with $?: $(cat "$work/program.log")"
program=
[[ -s "$root/home/reader/$folder/DivIrozovo.INI" ]] || fail "no settings file beside the program"
echo "ok: the settings file is beside the program: $(tr '\r\n' '  ' <"$root/home/reader/$folder/DivIrozovo.INI")"
echo "passed: the packaged program runs with the run-time libraries alone ($suite)"
