#!/usr/bin/env bash
# The Linux settings store on big files: one save of the position (Left, then
# Top, on one TIniFile, as the program saves at exit) and one read of it, on
# settings files of 10 MB, 256 MB and 2 GB (SIZES, in MB) whose [Metrics] comes
# last, timed and their peak memory taken by /usr/bin/time. A benchmark, not a
# test; a file takes three times its size on disk while it is saved.
#
#   bench/settings_store.sh [[LABEL=]DRIVER...]
#
# Each DRIVER (named LABEL in the tables, or by its path) is a build of
# tests/robustness/ini_driver.cpp (default: the one in build/linux); give an
# older build first to compare: every later build is
# also reported as a ratio to the first. ROUNDS (3) runs per case; the best
# (smallest) wall time, CPU time and peak memory of the rounds are reported,
# since a loaded machine only ever makes a run slower. The files are made
# under TMPDIR (a real disk, since every save syncs).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ROUNDS="${ROUNDS:-3}"
SIZES="${SIZES:-10 256 2048}"
DRIVERS=() LABELS=()
for arg in "$@"; do
    if [[ "$arg" == *=* ]]; then LABELS+=("${arg%%=*}") DRIVERS+=("${arg#*=}")
    else LABELS+=("${arg#"$ROOT"/}") DRIVERS+=("$arg"); fi
done
[[ ${#DRIVERS[@]} -gt 0 ]] || DRIVERS=("$ROOT/build/linux/tests/robustness_ini_driver") LABELS=(new)
[[ -x /usr/bin/time ]] || { echo "settings_store.sh: needs /usr/bin/time (package time)" >&2; exit 2; }
for driver in "${DRIVERS[@]}"; do
    [[ -x "$driver" ]] || { echo "settings_store.sh: $driver is not executable" >&2; exit 2; }
done

WORK="$(mktemp -d -t divirozovo-store-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

# make_file MB OUT: a [Padding] section of 64-byte lines, then [Metrics].
make_file()
{
    awk -v n=$(($1 * 1024 * 1024 / 64)) 'BEGIN {
        printf "[Padding]\r\n"
        for (i = 0; i < n; i++) printf "Line%08d=%049d\r\n", i, i
        printf "[Metrics]\r\nLeft=1\r\nTop=1\r\n"
    }' >"$2"
}

# smallest A B: prints the smaller number (B may be empty).
smallest() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a + 0 < b + 0) ? a : b }'; }

# ratio A B: A / B to one decimal.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0) printf "%.1f", a / b; else print "-" }'; }

# measure OUT COMMAND...: runs COMMAND under /usr/bin/time; "wall cpu kilobytes" in OUT.
measure()
{
    local out=$1
    shift
    /usr/bin/time -f "%e %U %S %M" -o "$out.raw" "$@"
    awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$out.raw" >"$out"
}

# best CASE ROUND FILE: keeps the smallest of each figure of CASE (save or read).
best()
{
    local wall cpu kb
    read -r wall cpu kb <"$3"
    eval "${1}_wall=\$(smallest $wall \"\${${1}_wall}\")"
    eval "${1}_cpu=\$(smallest $cpu \"\${${1}_cpu}\")"
    eval "${1}_kb=\$(smallest $kb \"\${${1}_kb}\")"
}

echo "| store build | file | save: wall (s) | save: CPU (s) | save: peak RSS (MB) | read: wall (s) | read: peak RSS (MB) |"
echo "|---|---|---|---|---|---|---|"
ratios=()
for mb in $SIZES; do
    make_file "$mb" "$WORK/base.INI"
    first=""
    for i in "${!DRIVERS[@]}"; do
        driver=${DRIVERS[$i]} label=${LABELS[$i]}
        save_wall="" save_cpu="" save_kb="" read_wall="" read_cpu="" read_kb=""
        for ((round = 1; round <= ROUNDS; round++)); do
            cp "$WORK/base.INI" "$WORK/DivIrozovo.INI"
            sync
            measure "$WORK/save" "$driver" save "$WORK/DivIrozovo.INI" "-$round" "$round"
            best save "$round" "$WORK/save"
            got=$(measure "$WORK/read" "$driver" position "$WORK/DivIrozovo.INI")
            [[ "$got" == "-$round $round" ]] ||
                { echo "settings_store.sh: $driver saved '$got', expected '-$round $round'" >&2; exit 1; }
            best read "$round" "$WORK/read"
        done
        printf '| %s | %d MB | %s | %s | %d | %s | %d |\n' "$label" "$mb" \
            "$save_wall" "$save_cpu" $((save_kb / 1024)) "$read_wall" $((read_kb / 1024))
        if [[ -z "$first" ]]; then
            first="$save_wall $save_cpu $save_kb $read_wall $read_kb"
        else
            read -r w c k rw rk <<<"$first"
            ratios+=("| $label | $mb MB | $(ratio "$w" "$save_wall") | $(ratio "$c" "$save_cpu") | $(ratio "$k" "$save_kb") | $(ratio "$rw" "$read_wall") | $(ratio "$rk" "$read_kb") |")
        fi
    done
done
if [[ ${#ratios[@]} -gt 0 ]]; then
    echo
    echo "First build's figure divided by this build's (above 1: this build is smaller or faster):"
    echo
    echo "| store build | file | save: wall | save: CPU | save: peak RSS | read: wall | read: peak RSS |"
    echo "|---|---|---|---|---|---|---|"
    printf '%s\n' "${ratios[@]}"
fi
