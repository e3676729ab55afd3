#!/usr/bin/env bash
# Keyboard use of the main window: the first focus, the Tab order with wrap
# both ways, Space and Return on the focused button, Escape ignored.
. "$(dirname "$0")/harness.sh" "$@"

start_display 1024x768
make_recorder
new_app_dir
start_app
wait_for_window
W=$WIN
wait_outer_at "$W" 319 289 "first start"
activate "$W"
park_mouse

n=0
# fire KEY EXPECT: presses KEY on the focused button; EXPECT is the opener's
# argument, or "info" for the Information dialog.
fire()
{
    local key=$1 expect=$2 before
    before=$(rec_lines)
    xdotool key "$key"
    if [ "$expect" = info ]; then
        wait_for_window '^Information$'
        [ "$(rec_lines)" = "$before" ] || fail "$key opened the dialog and also ran: $(tail -n 1 "$REC_LOG")"
        xdotool key Escape
        wait_until "the Information dialog to close" no_window '^Information$'
        activate "$W"
    else
        n=$((before + 1))
        wait_until "the opener to get $expect after '$key'" rec_has_lines "$n"
        local got
        got=$(sed -n "${n}p" "$REC_LOG" | cut -d'|' -f2)
        [ "$got" = "$expect" ] || fail "'$key' ran the opener with '$got', expected '$expect'"
        [ "$(rec_lines)" = "$n" ] || fail "'$key' made more than one request"
    fi
}

# keys before | key that fires | expected | what (focus moves carry over)
STEPS='
| space | ZorpwellPindle.pdf | the first focus is on Open "Zorpwell" (Space)
| Return | ZorpwellPindle.pdf | Return runs the focused button
Tab | space | info | Tab: Zorpwell -> Info
| Return | info | Return on Info, focus kept after the dialog
Tab | Return | FumbletonPindle.pdf | Tab: Info -> Fumbleton
Tab | space | ZorpwellPindle.pdf | Tab wraps: Fumbleton -> Zorpwell
shift+Tab | Return | FumbletonPindle.pdf | Shift+Tab wraps: Zorpwell -> Fumbleton
shift+Tab | space | info | Shift+Tab: Fumbleton -> Info
shift+Tab | Return | ZorpwellPindle.pdf | Shift+Tab: Info -> Zorpwell
Tab Tab Tab | space | ZorpwellPindle.pdf | three Tabs come round to Zorpwell
shift+Tab shift+Tab shift+Tab | Return | ZorpwellPindle.pdf | three Shift+Tabs come round too
Escape | space | ZorpwellPindle.pdf | Escape neither closes the window nor moves the focus
'

while IFS='|' read -r keys key expect what; do
    key=$(echo $key)
    [ -n "$key" ] || continue
    expect=$(echo $expect)
    what=$(echo $what)
    for k in $keys; do xdotool key "$k"; done
    fire "$key" "$expect"
    pass "$what"
done <<<"$STEPS"

alive "$APP_PID" || fail "the program ended during the keyboard steps"
[ -n "$(find_window "$CAPTION_RE")" ] || fail "the main window is gone after Escape"
pass "the main window is still there after Escape"

close_window "$W"
expect_exit_zero "closing after the keyboard steps"
finish
