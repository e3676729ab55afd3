#!/usr/bin/env bash
# The Windows program itself under Wine, driven from outside: one case a run.
# Usage: program-test.sh CASE WORK_DIR PREFIX_TEMPLATE PROGRAM PROBE RESOURCES_DIR
set -euo pipefail
CASE=$1
CASE_DIR=$2/$1
TEMPLATE=$3
PROGRAM=$4
PROBE=$5
RESOURCES=$6
source "$(dirname "$0")/harness.sh"

# MulDiv(N, M, D) for non-negative N: rounded half up, as the layer scales.
muldiv() { echo $(((2 * $1 * $2 + $3) / (2 * $3))); }

# The probe's lines for the controls of the main window, at design size scaled
# by M/D (edges scaled, as the layer does). At 13/13 this is the design.
expected_controls() {
    local m=$1 d=$2 kind id l t w h tab text left top
    while IFS='|' read -r kind id l t w h tab text; do
        left=$(muldiv "$l" "$m" "$d")
        top=$(muldiv "$t" "$m" "$d")
        echo "control $kind id=$id at=$left,$top size=$(($(muldiv $((l + w)) "$m" "$d") - left))x$(($(muldiv $((t + h)) "$m" "$d") - top)) tabstop=$tab text=$text"
    done <<'LAYOUT'
Button|101|49|38|280|25|1|Open "Zorpwell"
Button|102|290|116|75|25|1|Info
Button|104|49|78|280|25|1|Open "Fumbleton"
Static|100|143|123|92|13|0|email the author
Static|103|48|7|283|26|0|"THE FIRST TWO PINDLES"
Static|105|6|81|42|18|0|New-->
Static|106|330|81|42|18|0|<--New
LAYOUT
}

state_line() { probe window "$1" | grep "^$2"; }

pixel() { import -window "$1" -crop "1x1+$2+$3" -depth 8 -format '%[hex:p{0,0}]' info: 2>/dev/null | cut -c1-6; }

# The first start centres the window; its frame, icon, controls and focus;
# closing saves the position into a new settings file.
case_first_start() {
    setup_case
    start_program
    local window state height
    window=$(find_window "$MAIN_CAPTION")
    state=$(probe window "$MAIN_CAPTION")
    echo "$state"
    expect_eq "outer frame at the centred default" "rect 319 289 386 190" "$(grep '^rect' <<<"$state")"
    expect_eq "frame" "caption=1 sysmenu=1 sizeable=1 minbox=0 maxbox=0 hscroll=0 vscroll=0" \
        "$(grep '^caption' <<<"$state")"
    expect_eq "state" "visible=1 enabled=1 iconic=0 zoomed=0" "$(grep '^visible' <<<"$state")"
    # Laid out by the window font's measured height over 13: Windows measures
    # 13 for "MS Sans Serif" -11 (no change), Wine's own font 12.
    height=$(probe textheight "MS Sans Serif" -11)
    echo "text height of MS Sans Serif -11 here: $height"
    expect_eq "controls, buttons first in tab order, IDs clear of IDOK and IDCANCEL" \
        "$(expected_controls "$height" 13)" "$(grep '^control' <<<"$state")"
    wait_until "the focus on the first book's button" focus_is 'Open "Zorpwell"'
    echo "ok: the focus starts on Open \"Zorpwell\""
    xprop -id "$window" _NET_WM_ICON | grep -qF 'Icon (32 x 32)' || fail "no 32x32 window icon"
    echo "ok: the window carries the 32x32 application icon"
    expect_eq "no settings file before the end" absent "$([[ -e "$INI" ]] && echo present || echo absent)"
    # The Info glyph: its first image (a red mark), olive shown as transparent.
    local info at size colours
    info=$(grep -F 'text=Info' <<<"$state")
    at=$(sed -E 's/.* at=([0-9]+),([0-9]+) .*/\1+\2/' <<<"$info")
    size=$(sed -E 's/.* size=([0-9]+x[0-9]+) .*/\1/' <<<"$info")
    colours=$(import -window "$window" -crop "$size+$at" -depth 8 -format '%c' histogram:info: 2>/dev/null)
    grep -q '#FF0000' <<<"$colours" || fail "the Info button shows no red glyph"
    ! grep -q '#808000' <<<"$colours" || fail "the glyph's transparent olive shows"
    echo "ok: the Info button shows its glyph, olive transparent"
    expect_eq "background colour" FFFBF0 "$(pixel "$window" 3 3)"
    expect_eq "colour inside the title label's box" FFFBF0 "$(pixel "$window" 46 8)"
    close_window "$window"
    expect_exit_0
    expect_file_bytes "settings file after the first run" "$INI" '[Metrics]\r\nLeft=319\r\nTop=289\r\n'
}

