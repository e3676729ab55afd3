#!/usr/bin/env bash
# Without a usable display the program says so in one line and fails cleanly;
# SIGTERM, SIGINT and SIGHUP end it like a close: position saved, exit 0.
. "$(dirname "$0")/harness.sh" "$@"

# --- no display ---
dead=900
while display_served "$dead"; do dead=$((dead + 1)); done

# how DISPLAY is set | what
NO_DISPLAY='
unset | DISPLAY unset
empty | DISPLAY empty
:DEAD | a display nobody serves
'
while IFS='|' read -r how what; do
    how=$(echo $how)
    [ -n "$how" ] || continue
    what=$(echo $what)
    new_app_dir
    case $how in
        unset) envs=(-u DISPLAY) ;;
        empty) envs=(DISPLAY=) ;;
        :DEAD) envs=(DISPLAY=":$dead") ;;
    esac
    (cd "$APP_DIR" && exec timeout -s KILL "$WAIT_LIMIT" env "${envs[@]}" HOME="$WORK/home" "$APP_EXE") \
        >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err" </dev/null
    rc=$?
    [ "$rc" -ne 137 ] || fail "$what: the program hung (killed after ${WAIT_LIMIT}s)"
    [ "$rc" -ne 0 ] || fail "$what: the program exited 0"
    [ "$rc" -lt 128 ] || fail "$what: the program died of signal $((rc - 128)) (exit $rc)"
    lines=$(wc -l <"$WORK/nodisplay.err")
    [ "$lines" = 1 ] && [ -n "$(tr -d '[:space:]' <"$WORK/nodisplay.err")" ] ||
        fail "$what: stderr holds $lines lines, expected one: $(cat "$WORK/nodisplay.err")"
    pass "$what: exit $rc, one line on stderr: $(cat "$WORK/nodisplay.err")"
done <<<"$NO_DISPLAY"

# --- signals ---
start_display 1024x768

# signal | outer left | outer top | state
SIGNALS='
TERM | 101 | 61 | main window
INT | 112 | 72 | main window
HUP | 123 | 83 | main window
TERM | 134 | 94 | Information dialog open
'
while IFS='|' read -r sig x y state; do
    sig=$(echo $sig)
    [ -n "$sig" ] || continue
    x=$(echo $x)
    y=$(echo $y)
    state=$(echo $state)
    new_app_dir
    # With job control on, the program starts as from a terminal (SIGINT
    # not ignored on entry).
    set -m
    start_app
    set +m
    wait_for_window
    W=$WIN
    wait_outer_at "$W" 319 289 "first start"
    move_outer "$W" "$x" "$y"
    if [ "$state" = "Information dialog open" ]; then
        activate "$W"
        click "$W" 327 128
        wait_for_window '^Information$'
    fi
    kill -s "$sig" "$APP_PID"
    if [ "$state" = "Information dialog open" ] && ! try_wait_exit; then
        defer_fail "SIG$sig while the Information dialog is open: the program still runs after ${WAIT_LIMIT}s (it ends only once the dialog is dismissed)"
        activate "$WIN"
        xdotool key Escape
    fi
    [ -z "$APP_PID" ] || expect_exit_zero "after SIG$sig ($state)"
    [ "$APP_RC" = 0 ] || fail "SIG$sig ($state): exit code $APP_RC, expected 0"
    printf '[Metrics]\r\nLeft=%s\r\nTop=%s\r\n' "$x" "$y" >"$WORK/expected.ini"
    [ -f "$INI" ] || fail "SIG$sig ($state): no settings file written"
    cmp -s "$INI" "$WORK/expected.ini" ||
        fail "SIG$sig ($state): saved $(tr '\r\n' '~|' <"$INI"), expected Left=$x Top=$y"
    pass "SIG$sig ($state): position $x,$y saved, exit 0"
done <<<"$SIGNALS"

finish
