#!/bin/sh
# The Wine session that the test programs of a CTest run share (the fixture
# wine_session; tests/wine/wine-run.sh runs each program in it).
#   session.sh start PREFIX   ends the prefix's server if it has one, starts
#                             one that stays, and boots it
#   session.sh stop PREFIX    ends it
# A server left by a build's test discovery would end a minute after its last
# program, maybe in the middle of the run: a program that starts while the
# server ends loses its connection and fails without a word. So the run has a
# server of its own, from its first test to its last.
set -e
WINEPREFIX=$2
export WINEPREFIX
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all,err+all
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"

quiet() { "$@" </dev/null >/dev/null 2>&1 9>&-; }

start() {
    # "wineserver -p" fails while the old server is still ending.
    quiet wineserver -k || true
    tries=1
    until quiet wineserver -p; do
        [ "$tries" -lt 20 ] || { echo "session.sh: the old server of $WINEPREFIX does not end" >&2; exit 1; }
        tries=$((tries + 1))
        sleep 0.5
        quiet wineserver -k || true
    done
    # The first program boots the session and waits for the boot; the helper
    # processes it starts keep its output, so that goes to a file.
    wine cmd /c exit </dev/null >"$WINEPREFIX.boot.log" 2>&1 9>&- || {
        status=$?
        cat "$WINEPREFIX.boot.log" >&2
        echo "session.sh: the boot of $WINEPREFIX failed (exit status $status)" >&2
        exit 1
    }
    echo "Wine session ready: $WINEPREFIX"
}

case $1 in
    start | stop) ;;
    *) echo "usage: session.sh start|stop PREFIX" >&2; exit 2 ;;
esac
(
    flock 9
    if [ "$1" = start ]; then
        start
    else
        quiet wineserver -k || true
        echo "Wine session ended: $WINEPREFIX"
    fi
) 9>"$WINEPREFIX.lock"
