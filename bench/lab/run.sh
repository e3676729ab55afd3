#!/usr/bin/env bash
# The start-up lab: variants of the bare FLTK window (bench/lab/fltk_lab.cxx) measured the way
# bench/run.sh measures the peers, plus checks that a variant changes nothing a person or a
# spawned program can see: the window's pixels, its X properties, the keys it receives under
# openbox (Tab, Space, Return, Escape, letters, Shift+Tab, Alt+F4), and the environment the
# opener it starts gets.
#
# Run by bench/run.sh (which passes its displays in D_NONE and D_OB); alone it starts its own.
set -euo pipefail

# shellcheck source=../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
R="$B/results"
ROUNDS="${ROUNDS:-15}"
mkdir -p "$R"
trap bench_cleanup EXIT

if [[ -z "${D_NONE:-}" || -z "${D_OB:-}" ]]; then
    bench_install "${BENCH_PACKAGES[@]}"
    bench_build
    bench_displays
fi
bench_env
cd "$B/cwd"

# name = the lab program's flags (or a floor program)
VARIANTS=(base xmod-none lc-c-back compose-null no-xim no-xim-always fc-small-all
    compose-null,fc-small-all lc-c-back,compose-null,fc-small-all
    own-display own-display,compose-null
    own-display,fonts,fc-prepend own-display,fonts,compose-null,fc-prepend
    own-display,fonts,fc-small-all own-display,fonts,compose-null,fc-small-all
    floor-core floor-xft)
variant_cmd() {
    case "$1" in
    floor-core) CMD=("$B/xlib_floor") ;;
    floor-xft) CMD=("$B/xlib_xft") ;;
    *) CMD=("$B/fltk_lab" "$1") ;;
    esac
}

# The pointer out of the way: with no window manager the focus follows it, and a window that
# gets the focus does more (FLTK opens its input method again, redraws the focus box).
for d in "$D_NONE" "$D_OB"; do DISPLAY="$d" xdotool mousemove --screen 0 1279 1023 || true; done

: >"$R/lab_startup.txt"
n=${#VARIANTS[@]}
for ((r = 0; r <= ROUNDS; r++)); do
    log "lab round $r/$ROUNDS"
    wms=(none openbox)
    ((r % 2)) && wms=(openbox none)
    for ((i = 0; i < n; i++)); do
        v="${VARIANTS[$(((i + r) % n))]}"
        variant_cmd "$v"
        for wm in "${wms[@]}"; do
            line=$(DISPLAY="$(display_of "$wm")" "$B/probe" -l "$v" -q "$QUIET_MS" -t 30 -- "${CMD[@]}" 2>>"$R/lab_stderr.txt" |
                grep '^label=') || true
            echo "round=$r wm=$wm $line" >>"$R/lab_startup.txt"
        done
    done
done

: >"$R/lab_callgrind.txt"
if [[ "${CALLGRIND:-1}" != 0 ]]; then
    mkdir -p "$R/callgrind"
    for v in "${VARIANTS[@]}"; do
        log "lab callgrind: $v"
        variant_cmd "$v"
        out="$R/callgrind/lab.$v.out"
        line=$(DISPLAY="$D_NONE" bench_callgrind "$v" "$out" "${CMD[@]}" 2>>"$R/lab_stderr.txt" |
            grep '^label=') || true
        echo "$line ir=$(callgrind_total "$out")" >>"$R/lab_callgrind.txt"
    done
fi

# Checks. Keys are sent one at a time with a pause, so each is handled before the next.
KEYS='xdotool windowfocus --sync $WIN; sleep 0.2
for k in Tab space Return Escape a eacute shift+Tab space; do xdotool key $k; sleep 0.1; done
sleep 0.4; xdotool key alt+F4; sleep 0.5'
: >"$R/lab_checks.txt"
mkdir -p "$R/lab"
for v in "${VARIANTS[@]}"; do
    [[ "$v" == floor-* ]] && continue
    log "lab checks: $v"
    variant_cmd "$v"
    XPROP_OUT="$R/lab/$v.xprop" DISPLAY="$D_NONE" "$B/probe" -l "$v" -x "$R/lab/$v.ppm" \
        -k 'xprop -id $WIN | grep -v -e _NET_WM_PID -e _NET_WM_USER_TIME > "$XPROP_OUT"' \
        -- "${CMD[@]}" >/dev/null 2>>"$R/lab_stderr.txt" </dev/null || true
    # Three tries of the key script: a line "keys_same=N/3" tells how many matched the reference.
    for t in 1 2 3; do
        DISPLAY="$D_OB" "$B/probe" -l "$v" -k "$KEYS" -- "${CMD[@]}" 2>>"$R/lab_stderr.txt" |
            grep -v '^label=' >"$R/lab/$v.keys$t" || true
    done
    cp "$R/lab/$v.keys1" "$R/lab/$v.keys"
    rm -f "$BENCH_OPENER_LOG"
    DISPLAY="$D_NONE" "$B/probe" -l "$v" -c 189,50 -n 1 -o "$BENCH_OPENER_LOG" -- "${CMD[@]}" \
        >/dev/null 2>>"$R/lab_stderr.txt" || true
    env_seen=$(grep -o ' [A-Z_]*=[^ ]*' "$BENCH_OPENER_LOG" 2>/dev/null | grep -v '^ cwd=' | tr -d ' ' | tr '\n' ';' || true)
    echo "label=$v pixels=$(md5sum <"$R/lab/$v.ppm" | cut -c1-12) xprop=$(md5sum <"$R/lab/$v.xprop" | cut -c1-12)" \
        "keys=$(md5sum <"$R/lab/$v.keys" | cut -c1-12) keylines=$(wc -l <"$R/lab/$v.keys")" \
        "keys3=$(for t in 1 2 3; do md5sum <"$R/lab/$v.keys$t" | cut -c1-12; done | tr '\n' ,)" \
        "closed_by_altf4=$(cat "$R/lab/$v.keys"[123] | grep -c '^close$' || true) opener_env=${env_seen:-none}" >>"$R/lab_checks.txt"
done
