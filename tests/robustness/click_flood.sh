#!/bin/bash
# A thousand clicks on a book button in one batch, with an opener that logs
# each call and where every tenth call takes 2 s to end: every click starts
# exactly one opener; once the openers have ended no zombie child of the
# program is left, it holds as many open files as before, and it still
# answers the next click.
# It runs with no window manager: openbox takes each press through a grab of
# its own (click to focus) and drops some of a fast batch before the program
# could see them, so that the count of openers would not be exact.
. "$(dirname "$0")/common.sh" "$@"

CLICKS=${CLICKS:-1000}
start_display nowm
new_app_dir app
make_recorder 10
start_app APP
new_main_window "$APP"

no_live_children() { [ "$(live_children "$APP")" -eq 0 ]; }
no_zombies() { [ "$(zombie_children "$APP")" -eq 0 ]; }

# The first click, before the count: the program's state after its first
# opener is the one to keep.
click "$WIN" 189 50
wait_until "the first opener" rec_has_lines 1
wait_until "the first opener to end" no_live_children
wait_until "the first opener to be reaped" no_zombies
fds_before=$(open_fds "$APP")
log "before the flood: $fds_before open files"

xdotool mousemove --window "$WIN" 189 50 click --repeat "$CLICKS" --delay 1 1 ||
    fail "xdotool could not send the clicks"
wait_until "$CLICKS more openers (have $(rec_lines))" rec_has_lines $((CLICKS + 1))
alive "$APP" || fail "the program ended during the clicks"
log "ok: $CLICKS clicks started $CLICKS openers"
wait_until "the openers to end ($(live_children "$APP") still running)" no_live_children
wait_until "the ended openers to be reaped ($(zombie_children "$APP") zombies)" no_zombies
log "ok: no zombie children once the openers ended"
fds_after=$(open_fds "$APP")
[ "$fds_after" -eq "$fds_before" ] ||
    fail "the program holds $fds_after open files, $fds_before before the clicks: $(ls -l "/proc/$APP/fd")"
log "ok: still $fds_after open files"

want="1|ZorpwellPindle.pdf|$WORK/cwd|$APP"
bad=$(grep -cvxF "$want" "$REC_LOG")
[ "$bad" -eq 0 ] || fail "$bad opener calls differ from '$want': $(grep -vxF "$want" "$REC_LOG" | head -n 3)"
[ "$(rec_lines)" -eq $((CLICKS + 1)) ] || fail "$(rec_lines) openers, expected $((CLICKS + 1))"

click "$WIN" 189 50
wait_until "the opener of the click after the flood" rec_has_lines $((CLICKS + 2))
log "ok: the window still answers a click"

# With no window manager, SIGTERM is the close.
move_outer "$WIN" 222 111
kill -TERM "$APP"
wait_exit "$APP"
[ "$RC" -eq 0 ] || fail "the program exited with $RC after SIGTERM"
ini_is "$INI" 222 111 || fail "saved '$("$DRIVER" position "$INI")', expected '222 111'"
log "ok: SIGTERM then exits 0 and saves the position"
