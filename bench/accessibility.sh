#!/usr/bin/env bash
# The launcher's start-up with and without accessibility: as bench/run.sh runs it (no session
# bus), on a session bus where accessibility is off (the AT-SPI bus launcher running, IsEnabled
# false), and with accessibility on (IsEnabled true: the module loads, joins the bus and the
# registry reads it). BASELINE=path/to/DivIrozovo adds an older build to the first two cases, and
# to the third when its accessibility module lies beside it.
#
#   bench/accessibility.sh        settings: ROUNDS (10), QUIET_MS (300), IDLE_S (10), CALLGRIND (1)
#
# Measures the launcher as built by `cmake --build --preset linux`; prints medians, leaves the
# raw lines in bench/build/results/accessibility/.
set -euo pipefail

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
R="$B/results/accessibility"
ROUNDS="${ROUNDS:-10}"
mkdir -p "$R"

SESSION_PIDS=()
cleanup() {
    local p
    for p in "${SESSION_PIDS[@]}"; do kill -TERM -- "-$p" 2>/dev/null || kill "$p" 2>/dev/null || true; done
    bench_cleanup
}
trap cleanup EXIT

bench_install "${BENCH_PACKAGES[@]}" at-spi2-core dbus
bench_build
[[ -x "$ROOT/build/linux/app/DivIrozovo" ]] || { log "build the launcher first (cmake --build --preset linux)"; exit 1; }
[[ -f "$ROOT/build/linux/app/DivIrozovo-atk.so" ]] || { log "the accessibility module is not built"; exit 1; }

# Each build runs from a folder of its own (it keeps its settings file beside itself).
mkdir -p "$B/a11y/after"
cp "$ROOT/build/linux/app/DivIrozovo" "$ROOT/build/linux/app/DivIrozovo-atk.so" "$B/a11y/after/"
BUILDS=(after)
ON_BUILDS=(after)
if [[ -n "${BASELINE:-}" ]]; then
    mkdir -p "$B/a11y/before"
    rm -f "$B/a11y/before/DivIrozovo-atk.so"
    cp "$BASELINE" "$B/a11y/before/DivIrozovo"
    BUILDS=(before after)
    # A baseline with a module beside it is measured with accessibility on too.
    if [[ -f "$(dirname "$BASELINE")/DivIrozovo-atk.so" ]]; then
        cp "$(dirname "$BASELINE")/DivIrozovo-atk.so" "$B/a11y/before/"
        ON_BUILDS=(before after)
    fi
fi

bench_displays
bench_env
cd "$B/cwd"

# A private session bus without service folders, and the AT-SPI bus launcher on it. The launcher
# runs without a display, so that no display announces an accessibility bus (which the program
# would take as "on" where it finds no session bus); its settings stay in memory.
cat >"$B/a11y/session.conf" <<CONF
<busconfig><type>session</type><listen>unix:dir=$B/a11y</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
CONF
setsid dbus-daemon --config-file="$B/a11y/session.conf" --print-address=3 --nofork 3>"$B/a11y/address" &
SESSION_PIDS+=($!)
for _ in $(seq 100); do [[ -s "$B/a11y/address" ]] && break; sleep 0.05; done
BUS="$(head -n 1 "$B/a11y/address")"
(unset DISPLAY; export DBUS_SESSION_BUS_ADDRESS="$BUS" GSETTINGS_BACKEND=memory
    exec setsid /usr/libexec/at-spi-bus-launcher --launch-immediately >"$B/a11y/launcher.log" 2>&1) &
SESSION_PIDS+=($!)
status() {
    DBUS_SESSION_BUS_ADDRESS="$BUS" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled "variant:boolean:$1" >/dev/null
}
for _ in $(seq 200); do status false 2>/dev/null && break; sleep 0.05; done

# case name | builds | IsEnabled (empty: no session bus)
CASES=("no-bus|${BUILDS[*]}|" "bus-off|${BUILDS[*]}|false" "on|${ON_BUILDS[*]}|true")