# Tab and Shift+Tab cycle Zorpwell -> Info -> Fumbleton; Space and Enter run
# the focused button; Escape does not close the window.
case_keyboard() {
    setup_case
    start_program
    local window
    window=$(find_window "$MAIN_CAPTION")
    activate "$window"
    wait_until "the first focus" focus_is 'Open "Zorpwell"'
    local key expected
    for step in 'Tab|Info' 'Tab|Open "Fumbleton"' 'Tab|Open "Zorpwell"' \
        'shift+Tab|Open "Fumbleton"' 'shift+Tab|Info' 'shift+Tab|Open "Zorpwell"' \
        'Escape|Open "Zorpwell"' 'Tab|Info' 'Tab|Open "Fumbleton"'; do
        key=${step%%|*} expected=${step#*|}
        xdotool key "$key"
        wait_until "the focus on $expected after $key" focus_is "$expected"
        echo "ok: $key moves the focus to $expected"
    done
    probe_has "$MAIN_CAPTION" '^visible=1' || fail "Escape closed the window"
    xdotool key space
    wait_until "Space to open the second book" shell_has_lines 2
    xdotool key Return
    wait_until "Enter to open the second book again" shell_has_lines 4
    xdotool key shift+Tab shift+Tab
    wait_until "the focus back on the first book" focus_is 'Open "Zorpwell"'
    xdotool key KP_Enter
    wait_until "keypad Enter to open the first book" shell_has_lines 6
    # The registered command quotes the document's full path ("%1").
    expect_eq "requests from the keyboard" "$(
        printf 'args "%s"\n' "$APP_WINDOWS_DIR\\FumbletonPindle.pdf" \
            "$APP_WINDOWS_DIR\\FumbletonPindle.pdf" "$APP_WINDOWS_DIR\\ZorpwellPindle.pdf"
    )" "$(shell_lines | grep '^args')"
    xdotool key Tab
    wait_until "the focus on Info" focus_is Info
    xdotool key space
    find_window Information >/dev/null
    xdotool key Escape
    wait_until "Escape to dismiss the message" window_gone Information
    wait_until "the focus back on Info" focus_is Info
    close_window "$window"
    expect_exit_0
}

# Each button and the link ask the shell to open their target from the
# program's folder; the labels do nothing. Without the books nothing opens
# and no error shows.
case_shell_requests() {
    setup_case
    start_program
    local window
    window=$(find_window "$MAIN_CAPTION")
    click "$MAIN_CAPTION" "$window" 'Open "Zorpwell"'
    wait_until "the first book's request" shell_has_lines 2
    click "$MAIN_CAPTION" "$window" 'Open "Fumbleton"'
    wait_until "the second book's request" shell_has_lines 4
    click "$MAIN_CAPTION" "$window" 'Open "Zorpwell"'
    wait_until "the first book's second request" shell_has_lines 6
    for label in '"THE FIRST TWO PINDLES"' 'New-->' '<--New'; do
        click "$MAIN_CAPTION" "$window" "$label"
    done
    click "$MAIN_CAPTION" "$window" 'email the author'
    wait_until "the mail request" shell_has_lines 8
    local folder=$APP_WINDOWS_DIR
    expect_eq "requests and their working folder" "$(
        printf 'args "%s"\ncwd %s\n' "$folder\\ZorpwellPindle.pdf" "$folder" \
            "$folder\\FumbletonPindle.pdf" "$folder" "$folder\\ZorpwellPindle.pdf" "$folder" \
            "mailto:tamswick@pindle-books.example" "$folder"
    )" "$(shell_lines)"
    close_window "$window"
    expect_exit_0

    note "started where the books are missing"
    rm "$CASE_DIR/app/ZorpwellPindle.pdf" "$CASE_DIR/app/FumbletonPindle.pdf" "$CASE_DIR/shell.log"
    start_program
    window=$(find_window "$MAIN_CAPTION")
    click "$MAIN_CAPTION" "$window" 'Open "Zorpwell"'
    click "$MAIN_CAPTION" "$window" 'Open "Fumbleton"'
    click "$MAIN_CAPTION" "$window" 'email the author'
    wait_until "the mail request" shell_has_lines 2
    expect_eq "only the mail request was carried out" 'args "mailto:tamswick@pindle-books.example"' \
        "$(shell_lines | grep '^args')"
    window_gone "$APP_TITLE" || fail "an error box appeared"
    probe_has "$MAIN_CAPTION" '^visible=1 enabled=1' || fail "the window is not ready for input"
    close_window "$window"
    expect_exit_0
}

