#!/usr/bin/env bash
# The buttons and the link hand a file or mailto: to xdg-open, found on PATH,
# run without a shell from the program's current folder; children are reaped;
# a missing opener changes nothing; the labels do nothing.
. "$(dirname "$0")/harness.sh" "$@"

start_display 1024x768
make_recorder

# Where to click (client coordinates) and what the opener must get.
TARGETS='
189 50 ZorpwellPindle.pdf Open "Zorpwell" button
189 90 FumbletonPindle.pdf Open "Fumbleton" button
185 129 mailto:tamswick@pindle-books.example the email link
'

new_app_dir
# A current folder other than the program's, with a space in its name.
APP_CWD="$WORK/current folder"
mkdir -p "$APP_CWD"
CWD_REAL=$(readlink -f "$APP_CWD")
start_app
wait_for_window
W=$WIN
wait_outer_at "$W" 319 289 "first start"

expect_line()   # N ARG WHAT: line N of the log is the request for ARG
{
    wait_until "request $1 ($3) in the opener's log" rec_has_lines "$1"
    local line want="1|$2|$CWD_REAL|DivIrozovo"
    line=$(sed -n "${1}p" "$REC_LOG")
    [ "$line" = "$want" ] || fail "$3: the opener got '$line', expected '$want' (args|argv|cwd|parent)"
}

n=0
while read -r x y arg what; do
    [ -n "$x" ] || continue
    click "$W" "$x" "$y"
    n=$((n + 1))
    expect_line "$n" "$arg" "$what"
    pass "$what -> xdg-open $arg, one argument, from the current folder, parent is the program"
    # A second click is a second request.
    click "$W" "$x" "$y"
    n=$((n + 1))
    expect_line "$n" "$arg" "$what, second click"
    pass "$what clicked again -> a second request"
done <<<"$TARGETS"
expect_children_reaped "after $n requests"
pass "no child process left (no zombies) after $n requests"

# The labels and the background do nothing: click them, then the Zorpwell
# button as a marker; the marker must be the only new request.
for spot in "180 20 Label1" "25 88 Label2" "350 88 Label3" "10 150 background" "100 128 left of the link"; do
    read -r x y what <<<"$spot"
    click "$W" "$x" "$y"
done
click "$W" 189 50
n=$((n + 1))
expect_line "$n" ZorpwellPindle.pdf "marker click after the labels"
[ "$(rec_lines)" = "$n" ] || fail "clicks on labels made requests: $(tail -n +$((n - 1)) "$REC_LOG")"
[ "$(client_count)" = 1 ] || fail "clicks on labels opened windows: $(window_names)"
pass "clicks on Label1, Label2, Label3 and the background do nothing"

# While an opener is still running the window answers, and the opener is
# reaped when it ends.
touch "$REC_HOLD"
click "$W" 189 90
n=$((n + 1))
expect_line "$n" FumbletonPindle.pdf "request with a lingering opener"
click "$W" 327 128
wait_for_window '^Information$'
xdotool key Escape
wait_until "the Information dialog to close" no_window '^Information$'
[ -n "$(children_of "$APP_PID")" ] || fail "the held opener ended early; the check proves nothing"
touch "$REC_RELEASE"
expect_children_reaped "after the held opener ended"
pass "the window answers while an opener runs; the opener is reaped when it ends"
rm -f "$REC_HOLD" "$REC_RELEASE"

close_window "$W"
expect_exit_zero "closing after the requests"

# The program opens its display without a Compose table, but the opener gets
# the environment the program was started with: XCOMPOSEFILE unset above,
# and the user's own value here.
grep -q '^XCOMPOSEFILE=' "$REC_LOG.env" && fail "the opener got XCOMPOSEFILE although the program had none"
pass "the opener's environment has no XCOMPOSEFILE when the program had none"
new_app_dir
start_app XCOMPOSEFILE="$WORK/my compose"
wait_for_window
W=$WIN
click "$W" 189 50
n=$((n + 1))
expect_line "$n" ZorpwellPindle.pdf "a request from a program started with XCOMPOSEFILE"
grep -qx "XCOMPOSEFILE=$WORK/my compose" "$REC_LOG.env" ||
    fail "the opener got $(grep '^XCOMPOSEFILE=' "$REC_LOG.env" || echo 'no XCOMPOSEFILE'), expected the user's own"
pass "the opener's XCOMPOSEFILE is the user's own"
close_window "$W"
expect_exit_zero "closing after the request with XCOMPOSEFILE"

# No xdg-open on PATH: nothing is shown, the program goes on.
new_app_dir
mkdir -p "$WORK/empty-bin"
APP_CWD=$WORK/cwd
start_app PATH="$WORK/empty-bin"
wait_for_window
W=$WIN
while read -r x y arg what; do
    [ -n "$x" ] || continue
    click "$W" "$x" "$y"
done <<<"$TARGETS"
click "$W" 327 128
wait_for_window '^Information$'
[ "$(client_count)" = 2 ] || fail "with no opener, windows appeared: $(window_names)"
xdotool key Escape
wait_until "the Information dialog to close" no_window '^Information$'
alive "$APP_PID" || fail "the program ended after requests with no opener"
[ "$(rec_lines)" = "$n" ] || fail "the recorder ran although it was not on PATH"
close_window "$W"
expect_exit_zero "closing after requests with no opener"
pass "no opener on PATH: nothing shown, the window still answers, exit 0"

finish
