#!/bin/sh
# Usage: tests/fuzz/run.sh [seconds per target, default 20]
# Builds the fuzz targets with the fuzz preset (clang: libFuzzer, ASan, UBSan)
# in build/fuzz and runs each on a copy of its seed corpus; fails on the
# first crash or finding.
set -eu
seconds=${1:-20}
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build/fuzz"
cd "$root"
scripts/deps.sh build linux fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# Every target of the build: each tests/fuzz/NAME_fuzz.cpp, seeded from
# tests/fuzz/corpus/NAME/.
for source in "$root"/tests/fuzz/*_fuzz.cpp; do
    target=$(basename "$source" _fuzz.cpp)
    [ -d "$root/tests/fuzz/corpus/$target" ] ||
        { echo "$target: no seed corpus in tests/fuzz/corpus/$target" >&2; exit 1; }
    rm -rf "$out/corpus/$target"
    mkdir -p "$out/corpus/$target" "$out/artifacts"
    cp "$root/tests/fuzz/corpus/$target/"* "$out/corpus/$target/"
    echo "fuzzing $target for $seconds s"
    "$out/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$out/artifacts/$target-" "$out/corpus/$target" 2>"$out/$target.log" ||
        { tail -n 40 "$out/$target.log"; echo "$target: failure, see $out/artifacts" >&2; exit 1; }
    grep -E '^(stat::number_of_executed_units|Done)' "$out/$target.log" || true
done
echo "all fuzz targets ran clean"
