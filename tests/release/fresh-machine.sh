#!/usr/bin/env bash
# Starts the packaged Linux program on the systems its readers run, each
# holding only the run-time libraries the README lists: for each suite a
# minimal root (debootstrap, variant minbase: no X libraries, no fonts) plus
# those packages alone, entered with chroot. The X server, the window manager
# and the session's buses run outside; the root sees only their sockets.
# In each root:
#   - the window appears with its title, a click on the first book's button
#     reaches an xdg-open recorder inside the root, and closing the window
#     writes the settings file beside the program;
#   - with accessibility on but without the module's libraries, the program
#     runs as without accessibility and says nothing;
#   - with the module's libraries (ATK, atk-bridge, GLib) installed, the module
#     loads and the window is seen on the accessibility bus outside.
#
# Needs root and Debian's archive (debootstrap and apt-get fetch packages; the
# roots' downloads are kept, tests/fresh/root.sh). The roots come from the
# archive this machine's apt uses (Ubuntu's under /ubuntu). tests/release/run.sh
# runs it on the release it built; by hand, after scripts/release.sh:
#   sudo tests/release/fresh-machine.sh [dist/DivIrozovo-<version>-linux-x86_64.tar.gz [SUITE...]]
# Default suites: bullseye bookworm trixie (Debian 11, 12, 13) and focal jammy
# noble (Ubuntu 20.04, 22.04, 24.04).
set -euo pipefail
cd "$(dirname "$0")/../.."
archive=$(realpath "${1:-$(ls dist/DivIrozovo-*-linux-x86_64.tar.gz | head -n 1)}")
shift || true
suites=("$@")
[[ ${#suites[@]} -gt 0 ]] || suites=(bullseye bookworm trixie focal jammy noble)
[[ $(id -u) -eq 0 ]] || { echo "fresh-machine.sh: needs root (debootstrap, chroot)" >&2; exit 1; }
scripts/deps.sh display accessibility

# What the README names, by their Debian packages (the second column of
# packaging/linux/libraries.tsv), which Ubuntu's share; nothing else.
mapfile -t runtime < <(grep -v '^#' packaging/linux/libraries.tsv | cut -f 2)
# What the README names for the accessibility module (a distribution that
# renamed them for its 64-bit time provides these names).
module_libraries=(libatk1.0-0 libatk-bridge2.0-0 libglib2.0-0)
title=$(scripts/text.sh Caption)
title_pattern=$(scripts/text.sh --title Caption)

source tests/fresh/root.sh

work=$(mktemp -d "${TMPDIR:-/var/tmp}/divirozovo-fresh.XXXXXX")
started=()
cleanup() {
    set +e
    local pid
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
results=()
failures=0
program=
# Fails the suite being checked (in its subshell) or, outside one, the run.
fail() { echo "FAIL: $*" >&2; exit 1; }
wait_until() {
    local what=$1 deadline=$((SECONDS + 60))
    shift
    until "$@"; do ((SECONDS < deadline)) || fail "timed out waiting for $what"; sleep 0.1; done
}

echo "=== the X server, its window manager and the session's buses, outside the roots"
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
started+=($!)
wait_until "Xvfb" test -s "$work/display"
export DISPLAY=:$(head -n 1 "$work/display")
openbox --sm-disable >/dev/null 2>&1 &
started+=($!)
wait_until "openbox" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
# A session bus on an abstract socket (the roots share this network
# namespace, so they reach it) and the accessibility bus beside it, whose
# socket folder the roots see at the same path.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-daemon --session --address="unix:abstract=divirozovo-fresh-$$" --nofork --print-address=3 \
    3>"$work/bus" >/dev/null 2>&1 &
started+=($!)
wait_until "the session bus" test -s "$work/bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus-launcher.log" 2>&1 &
started+=($!)
wait_until "the accessibility bus" sh -c 'xprop -root AT_SPI_BUS 2>/dev/null | grep -q unix:'
accessibility_bus=$XDG_RUNTIME_DIR/at-spi

# The program started from its folder inside the root; its output in
# $work/program.log. ENVIRONMENT... are added to the reader's few variables.
start_program() {
    local root=$1 folder=$2
    shift 2
    fresh_root_run "$root" --bind /tmp/.X11-unix:/tmp/.X11-unix \
        --bind "$accessibility_bus:$accessibility_bus" -- \
        env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/reader DISPLAY="$DISPLAY" "$@" \
        sh -c "cd /home/reader/$folder && exec ./DivIrozovo" >"$work/program.log" 2>&1 &
    program=$!
    wait_until "the window with its title" window_shown
    wait_until "the window's frame" sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q ="
    # openbox places a new window, then activates it: only then does a click
    # meant for a button land on it.
    wait_until "the window made active" sh -c \
        "xprop -root _NET_ACTIVE_WINDOW | grep -q 'window id # $(printf '0x%x' "$window")\$'"
}

# Whether the program's window is shown (its id in window). A search of the
# window tree fails now and then on a window that goes while it is read:
# that is a "not yet".
window_shown() {
    kill -0 "$program" 2>/dev/null ||
        fail "the program ended before its window appeared: $(cat "$work/program.log")"
    window=$(xdotool search --onlyvisible --limit 1 --name "$title_pattern" 2>/dev/null | head -n 1)
    [[ -n $window ]]
}

close_program() {
    wmctrl -i -c "$window"
    local status=0
    wait "$program" || status=$?
    ((status == 0)) || fail "the program ended with $status: $(cat "$work/program.log")"
    program=
}

install_in() {
    local root=$1
    shift
    # apt downloads into the roots' shared cache as root (the roots' _apt
    # users differ), and waits while another root's apt holds its lock.
    local try
    for ((try = 1; ; try++)); do
        fresh_root_run "$root" -- env DEBIAN_FRONTEND=noninteractive sh -c \
            'apt-get -o DPkg::Lock::Timeout=900 update -q &&
             apt-get -o DPkg::Lock::Timeout=900 -o APT::Sandbox::User=root \
                 install -y -q --no-install-recommends "$@"' apt "$@" >"$work/apt.log" 2>&1 &&
            return 0
        if ((try < 180)) && grep -q 'Could not get lock /var/cache/apt/archives' "$work/apt.log"; then
            sleep 5
        else
            tail -n 20 "$work/apt.log" >&2
            fail "apt-get install $*"
        fi
    done
}

# The application on the accessibility bus whose frame carries the title.
seen_on_the_bus() {
    /usr/bin/python3 - "$title" <<'PYTHON'
import sys
import time
import pyatspi

deadline = time.monotonic() + 60
while time.monotonic() < deadline:
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app and any(c and c.getRoleName() == "frame" and c.name == sys.argv[1] for c in app):
                print(app.name)
                sys.exit(0)
        except Exception:
            pass
    time.sleep(0.2)
sys.exit(1)
PYTHON
}

check_suite() {
    local suite=$1 root=$work/$1
    echo "=== a minimal $suite root"
    fresh_root_create "$root" "$suite" || fail "the root"
    local system
    system=$(. "$root/etc/os-release" && echo "$PRETTY_NAME")
    echo "=== $system: the run-time libraries: ${runtime[*]}"
    install_in "$root" "${runtime[@]}"
    local glibc
    glibc=$(chroot "$root" dpkg-query -W -f='${Version}' libc6)
    # fontconfig's configuration brings at most one font family (DejaVu);
    # none of the design's fonts may be there, or the check would not show the
    # folder's at work.
    local design_fonts
    design_fonts=$(find "$root/usr/share/fonts" -iname 'Liberation*' -o -iname 'P052*' -o -iname 'ComicNeue*' 2>/dev/null)
    [[ -z $design_fonts ]] || fail "the root has the design's fonts of its own: $design_fonts"
    chroot "$root" dpkg-query -W -f='${Package}\n' | grep -- '-dev$' && fail "the root has -dev packages"
    echo "ok: glibc $glibc, no -dev package and none of the design's fonts in the root"

    mkdir -p "$root/home/reader" "$root/usr/local/bin"
    tar -xzf "$archive" -C "$root/home/reader"
    local folder
    folder=$(cd "$root/home/reader" && ls -d DivIrozovo-*)
    cat >"$root/usr/local/bin/xdg-open" <<'RECORDER'
#!/bin/sh
printf '%s|%s\n' "$*" "$(pwd)" >>/home/reader/opener.log
RECORDER
    chmod 755 "$root/usr/local/bin/xdg-open"

    start_program "$root" "$folder" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
    echo "ok: the window appears with its title"
    xdotool mousemove --window "$window" 189 50 click 1
    wait_until "the recorder's request" test -s "$root/home/reader/opener.log"
    local first_book
    first_book=$(grep -v '^#' resources/books.tsv | head -n 1 | cut -f1)
    [[ $(cat "$root/home/reader/opener.log") == "$first_book|/home/reader/$folder" ]] ||
        fail "the request was: $(cat "$root/home/reader/opener.log")"
    echo "ok: a click opens the first book through xdg-open"
    close_program
    local ini=$root/home/reader/$folder/DivIrozovo.INI
    [[ -s $ini ]] || fail "no settings file beside the program"
    echo "ok: the settings file is beside the program: $(tr '\r\n' '  ' <"$ini")"

    # Accessibility asked for (GNOME_ACCESSIBILITY=1), the module's libraries absent.
    start_program "$root" "$folder" GNOME_ACCESSIBILITY=1 DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
    close_program
    [[ ! -s $work/program.log ]] || fail "without ATK the program said: $(cat "$work/program.log")"
    echo "ok: with accessibility on and no ATK it runs without the module, saying nothing"

    echo "=== $system: the module's libraries: ${module_libraries[*]}"
    install_in "$root" "${module_libraries[@]}"
    start_program "$root" "$folder" GNOME_ACCESSIBILITY=1 DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
    # (The client's library says on its error output that it could not reach
    # the application's own socket, which is inside the root: it then asks
    # through the bus.)
    local application
    application=$(seen_on_the_bus 2>"$work/client.log") ||
        { cat "$work/client.log"; close_program; fail "the window is not on the accessibility bus"; }
    echo "ok: the module loads: the window is on the accessibility bus, application \"$application\""
    close_program
    echo "$system (glibc $glibc): window, click, settings file; module loads, or stays out silently" \
        >"$work/summary-$suite"
    echo "passed: $system (glibc $glibc): the packaged program runs with the README's libraries alone"
}

for suite in "${suites[@]}"; do
    # Each suite in a subshell: a failure ends that suite's check, not the run.
    # A program left by a failure ends with it (its root's namespace ends
    # with the unshare that fresh_root_run started).
    if (trap 'if [[ -n $program ]]; then pkill -P "$program" || true; kill "$program" 2>/dev/null || true; fi' EXIT
        check_suite "$suite"); then
        results+=("passed: $(cat "$work/summary-$suite")")
    else
        results+=("FAILED: $suite")
        failures=$((failures + 1))
    fi
    rm -rf --one-file-system "${work:?}/$suite"
done
echo "=== the systems tried"
printf '  %s\n' "${results[@]}"
echo "fresh machines: $((${#suites[@]} - failures)) passed, $failures failed"
((failures == 0))
