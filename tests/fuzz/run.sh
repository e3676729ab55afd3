#!/bin/sh
# Usage: tests/fuzz/run.sh [seconds per target, default 20]
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build/fuzz and
# runs each on a copy of its seed corpus; fails on the first crash or finding.
set -eu
seconds=${1:-20}
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build/fuzz"
mkdir -p "$out"

flags="-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all"
includes="-I$root/vcl -I$root/vcl/include -I$root/tests/unit"
core="$root/vcl/core/ini_codec.cpp $root/vcl/core/number_rule.cpp"

for target in ini_lookup ini_assign number_rule; do
    # shellcheck disable=SC2086
    clang++ $flags $includes "$root/tests/fuzz/${target}_fuzz.cpp" $core -o "$out/$target"
    rm -rf "$out/corpus/$target"
    mkdir -p "$out/corpus/$target" "$out/artifacts"
    cp "$root/tests/fuzz/corpus/$target/"* "$out/corpus/$target/"
    echo "fuzzing $target for $seconds s"
    "$out/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$out/artifacts/$target-" "$out/corpus/$target" 2>"$out/$target.log" ||
        { tail -n 40 "$out/$target.log"; echo "$target: failure, see $out/artifacts" >&2; exit 1; }
    grep -E '^(stat::number_of_executed_units|Done)' "$out/$target.log" || true
done
echo "all fuzz targets ran clean"
