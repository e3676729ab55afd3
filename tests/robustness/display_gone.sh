#!/bin/bash
# The X server going away under the program: after the window has been moved
# (and the program has seen the move), Xvfb is killed with SIGKILL. The
# program must end by itself with exit code 1, print exactly one line on
# stderr, and have saved the moved position.
. "$(dirname "$0")/common.sh" "$@"

start_display
new_app_dir app
make_recorder
start_app APP
new_main_window "$APP"
move_outer "$WIN" 200 150
log "ok: the window stands at 200,150"
# A click handled after the move proves the program has read the move: the
# events reach it in the order the server sent them.
click "$WIN" 189 50
wait_until "the program to handle a click after the move" rec_has_lines 1

kill_display
wait_exit "$APP"
[ "$RC" -eq 1 ] || fail "the program exited with $RC after losing the display, expected 1"
log "ok: the program exited with 1"
lines=$(wc -l <"$WORK/app-APP.err" | tr -d ' ')
[ "$lines" -eq 1 ] || fail "the program printed $lines lines on stderr, expected one"
log "ok: one line on stderr: $(cat "$WORK/app-APP.err")"
[ -f "$INI" ] || fail "no settings file was saved"
ini_is "$INI" 200 150 || fail "the settings file holds '$("$DRIVER" position "$INI")', expected '200 150'"
printf '[Metrics]\r\nLeft=200\r\nTop=150\r\n' >"$WORK/want"
cmp -s "$INI" "$WORK/want" || fail "the settings file is not exactly the saved position: $(od -An -c "$INI")"
log "ok: the settings file holds the moved position 200,150"