# The Info message: modal, centred on the screen, one OK button; Ctrl+C copies
# its text; Escape, Enter and the close box dismiss it.
case_info_dialog() {
    setup_case
    start_program
    local window dialog state rect
    window=$(find_window "$MAIN_CAPTION")
    local rule=---------------------------
    {
        printf '%s\nInformation\n%s\n' "$rule" "$rule"
        tr -d '\r' <"$RESOURCES/SeriesText.txt"
        tr -d '\r' <"$RESOURCES/ReadingTipsText.txt"
        printf '\n%s\nOK   \n%s\n' "$rule" "$rule"
    } >"$CASE_DIR/expected-clipboard.txt"
    for dismiss in Escape Return close; do
        click "$MAIN_CAPTION" "$window" Info
        dialog=$(find_window Information)
        state=$(probe window Information)
        echo "$state"
        probe_has "$MAIN_CAPTION" '^visible=1 enabled=0' || fail "the main window takes input"
        echo "ok: the main window is inert while the message shows"
        expect_eq "one OK button" "1 OK" "$(grep -c '^control' <<<"$state") $(grep '^control' <<<"$state" | sed 's/.*text=//')"
        read -r _ left top width height <<<"$(grep '^rect' <<<"$state")"
        expect_eq "centred on the screen" "$(((1024 - width) / 2)) $(((768 - height) / 2))" "$left $top"
        ((height > 30 * 12 && width < 1024)) || fail "the message is not sized to its 30 lines"
        echo "ok: sized to the text (${width}x$height)"
        wait_until "the focus on OK" eval '[[ "$(probe focus Information)" == OK ]]'
        if [[ $dismiss == Escape ]]; then
            activate "$dialog"
            xdotool key ctrl+c
            clipboard_is() { xclip -o -selection clipboard 2>/dev/null | cmp -s - "$CASE_DIR/expected-clipboard.txt"; }
            wait_until "the message's text on the clipboard" clipboard_is
            echo "ok: Ctrl+C put the message on the clipboard"
            probe_has Information '^visible=1' || fail "Ctrl+C closed the message"
        fi
        case $dismiss in
            close) close_window "$dialog" ;;
            *) activate "$dialog"; xdotool key "$dismiss" ;;
        esac
        wait_until "$dismiss to dismiss the message" window_gone Information
        wait_until "the main window to take input again" probe_has "$MAIN_CAPTION" '^visible=1 enabled=1'
        echo "ok: $dismiss dismisses the message"
    done
    close_window "$window"
    expect_exit_0
    expect_file_bytes "position saved after the messages" "$INI" '[Metrics]\r\nLeft=319\r\nTop=289\r\n'
}

# On a 640x480 screen lines wider than 320 pixels wrap: the message grows
# taller and no wider than half the screen plus its icon and margins; it is
# still centred, and Ctrl+C still copies the text as it is, unwrapped.
case_info_dialog_wrapped() {
    SCREEN_SIZE=640x480 setup_case
    start_program
    local window dialog state
    window=$(find_window "$MAIN_CAPTION")
    click "$MAIN_CAPTION" "$window" Info
    dialog=$(find_window Information)
    state=$(probe window Information)
    echo "$state"
    read -r _ left top width height <<<"$(grep '^rect' <<<"$state")"
    expect_eq "centred on the small screen" "$(((640 - width) / 2)) $(((480 - height) / 2))" "$left $top"
    # Unwrapped, the 30 lines and the margin above them put the button's
    # top at about 32 lines; a wrapped line moves it down one more.
    local line button_top
    line=$(probe messagefont)
    button_top=$(grep '^control' <<<"$state" | sed -E 's/.* at=[0-9]+,([0-9]+) .*/\1/')
    ((button_top >= 33 * line)) || fail "OK at $button_top with $line-pixel lines: no line wrapped"
    ((width < 640)) || fail "the message is wider than the screen"
    echo "ok: lines wrapped at half the screen (${width}x$height, OK at $button_top)"
    local rule=---------------------------
    {
        printf '%s\nInformation\n%s\n' "$rule" "$rule"
        tr -d '\r' <"$RESOURCES/SeriesText.txt"
        tr -d '\r' <"$RESOURCES/ReadingTipsText.txt"
        printf '\n%s\nOK   \n%s\n' "$rule" "$rule"
    } >"$CASE_DIR/expected-clipboard.txt"
    activate "$dialog"
    xdotool key ctrl+c
    clipboard_is() { xclip -o -selection clipboard 2>/dev/null | cmp -s - "$CASE_DIR/expected-clipboard.txt"; }
    wait_until "the unwrapped text on the clipboard" clipboard_is
    echo "ok: Ctrl+C copies the text unwrapped"
    xdotool key Escape
    wait_until "Escape to dismiss the message" window_gone Information
    close_window "$window"
    expect_exit_0
}

# frame_offset: the client area's offset from the outer frame, "DX DY".
frame_offset() {
    local state rect client
    state=$(probe window "$MAIN_CAPTION")
    read -r _ rl rt _ _ <<<"$(grep '^rect' <<<"$state")"
    read -r _ cl ct _ _ <<<"$(grep '^client' <<<"$state")"
    echo "$((cl - rl)) $((ct - rt))"
}

# A stored position is where the window opens; a move is saved; a missing
# top is centred. Closed once through the window manager, once with Alt+F4.
case_stored_position() {
    setup_case
    printf '[Metrics]\r\nLeft=$7B\r\nTop=77\r\n' >"$INI"
    start_program
    local window dx dy
    window=$(find_window "$MAIN_CAPTION")
    expect_eq "opened at the stored position (\$7B is 123)" "rect 123 77 386 190" "$(state_line "$MAIN_CAPTION" rect)"
    read -r dx dy <<<"$(frame_offset)"
    xdotool windowmove "$window" $((200 + dx)) $((150 + dy))
    wait_until "the window at 200,150" probe_has "$MAIN_CAPTION" '^rect 200 150 386 190$'
    close_window "$window"
    expect_exit_0
    expect_file_bytes "the moved position saved" "$INI" '[Metrics]\r\nLeft=200\r\nTop=150\r\n'

    note "left stored, top missing"
    printf '[Metrics]\r\nLeft=40\r\n' >"$INI"
    start_program
    window=$(find_window "$MAIN_CAPTION")
    expect_eq "left from the file, top centred" "rect 40 289 386 190" "$(state_line "$MAIN_CAPTION" rect)"
    activate "$window"
    xdotool key alt+F4
    expect_exit_0
    expect_file_bytes "both keys saved" "$INI" '[Metrics]\r\nLeft=40\r\nTop=289\r\n'
}

# Scroll bars appear when the window is smaller than its controls and go
# when it is large enough again; the controls stay where they were.
case_scroll_bars() {
    setup_case
    start_program
    local window before
    window=$(find_window "$MAIN_CAPTION")
    before=$(probe window "$MAIN_CAPTION" | grep '^control')
    xdotool windowsize "$window" 200 100
    wait_until "both scroll bars" probe_has "$MAIN_CAPTION" 'hscroll=1 vscroll=1$'
    echo "ok: a small window shows both scroll bars"
    xdotool windowsize "$window" 500 300
    wait_until "no scroll bars" probe_has "$MAIN_CAPTION" 'hscroll=0 vscroll=0$'
    expect_eq "controls where they were" "$before" "$(probe window "$MAIN_CAPTION" | grep '^control')"
    close_window "$window"
    expect_exit_0
}

# Started maximised (wine start /max): the maximised corner is saved, and the
# next start opens there, not maximised.
case_maximised() {
    setup_case
    start_program start /max /wait DivIrozovo.exe
    local window rect
    window=$(find_window "$MAIN_CAPTION")
    wait_until "the window maximised" probe_has "$MAIN_CAPTION" 'zoomed=1$'
    echo "ok: opened maximised"
    read -r _ left top _ _ <<<"$(state_line "$MAIN_CAPTION" rect)"
    close_window "$window"
    expect_exit_0
    expect_file_bytes "the maximised corner saved" "$INI" "[Metrics]\\r\\nLeft=$left\\r\\nTop=$top\\r\\n"
    start_program
    window=$(find_window "$MAIN_CAPTION")
    expect_eq "not maximised the next time" "visible=1 enabled=1 iconic=0 zoomed=0" "$(state_line "$MAIN_CAPTION" visible)"
    close_window "$window"
    expect_exit_0
}

# Show command 7 starts minimised; closed so, it saves where it would restore.
case_minimised() {
    setup_case
    start_program "$(windows_path "$PROBE")" launch 7 DivIrozovo.exe
    wait_until "the window minimised" probe_has "$MAIN_CAPTION" 'iconic=1 zoomed=0$'
    echo "ok: started minimised"
    local window
    window=$(find_window "$MAIN_CAPTION" any)
    close_window "$window"
    expect_exit_0
    expect_file_bytes "the restored position saved" "$INI" '[Metrics]\r\nLeft=319\r\nTop=289\r\n'
}

# A read-only settings file: the window opens where it says; at the end the
# write error shows once, the file keeps its bytes and the program exits 0.
case_read_only_settings() {
    UNPRIVILEGED=1 setup_case
    printf '[Metrics]\r\nLeft=100\r\nTop=60\r\n' >"$INI"
    ((${#AS_USER[@]} == 0)) || chown 65534:65534 "$INI"
    (cd "$CASE_DIR/app" && as_user wine cmd /c attrib +r DivIrozovo.INI </dev/null >>"$CASE_DIR/attrib.log" 2>&1)
    expect_eq "attrib +r took the write bits" "" "$(find "$INI" -perm /222)"
    start_program
    local window box dx dy
    window=$(find_window "$MAIN_CAPTION")
    expect_eq "opened at the stored position" "rect 100 60 386 190" "$(state_line "$MAIN_CAPTION" rect)"
    read -r dx dy <<<"$(frame_offset)"
    xdotool windowmove "$window" $((150 + dx)) $((90 + dy))
    wait_until "the window moved" probe_has "$MAIN_CAPTION" '^rect 150 90 '
    close_window "$window"
    box=$(find_window "$APP_TITLE")
    probe texts "$APP_TITLE" >"$CASE_DIR/error-box.txt"
    cat "$CASE_DIR/error-box.txt"
    grep -qxF "Unable to write to $APP_WINDOWS_DIR\\DivIrozovo.INI." "$CASE_DIR/error-box.txt" ||
        fail "the error box does not name the settings file"
    echo "ok: the error box names the file, with a full stop"
    activate "$box"
    xdotool key Return
    expect_exit_0
    expect_file_bytes "the file kept its bytes" "$INI" '[Metrics]\r\nLeft=100\r\nTop=60\r\n'
}

# The session ends while the program runs: it saves its position and exits.
case_end_session() {
    setup_case
    start_program
    find_window "$MAIN_CAPTION" >/dev/null
    as_user wineboot --end-session </dev/null >>"$CASE_DIR/wineboot.log" 2>&1 || true
    expect_exit_0
    expect_file_bytes "the position saved at the end of the session" "$INI" '[Metrics]\r\nLeft=319\r\nTop=289\r\n'
}

# A denser screen (120 dots per inch): the window keeps its outer size and the
# controls, scaled by the larger font's height, outgrow it: scroll bars show.
case_dense_screen() {
    setup_case
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f </dev/null >>"$CASE_DIR/reg.log" 2>&1
    # The density is read when the session starts.
    wineserver -k
    run_wine_server
    start_program
    local window state height
    window=$(find_window "$MAIN_CAPTION")
    state=$(probe window "$MAIN_CAPTION")
    echo "$state"
    expect_eq "outer size kept" "rect 319 289 386 190" "$(grep '^rect' <<<"$state")"
    # -11 at 96 dots per inch is -14 at 120 (MulDiv, half away from zero).
    height=$(probe textheight "MS Sans Serif" -14)
    echo "text height of MS Sans Serif -14 here: $height"
    expect_eq "controls scaled by the text height over 13" "$(expected_controls "$height" 13)" \
        "$(grep '^control' <<<"$state")"
    grep -qE 'hscroll=1|vscroll=1' <<<"$state" || fail "no scroll bar over the larger controls"
    echo "ok: scroll bars over the controls that outgrew the window"
    close_window "$window"
    expect_exit_0
}

case "$CASE" in
    first_start | keyboard | shell_requests | info_dialog | info_dialog_wrapped | \
        stored_position | scroll_bars | \
        maximised | minimised | read_only_settings | end_session | dense_screen)
        "case_$CASE"
        ;;
    *) fail "unknown case $CASE" ;;
esac
echo "passed: $CASE"
