#!/usr/bin/env bash
# Start-up and memory benchmark of the launcher against its peers.
#
#   bench/run.sh            everything: install, build, rounds, idle, click, callgrind, round trips,
#                           the floor's text pixels, lab, report
#
# Settings (environment): ROUNDS (15), QUIET_MS (300), IDLE_S (10), CLICKS (10),
# LAB=0 to leave out the start-up lab, CALLGRIND=0 to leave out the instruction counts,
# REPORT=0 to leave docs/performance.md and docs/performance.png untouched.
# Raw results go to bench/build/results/ (not in git).
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
R="$B/results"
ROUNDS="${ROUNDS:-15}"
CLICKS="${CLICKS:-10}"
mkdir -p "$R"
trap bench_cleanup EXIT

bench_install "${BENCH_PACKAGES[@]}"
log "building the probe and the peers"
bench_build

# Builds the launcher of PRESET and copies it to bench/build/NAME/: it keeps
# its settings file beside itself, and the build folder stays as built.
# Prints the copy's path; fails, with the build's log, when it does not build.
build_copy() {
    local preset=$1 name=$2 built="$ROOT/build/$1/app/DivIrozovo"
    log "building the $name (cmake --preset $preset)"
    if (cd "$ROOT" && cmake --preset "$preset" && cmake --build --preset "$preset") \
        >"$B/$name-build.log" 2>&1 && [[ -x $built ]]; then
        mkdir -p "$B/$name"
        cp "$built" "$B/$name/DivIrozovo"
        rm -f "$B/$name/DivIrozovo.INI"
        echo "$B/$name/DivIrozovo"
    else
        log "SKIPPING the $name: its build failed (log: bench/build/$name-build.log)"
        tail -n 5 "$B/$name-build.log" >&2 || true
        return 1
    fi
}

# The launcher itself, built the project's way; skipped (with the reason) when it does not build.
HAVE_LAUNCHER=0
LAUNCHER=$(build_copy linux launcher) && HAVE_LAUNCHER=1
echo "$HAVE_LAUNCHER" >"$R/have_launcher"

# The release build too (FLTK and the C++ runtime linked in), when it builds.
HAVE_RELEASE=0
RELEASE=$(build_copy release-linux release) && HAVE_RELEASE=1

# The window's texts, from resources/texts.tsv.
text() { "$HERE/../scripts/text.sh" "$@"; }
TITLE=$(text Caption)
SERIES=$(text Label1)
ZORPWELL=$(text btnOpenZorpwell)
FUMBLETON=$(text btnOpenFumbleton)
INFO=$(text btnInfo)
FIRST_BOOK=$(awk -F '\t' '!/^#/ { print $1; exit }' "$HERE/../resources/books.tsv")
subject_cmd() { # sets CMD to the command line of subject $1
    case "$1" in
    floor) CMD=("$B/xlib_floor") ;;
    faces) CMD=("$B/four_faces" "$ROOT/resources/fonts.conf" "$B/scene.tsv") ;;
    release) CMD=("$RELEASE") ;;
    fltk) CMD=("$B/fltk_bare") ;;
    launcher) CMD=("$LAUNCHER") ;;
    xmessage) CMD=(xmessage -title "$TITLE" -buttons "$ZORPWELL,$FUMBLETON,$INFO" "$SERIES") ;;
    tk) CMD=(wish "$HERE/peers/tk_bare.tcl" "$TITLE" "$SERIES" "$ZORPWELL" "$FUMBLETON" "$INFO" "$FIRST_BOOK") ;;
    yad) CMD=(yad --title="$TITLE" --text="$SERIES" --button="$ZORPWELL:0"
        --button="$FUMBLETON:1" --button="$INFO:2") ;;
    zenity) CMD=(zenity --question --title="$TITLE" --text="$SERIES"
        --ok-label="$ZORPWELL" --cancel-label="$FUMBLETON" --extra-button="$INFO") ;;
    gtk3) CMD=("$B/gtk3_bare") ;;
    *) log "unknown subject $1"; return 1 ;;
    esac
}
SUBJECTS=(floor faces fltk)
((HAVE_LAUNCHER)) && SUBJECTS+=(launcher)
((HAVE_RELEASE)) && SUBJECTS+=(release)
SUBJECTS+=(xmessage tk yad zenity gtk3)