on_bus() { # IsEnabled COMMAND...: COMMAND on the private session bus, or on none when IsEnabled is empty
    if [[ -n "$1" ]]; then
        DBUS_SESSION_BUS_ADDRESS="$BUS" "${@:2}"
    else
        "${@:2}"
    fi
}

run_case() { # case build IsEnabled display [probe options] -> one probe line
    DISPLAY="$4" on_bus "$3" "$B/probe" -l "$1.$2" -q "$QUIET_MS" -t 30 "${@:5}" -- "$B/a11y/$2/DivIrozovo"
}

: >"$R/startup.txt"
for ((r = 0; r <= ROUNDS; r++)); do
    log "round $r/$ROUNDS"
    for c in "${CASES[@]}"; do
        IFS='|' read -r name builds enabled <<<"$c"
        [[ -n "$enabled" ]] && status "$enabled"
        for build in $builds; do
            for wm in none openbox; do
                line=$(run_case "$name" "$build" "$enabled" "$(display_of "$wm")" 2>>"$R/stderr.txt") || true
                echo "round=$r wm=$wm $line" >>"$R/startup.txt"
            done
        done
    done
done

: >"$R/idle.txt"
for c in "${CASES[@]}"; do
    IFS='|' read -r name builds enabled <<<"$c"
    [[ -n "$enabled" ]] && status "$enabled"
    for build in $builds; do
        log "idle: $name $build"
        line=$(run_case "$name" "$build" "$enabled" "$D_OB" -i "$IDLE_S" -s "$R/strace.$name.$build.txt" 2>>"$R/stderr.txt") || true
        calls=$(strace_total "$R/strace.$name.$build.txt")
        echo "$line strace_calls=${calls:-0}" >>"$R/idle.txt"
    done
done

: >"$R/callgrind.txt"
if [[ "${CALLGRIND:-1}" != 0 ]]; then
    for c in "${CASES[@]}"; do
        IFS='|' read -r name builds enabled <<<"$c"
        [[ -n "$enabled" ]] && status "$enabled"
        for build in $builds; do
            log "callgrind: $name $build"
            out="$R/callgrind.$name.$build.out"
            DISPLAY="$D_NONE" on_bus "$enabled" bench_callgrind "$name.$build" "$out" "$B/a11y/$build/DivIrozovo" \
                >/dev/null 2>>"$R/stderr.txt" || true
            echo "label=$name.$build ir=$(callgrind_total "$out")" >>"$R/callgrind.txt"
        done
    done
fi

/usr/bin/python3 - "$R" <<'PY'
import statistics, sys
from collections import defaultdict
folder = sys.argv[1]
def fields(line):
    return dict(kv.split("=", 1) for kv in line.split() if "=" in kv)
runs = defaultdict(list)
for line in open(f"{folder}/startup.txt"):
    f = fields(line)
    if f.get("round") == "0" or f.get("ok") != "1":
        continue
    runs[(f["label"], f["wm"])].append(f)
idle = {fields(l)["label"]: fields(l) for l in open(f"{folder}/idle.txt") if "label=" in l}
ir = {fields(l)["label"]: fields(l).get("ir", "") for l in open(f"{folder}/callgrind.txt")}
print("| case | wm | runs | map ms | paint ms | CPU ms | peak RSS KiB | Ir to paint | idle: syscalls, cs |")
print("|---|---|---|---|---|---|---|---|---|")
for (label, wm), rs in sorted(runs.items()):
    med = lambda k: statistics.median(float(r[k]) for r in rs)
    i = idle.get(label, {})
    idle_text = f"{i.get('strace_calls', '')}, {i.get('vcsw', '')}+{i.get('ivcsw', '')}" if wm == "openbox" and i else ""
    print(f"| {label} | {wm} | {len(rs)} | {med('map_ms'):.1f} | {med('paint_ms'):.1f} | {med('cpu_ms'):.0f} | "
          f"{med('maxrss_kb'):.0f} | {ir.get(label, '') if wm == 'none' else ''} | {idle_text} |")
PY
