# Shared by the benchmarks bench/run.sh, bench/lab/run.sh and bench/accessibility.sh (sourced,
# not run). Sets HERE (the bench folder), ROOT (the project) and B (the build folder, made here),
# and the defaults of the settings they share: QUIET_MS (300), IDLE_S (10).
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(dirname "$HERE")"
B="$HERE/build"
QUIET_MS="${QUIET_MS:-300}"
IDLE_S="${IDLE_S:-10}"
mkdir -p "$B"

log() { printf '[bench] %s\n' "$*" >&2; }

# Debian packages the benchmark needs; only the missing ones are installed.
bench_install() {
    local need=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
    done
    ((${#need[@]})) || return 0
    log "installing: ${need[*]}"
    if ! DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}" >"$B/apt.log" 2>&1; then
        apt-get update >>"$B/apt.log" 2>&1
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}" >>"$B/apt.log" 2>&1
    fi
}

BENCH_PACKAGES=(gcc g++ libc6-dev pkg-config make cmake ninja-build
    xvfb openbox xdotool x11-utils x11-apps tk yad zenity
    libx11-dev libxdamage-dev libxfixes-dev libxres-dev libxtst-dev libxft-dev libfltk1.3-dev libfontconfig-dev libgtk-3-dev
    fonts-dejavu-core fonts-liberation fonts-urw-base35 fonts-comic-neue
    valgrind strace xtrace python3-matplotlib python3-numpy)

# The probe, the opener recorder and the peers.
bench_build() {
    mkdir -p "$B/bin"
    # The window's texts of resources/texts.tsv as TEXT_<name> for the peers, and the
    # first book of resources/books.tsv as FIRST_BOOK.
    awk -F '\t' '!/^#/ && NF == 2 { t = $2; gsub(/"/, "\\\"", t); printf "#define TEXT_%s \"%s\"\n", $1, t }' \
        "$HERE/../resources/texts.tsv" >"$B/texts.h"
    awk -F '\t' '!/^#/ { printf "#define FIRST_BOOK \"%s\"\n", $1; exit }' "$HERE/../resources/books.tsv" >>"$B/texts.h"
    local cf=(-O2 -Wall -Wextra -I"$B")
    gcc "${cf[@]}" -o "$B/probe" "$HERE/probe.c" -lXdamage -lXfixes -lXRes -lXtst -lX11
    gcc "${cf[@]}" -static -o "$B/bin/xdg-open" "$HERE/recorder.c"
    gcc "${cf[@]}" -o "$B/xlib_floor" "$HERE/peers/xlib_floor.c" -lX11
    # shellcheck disable=SC2046
    gcc "${cf[@]}" -o "$B/four_faces" "$HERE/peers/four_faces.c" $(pkg-config --cflags --libs xft fontconfig) -lX11
    /usr/bin/python3 "$HERE/floor_scene.py" "$ROOT" >"$B/scene.tsv"
    # shellcheck disable=SC2046
    g++ "${cf[@]}" -std=c++17 $(fltk-config --cxxflags) -o "$B/fltk_bare" "$HERE/peers/fltk_bare.cxx" \
        $(fltk-config --ldflags) -pthread
    # shellcheck disable=SC2046
    gcc "${cf[@]}" -Wno-unused-parameter -o "$B/gtk3_bare" "$HERE/peers/gtk3_bare.c" $(pkg-config --cflags --libs gtk+-3.0)
    # shellcheck disable=SC2046
    g++ "${cf[@]}" -std=c++17 $(fltk-config --cxxflags) -o "$B/fltk_lab" "$HERE/lab/fltk_lab.cxx" \
        $(fltk-config --ldflags) -lfontconfig -ldl -pthread
    gcc "${cf[@]}" -o "$B/xlib_xft" "$HERE/lab/xlib_xft.c" $(pkg-config --cflags --libs xft) -lX11
}

# Starts an Xvfb on a free display number from 90 up (out of the way of tests that use low
# fixed numbers); sets XVFB_DISPLAY and remembers the process for bench_cleanup.
BENCH_PIDS=()
bench_xvfb() {
    local n i
    for ((n = 90; n < 190; n++)); do
        DISPLAY=":$n" xprop -root >/dev/null 2>&1 && continue # taken (a stale lock makes Xvfb exit below)
        Xvfb ":$n" -screen 0 1280x1024x24 -noreset -nolisten tcp >"$B/xvfb.$1.log" 2>&1 &
        local pid=$!
        for i in $(seq 100); do
            if ! kill -0 "$pid" 2>/dev/null; then break; fi
            if DISPLAY=":$n" xprop -root >/dev/null 2>&1; then
                BENCH_PIDS+=("$pid")
                XVFB_DISPLAY=":$n"
                return 0
            fi
            sleep 0.05
        done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    log "Xvfb did not start"
    return 1
}

bench_openbox() {
    DISPLAY="$1" openbox --sm-disable >/dev/null 2>&1 &
    BENCH_PIDS+=($!)
    local i
    for i in $(seq 200); do
        DISPLAY="$1" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    log "openbox did not start on $1"
    return 1
}

# The two displays the subjects run on: D_NONE without a window manager, D_OB under openbox.
bench_displays() {
    bench_xvfb plain
    D_NONE="$XVFB_DISPLAY"
    bench_xvfb openbox
    D_OB="$XVFB_DISPLAY"
    bench_openbox "$D_OB"
}
display_of() { [[ "$1" == openbox ]] && echo "$D_OB" || echo "$D_NONE"; }

bench_cleanup() {
    local p
    for p in "${BENCH_PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${BENCH_PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
    BENCH_PIDS=()
}

# The environment every subject runs in: a private home and folder, the recorder first on PATH.
bench_env() {
    mkdir -p "$B/home" "$B/cwd"
    export HOME="$B/home"
    export PATH="$B/bin:$PATH"
    export BENCH_OPENER_LOG="$B/opener.log"
    # No session bus or session manager, no input method server; the variables a start-up trick
    # could leak start unset, so that the opener's record shows any leak.
    unset XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER XMODIFIERS XCOMPOSEFILE LC_ALL LC_CTYPE \
        FONTCONFIG_FILE FONTCONFIG_PATH
}

# bench_callgrind LABEL OUT COMMAND...: the probe's line for COMMAND run to its first painting
# under callgrind (on the caller's DISPLAY), whose counts go to OUT.
bench_callgrind() {
    local label=$1 out=$2
    shift 2
    rm -f "$out"
    "$B/probe" -l "$label" -q 2000 -t 300 -- valgrind --tool=callgrind --callgrind-out-file="$out" "$@"
}

# bench_round_trips LABEL OUT COMMAND...: the probe's line for COMMAND run to its first painting
# through xtrace (on the caller's DISPLAY), whose log goes to OUT, with round_trips= added: the
# times the client waited for the server, counted as the replies that follow a request of its
# (a batch of requests answered together counts once).
bench_round_trips() {
    local label=$1 out=$2 line n proxy
    shift 2
    rm -f "$out"
    # xtrace's own display, above the numbers bench_xvfb takes
    for ((proxy = 190; proxy < 290; proxy++)); do [[ -e "/tmp/.X11-unix/X$proxy" ]] || break; done
    line=$("$B/probe" -l "$label" -q "$QUIET_MS" -t 60 -- xtrace -n -d "$DISPLAY" -D ":$proxy" -o "$out" "$@") || true
    n=$(awk '/^[0-9]+:<:/ {asked = 1} /^[0-9]+:>:[0-9a-f]+:[0-9]+: Reply/ {if (asked) n++; asked = 0} END {print n + 0}' \
        "$out" 2>/dev/null || echo 0)
    echo "$line round_trips=$n"
}

callgrind_total() { awk '/^totals:/ {print $2; exit}' "$1" 2>/dev/null || true; }
# The number of system calls in the total line of an strace -c summary.
strace_total() { awk '$NF == "total" {print $4}' "$1" 2>/dev/null || true; }
