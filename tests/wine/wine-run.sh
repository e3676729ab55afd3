#!/bin/sh
# Runs a Windows test executable under Wine, in the Wine prefix of the build
# tree that holds it (the folder with CMakeCache.txt): wine-run.sh EXE [ARGS...]
# No display is used, and nothing tries the network.
set -e
build=$(dirname "$1")
while [ ! -f "$build/CMakeCache.txt" ]; do
    [ "$build" != / ] || { echo "wine-run.sh: $1 is not in a build tree" >&2; exit 2; }
    build=$(dirname "$build")
done
WINEPREFIX=$(cd "$build" && pwd)/wine-prefix
export WINEPREFIX
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY

# One server for a whole test run, ending a minute after its last program: a
# server that stops between two tests can drop the next one's connection.
# Its helper processes start with the first program and would hold the
# caller's output open: that first program runs with its output elsewhere.
(
    flock 9
    if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
        wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
    fi
) 9>"$WINEPREFIX.lock"
exec wine "$@"
