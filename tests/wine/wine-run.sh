#!/bin/sh
# Runs a Windows test executable under Wine, in the Wine prefix of the build
# tree that holds it (the folder with CMakeCache.txt): wine-run.sh EXE [ARGS...]
# No display, terminal or network is used.
#
# A run that fails, prints nothing (a test program always prints) or stops
# before its tests end is a failure with a report on stderr: the exit status,
# what the run knows of the prefix's server, and Wine's own error messages,
# which stay on for that.
set -e
build=$(dirname "$1")
while [ ! -f "$build/CMakeCache.txt" ]; do
    [ "$build" != / ] || { echo "wine-run.sh: $1 is not in a build tree" >&2; exit 2; }
    build=$(dirname "$build")
done
WINEPREFIX=$(cd "$build" && pwd)/wine-prefix
export WINEPREFIX
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all,err+all
unset DISPLAY WAYLAND_DISPLAY

# Under CTest the prefix has one server for the whole run (the fixture of
# tests/wine/session.sh). A run outside it (a build's test discovery, a test
# run by hand) starts one that ends a minute after its last program. The
# server's helper processes start with its first program and would hold the
# caller's output open: that first program runs with its output elsewhere.
# The prefix folder is made first: the server does not start without it.
mkdir -p "$WINEPREFIX"
lock_status=0
(
    flock 9
    if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
        wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
        exit 10
    fi
) 9>"$WINEPREFIX.lock" || lock_status=$?
case $lock_status in
    0) server="joined the prefix's running server" ;;
    10) server="started the prefix's server" ;;
    *) echo "wine-run.sh: cannot lock $WINEPREFIX.lock" >&2; exit 2 ;;
esac

output=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$output" "$output.status" "$output.running"' EXIT
# GoogleTest keeps this file while it runs and removes it when it ends on its
# own: a program whose server ends under it stops there, often with status 0.
TEST_PREMATURE_EXIT_FILE=Z:$(printf '%s' "$output.running" | tr / '\\')
export TEST_PREMATURE_EXIT_FILE
{
    status=0
    wine "$@" </dev/null || status=$?
    echo "$status" >"$output.status"
} | tee "$output"
status=$(cat "$output.status")

if [ "$status" -ne 0 ] || [ ! -s "$output" ] || [ -e "$output.running" ]; then
    {
        echo "wine-run.sh: wine $*"
        if [ "$status" -gt 128 ]; then
            echo "  ended by signal $((status - 128))"
        else
            echo "  exit status $status"
        fi
        [ -s "$output" ] || echo "  it printed nothing on stdout"
        [ ! -e "$output.running" ] || echo "  it stopped before its tests ended"
        echo "  the run $server"
        if wineserver -k0 </dev/null >/dev/null 2>&1; then
            echo "  the server is running now"
        else
            echo "  the server has ended"
        fi
        echo "  prefix $WINEPREFIX"
    } >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
