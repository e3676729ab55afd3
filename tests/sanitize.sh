#!/bin/sh
# Usage: tests/sanitize.sh
# Builds every GoogleTest binary of the Linux build with ASan and UBSan (the
# sanitize preset, in build/sanitize) and runs them; fails on any finding.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh build gtest linux pytest
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize
