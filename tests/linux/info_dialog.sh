#!/usr/bin/env bash
# The Information dialog: opened by a click or the keyboard, centred on the
# screen with its frame, Ctrl+C copies its whole text, each way of dismissing
# it leaves the program running, and it is modal for the main window.
. "$(dirname "$0")/harness.sh" "$@"

SERIES=$SOURCE_TREE/resources/SeriesText.txt
TIPS=$SOURCE_TREE/resources/ReadingTipsText.txt
[ -r "$SERIES" ] && [ -r "$TIPS" ] || fail "resource texts not found under $SOURCE_TREE/resources"

# What Ctrl+C must copy: the box's layout around the two texts, CR LF ends.
RULE=---------------------------
EXPECTED=$WORK/info-expected.txt
{
    printf '%s\r\nInformation\r\n%s\r\n' "$RULE" "$RULE"
    cat "$SERIES" "$TIPS"
    printf '\r\n%s\r\nOK   \r\n%s\r\n' "$RULE" "$RULE"
} >"$EXPECTED"
log "expected clipboard text: $(wc -c <"$EXPECTED") bytes"

start_display 1024x768
make_recorder
new_app_dir
start_app
wait_for_window
W=$WIN
wait_outer_at "$W" 319 289 "first start"
# Out of the dialog's way, so clicks on the main window reach it.
move_outer "$W" 0 0
activate "$W"

DIALOG_RE='^Information$'

# open_info HOW: opens the dialog: "click" on Info, "tab" (Tab from the first
# focus on Zorpwell to Info, then Space) or "space" (Info keeps the focus
# after its dialog); sets D.
open_info()
{
    case $1 in
        click) click "$W" 327 128 ;;
        tab) activate "$W"; xdotool key Tab space ;;
        space) activate "$W"; xdotool key space ;;
    esac
    wait_for_window "$DIALOG_RE"
    D=$WIN
}

# check_info: the dialog's title, place and text.
check_info()
{
    [ "$(xdotool getwindowname "$D")" = Information ] ||
        fail "dialog titled '$(xdotool getwindowname "$D")', expected 'Information'"
    activate "$D"
    # Start from an empty clipboard owner so an old copy cannot pass.
    printf 'stale' | xclip -selection clipboard -i -loops 1 >/dev/null 2>&1 &
    wait_until "the stale clipboard text to be set" clipboard_is_stale
    xdotool key ctrl+c
    expect_clipboard "$EXPECTED" "Ctrl+C in the Information dialog"
    check_centred
}

# check_centred: the dialog's frame is centred on the screen. The first time
# it waits for the place to settle; later opens are checked once their text
# has been copied (the dialog has handled events by then). A miss is noted
# and the other checks go on.
CENTRE_CHECKED=
CENTRE_MISSES=0
check_centred()
{
    local ox oy ow oh want_x want_y deadline=$((SECONDS + WAIT_LIMIT))
    while :; do
        read -r ox oy ow oh <<<"$(outer_geometry "$D")"
        want_x=$((SCREEN_W / 2 - ow / 2))
        want_y=$((SCREEN_H / 2 - oh / 2))
        [ "$ox $oy" = "$want_x $want_y" ] && break
        if [ -n "$CENTRE_CHECKED" ] || [ "$SECONDS" -ge "$deadline" ]; then
            CENTRE_MISSES=$((CENTRE_MISSES + 1))
            [ "$CENTRE_MISSES" -gt 1 ] ||
                defer_fail "the Information dialog's frame is at $ox,$oy, size ${ow}x${oh} (frame $(frame_extents "$D")): centred on ${SCREEN_W}x${SCREEN_H} it would be at $want_x,$want_y"
            break
        fi
        sleep 0.05
    done
    CENTRE_CHECKED=1
}

clipboard_is_stale() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = stale ]; }

# dismiss HOW: Escape, Return, the window manager's close, or a click on OK.
dismiss()
{
    case $1 in
        Escape|Return) activate "$D"; xdotool key "$1" ;;
        close) close_window "$D" ;;
        OK)
            click_button_of "$D" "$WORK/dialog.png"
            ;;
    esac
    wait_until "the dialog to go after $1" no_window "$DIALOG_RE"
    alive "$APP_PID" || fail "the program ended when the dialog was dismissed with $1"
    [ -n "$(find_window "$CAPTION_RE")" ] || fail "the main window went with the dialog ($1)"
}

# open way | dismiss way
WAYS='
tab Escape
space Return
click close
space OK
click Return
space Escape
'
while read -r open how; do
    [ -n "$open" ] || continue
    open_info "$open"
    check_info
    dismiss "$how"
    pass "opened by $open: Ctrl+C copies the full text; $how dismisses it, the program goes on"
done <<<"$WAYS"
[ "$CENTRE_MISSES" != 0 ] || pass "the dialog's frame is centred on the screen each time"

# Modal: clicks on the main window's buttons and link do nothing while it is
# open; afterwards a click on Zorpwell is the only request.
open_info click
for spot in "100 50" "100 90" "150 129"; do
    click "$W" $spot
done
activate "$D"
xdotool key Escape
wait_until "the dialog to go" no_window "$DIALOG_RE"
[ "$(rec_lines)" = 0 ] || fail "clicks on the main window ran while the dialog was open: $(cat "$REC_LOG")"
activate "$W"
click "$W" 100 50
wait_until "the marker request after the dialog" rec_has_lines 1
[ "$(rec_lines)" = 1 ] || fail "clicks made during the dialog were run afterwards: $(cat "$REC_LOG")"
pass "the dialog is modal: clicks on the main window meanwhile do nothing"

close_window "$W"
expect_exit_zero "closing after the dialogs"
finish
