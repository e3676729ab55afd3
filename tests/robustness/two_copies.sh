#!/bin/bash
# Two copies of the program, started from the same folder (so sharing one
# settings file), each moved to its own place, then ended by SIGTERM at the
# same moment: both exit 0, and the settings file always reads as a whole
# position of one of the two copies: Left and Top from the same copy, in the
# file's exact form. Repeated ROUNDS times; every round is judged, and the
# check fails when any round left a mixed or broken file.
. "$(dirname "$0")/common.sh" "$@"
need cmp

ROUNDS=${ROUNDS:-20}
start_display
new_app_dir shared
make_recorder

# opener_from PID: the program PID has started an opener (so it has handled
# every event the server sent it before the click).
opener_from() { grep -q "|$1\$" "$REC_LOG"; }

bad=0
wins_a=0
wins_b=0
for ((round = 1; round <= ROUNDS; round++)); do
    printf '[Metrics]\r\nLeft=30\r\nTop=40\r\n' >"$INI"
    start_app A
    new_main_window "$A"
    WA=$WIN
    start_app B
    new_main_window "$B" "$WA"
    WB=$WIN
    ax=$((100 + round)) ay=$((120 + round)) bx=$((500 + round)) by=$((420 + round))
    move_outer "$WA" "$ax" "$ay"
    move_outer "$WB" "$bx" "$by"
    # A click after its move shows each copy has seen where it stands.
    click "$WA" 189 50
    wait_until "round $round: copy A to handle a click" opener_from "$A"
    click "$WB" 189 50
    wait_until "round $round: copy B to handle a click" opener_from "$B"

    kill -TERM "$A" "$B"
    wait_exit "$A"
    rc_a=$RC
    wait_exit "$B"
    rc_b=$RC
    [ "$rc_a" -eq 0 ] && [ "$rc_b" -eq 0 ] ||
        fail "round $round: the copies exited with $rc_a and $rc_b after SIGTERM, expected 0 and 0"

    got=$("$DRIVER" position "$INI" 2>/dev/null)
    printf '[Metrics]\r\nLeft=%s\r\nTop=%s\r\n' $got >"$WORK/want"
    if [ "$got" = "$ax $ay" ] && cmp -s "$INI" "$WORK/want"; then
        wins_a=$((wins_a + 1))
    elif [ "$got" = "$bx $by" ] && cmp -s "$INI" "$WORK/want"; then
        wins_b=$((wins_b + 1))
    else
        bad=$((bad + 1))
        log "round $round: A saved $ax,$ay and B $bx,$by, but the file reads '$got':" \
            "$(od -An -c "$INI" | tr -s ' \n' ' ')"
    fi
    : >"$REC_LOG"
    [ "$(other_files "$APP_DIR" DivIrozovo.INI)" -eq 1 ] ||
        fail "round $round: files left beside the settings file: $(ls -A "$APP_DIR" | tr '\n' ' ')"
done

log "$ROUNDS rounds: A's position kept $wins_a times, B's $wins_b times, mixed or broken $bad times"
[ "$bad" -eq 0 ] || fail "$bad of $ROUNDS rounds left a settings file holding neither copy's whole position"
log "ok: every round left one copy's whole position"
