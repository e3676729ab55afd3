#!/usr/bin/env bash
# Runs every test: the Linux build's unit and real-window tests, the Windows
# build's tests under Wine, the unit tests under sanitizers, the fuzzers, and
# the release archives (built twice and compared, unpacked and run).
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh build gtest linux display pytest accessibility wm windows fuzz release store || exit 1

# Every test skipped for want of something here (a tool, a kernel's
# permission) adds a line "group: reason" to this file (tests/conftest.py,
# tests/skip_log.cpp); the summary lists them.
mkdir -p build
export DIVIROZOVO_SKIP_LOG="$PWD/build/skipped-tests.txt"
: >"$DIVIROZOVO_SKIP_LOG"

passed=0
failed=0
suite() {
    local name=$1 started=$SECONDS
    shift
    echo "=== $name"
    if [[ $1 == */* && ! -x $1 ]]; then
        # A script that lost its execute bit (an archive, a careless copy) is a
        # suite not run: it counts as failed, never as left out.
        failed=$((failed + 1))
        echo "=== $name: FAILED: $1 is not an executable file"
        return
    fi
    if "$@"; then
        passed=$((passed + 1))
        echo "=== $name: passed in $((SECONDS - started)) s"
    else
        failed=$((failed + 1))
        echo "=== $name: FAILED after $((SECONDS - started)) s"
    fi
}

linux() {
    cmake --preset linux >/dev/null &&
        cmake --build --preset linux &&
        ctest --preset linux -j2
}

suite "Linux build" linux
suite "Windows build under Wine" scripts/test-windows.sh
suite "unit tests under sanitizers" tests/sanitize.sh
suite "fuzzers" tests/fuzz/run.sh
suite "release archives" tests/release/run.sh

skipped=$(sort -u "$DIVIROZOVO_SKIP_LOG" | wc -l)
if [[ $skipped -gt 0 ]]; then
    echo "=== $skipped groups of tests skipped, each with the reason:"
    sort -u "$DIVIROZOVO_SKIP_LOG" | sed 's/^/  /'
fi
# The last line in the form test reports read: the suites, and the groups of
# tests skipped.
echo "suites: $passed passed, $failed failed, $skipped skipped"
[[ $failed -eq 0 ]]