bench_displays
log "displays: no window manager $D_NONE, openbox $D_OB"
bench_env
cd "$B/cwd"

{
    echo "date=$(date -u +%Y-%m-%dT%H:%MZ) rounds=$ROUNDS quiet_ms=$QUIET_MS cores=$(nproc)"
    echo "kernel=$(uname -r) cpu=$(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo | tr ' ' '_')"
    echo "fltk=$(dpkg-query -W -f='${Version}' libfltk1.3-dev) gtk=$(dpkg-query -W -f='${Version}' libgtk-3-0)" \
        "tk=$(dpkg-query -W -f='${Version}' tk8.6) yad=$(dpkg-query -W -f='${Version}' yad)" \
        "zenity=$(dpkg-query -W -f='${Version}' zenity) xvfb=$(dpkg-query -W -f='${Version}' xvfb)" \
        "openbox=$(dpkg-query -W -f='${Version}' openbox)"
    echo "lang=${LANG:-unset}"
    echo "load_before=$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' ,)"
} >"$R/meta.txt"

# --- Start-up rounds: round 0 warms the caches and is not counted; each later round runs every
# subject once under each window-manager setting, in an order rotated by one each round.
# The pointer out of the way: with no window manager the focus follows it.
for d in "$D_NONE" "$D_OB"; do DISPLAY="$d" xdotool mousemove --screen 0 1279 1023 || true; done
: >"$R/startup.txt"
n=${#SUBJECTS[@]}
for ((r = 0; r <= ROUNDS; r++)); do
    order=()
    for ((i = 0; i < n; i++)); do order+=("${SUBJECTS[$(((i + r) % n))]}"); done
    wms=(none openbox)
    ((r % 2)) && wms=(openbox none)
    log "round $r/$ROUNDS"
    for s in "${order[@]}"; do
        for wm in "${wms[@]}"; do
            subject_cmd "$s"
            line=$(DISPLAY="$(display_of "$wm")" "$B/probe" -l "$s" -q "$QUIET_MS" -t 30 -- "${CMD[@]}" 2>>"$R/stderr.txt") || true
            echo "round=$r wm=$wm $line" >>"$R/startup.txt"
        done
    done
done
echo "load_after=$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' ,)" >>"$R/meta.txt"

# --- Idle: context switches over IDLE_S seconds, then strace -c for IDLE_S seconds.
: >"$R/idle.txt"
IDLE_SUBJECTS=(fltk gtk3 tk)
((HAVE_LAUNCHER)) && IDLE_SUBJECTS=(launcher fltk gtk3 tk)
for s in "${IDLE_SUBJECTS[@]}"; do
    for wm in none openbox; do
        log "idle: $s ($wm)"
        subject_cmd "$s"
        line=$(DISPLAY="$(display_of "$wm")" "$B/probe" -l "$s" -q "$QUIET_MS" -i "$IDLE_S" \
            -s "$R/strace.$s.$wm.txt" -- "${CMD[@]}" 2>>"$R/stderr.txt") || true
        calls=$(strace_total "$R/strace.$s.$wm.txt")
        echo "wm=$wm $line strace_calls=${calls:-0}" >>"$R/idle.txt"
    done
done

# --- Click on the first button to the opener's start (XTest press, recorder's CLOCK_MONOTONIC).
: >"$R/click.txt"
CLICK_SUBJECTS=(fltk)
((HAVE_LAUNCHER)) && CLICK_SUBJECTS=(launcher fltk)
for s in "${CLICK_SUBJECTS[@]}"; do
    for wm in none openbox; do
        log "click: $s ($wm)"
        subject_cmd "$s"
        rm -f "$BENCH_OPENER_LOG"
        line=$(DISPLAY="$(display_of "$wm")" "$B/probe" -l "$s" -q "$QUIET_MS" -c 189,50 -n "$CLICKS" \
            -o "$BENCH_OPENER_LOG" -- "${CMD[@]}" 2>>"$R/stderr.txt") || true
        opener=$(cut -d' ' -f3- "$BENCH_OPENER_LOG" 2>/dev/null | sed 's/ cwd=[^ ]*//' | tr ' ' ';' || true)
        echo "wm=$wm $line opener=${opener:-none}" >>"$R/click.txt"
    done
done

# --- Instructions to the first painting (callgrind, no window manager, one run each).
: >"$R/callgrind.txt"
if [[ "${CALLGRIND:-1}" != 0 ]]; then
    mkdir -p "$R/callgrind"
    DISPLAY="$D_NONE" xdotool mousemove --screen 0 1279 1023 || true
    for s in "${SUBJECTS[@]}"; do
        log "callgrind: $s"
        subject_cmd "$s"
        out="$R/callgrind/$s.out"
        line=$(DISPLAY="$D_NONE" bench_callgrind "$s" "$out" "${CMD[@]}" 2>>"$R/stderr.txt") || true
        echo "$line ir=$(callgrind_total "$out")" >>"$R/callgrind.txt"
    done
fi

# --- Round trips to the X server to the first painting (through xtrace, no window manager).
: >"$R/roundtrips.txt"
mkdir -p "$R/xtrace"
for s in "${SUBJECTS[@]}"; do
    log "round trips: $s"
    subject_cmd "$s"
    DISPLAY="$D_NONE" bench_round_trips "$s" "$R/xtrace/$s.txt" "${CMD[@]}" >>"$R/roundtrips.txt" 2>>"$R/stderr.txt" || true
done

# --- The four-face floor against the launchers: their windows' pixels where the floor drew text.
: >"$R/text_pixels.txt"
mkdir -p "$R/shots"
DISPLAY="$D_NONE" "$B/probe" -l faces -x "$R/shots/faces.ppm" -- "$B/four_faces" "$ROOT/resources/fonts.conf" \
    "$B/scene.tsv" >/dev/null 2>>"$R/stderr.txt" || true
for s in launcher release; do
    [[ "$s" == launcher ]] && ((!HAVE_LAUNCHER)) && continue
    [[ "$s" == release ]] && ((!HAVE_RELEASE)) && continue
    subject_cmd "$s"
    DISPLAY="$D_NONE" "$B/probe" -l "$s" -x "$R/shots/$s.ppm" -- "${CMD[@]}" >/dev/null 2>>"$R/stderr.txt" || true
    echo "label=$s $(/usr/bin/python3 "$HERE/compare_text.py" "$B/scene.tsv" "$R/shots/$s.ppm" "$R/shots/faces.ppm" |
        head -n 1)" >>"$R/text_pixels.txt" || true
done

# --- Size of the Windows i686 release executable, when it has been built:
# the release preset's (scripts/release.sh), else the mingw-i686 build's.
EXE="$ROOT/build/release-win32/app/DivIrozovo.exe"
[[ -f "$EXE" ]] || EXE="$ROOT/build/mingw-i686/app/DivIrozovo.exe"
if [[ -f "$EXE" ]]; then
    bench_install binutils-mingw-w64-i686
    cp "$EXE" "$B/DivIrozovo.exe"
    i686-w64-mingw32-strip "$B/DivIrozovo.exe"
    echo "exe_bytes=$(stat -c %s "$EXE") stripped_bytes=$(stat -c %s "$B/DivIrozovo.exe")" >"$R/exe.txt"
else
    log "no Windows i686 executable (build/release-win32 or build/mingw-i686): size not measured"
    echo "missing" >"$R/exe.txt"
fi

# --- The start-up lab (bare FLTK variants).
if [[ "${LAB:-1}" != 0 ]]; then
    D_NONE="$D_NONE" D_OB="$D_OB" ROUNDS="$ROUNDS" QUIET_MS="$QUIET_MS" CALLGRIND="${CALLGRIND:-1}" \
        bash "$HERE/lab/run.sh"
fi

if [[ "${REPORT:-1}" != 0 ]]; then
    /usr/bin/python3 "$HERE/report.py" "$R" "$ROOT/docs/performance.md" "$ROOT/docs/performance.png"
    log "wrote docs/performance.md and docs/performance.png"
fi
