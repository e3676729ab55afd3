#!/usr/bin/env bash
# Builds the two Windows configurations and runs their tests: the x86_64 build
# under Wine (the unit tests, the settings store on the system's profile
# functions, the real program under Xvfb and openbox), and the check of the
# i686 release executable, which cannot run here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build gtest windows pytest display

for preset in mingw-x64 mingw-i686; do
    echo "=== configure and build $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

status=0
echo "=== tests of mingw-x64 under Wine"
ctest --preset mingw-x64 -j2 || status=1

echo "=== check of the mingw-i686 release executable"
ctest --test-dir build/mingw-i686 --output-on-failure || status=1
exit "$status"
