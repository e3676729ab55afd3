#!/bin/sh
# Usage: tests/sanitize.sh
# Builds the unit tests on their own (tests/unit/standalone, no FLTK needed)
# with ASan and UBSan in build/sanitize and runs them; fails on any finding.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/sanitize"
cmake -S "$root/tests/unit/standalone" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure
