#!/usr/bin/env bash
# First start without a settings file: caption, outer size with the frame,
# centred position on two screen sizes, the cream background, where the
# controls are drawn, and the settings file written at the first close.
. "$(dirname "$0")/harness.sh" "$@"

# Probe points of the client area: "X Y cream|ink WHAT". The buttons' faces
# are grey, the form around them is cream.
PROBES='
10 150 cream background
300 150 cream background
383 164 cream background, bottom-right corner
51 40 ink Zorpwell button, top-left inside
326 60 ink Zorpwell button, bottom-right inside
46 50 cream left of the Zorpwell button
332 50 cream right of the Zorpwell button
150 35 cream above the Zorpwell button
150 66 cream below the Zorpwell button
51 80 ink Fumbleton button, top-left inside
326 100 ink Fumbleton button, bottom-right inside
150 75 cream above the Fumbleton button
150 106 cream below the Fumbleton button
292 118 ink Info button, top-left inside
362 138 ink Info button, bottom-right inside
287 128 cream left of the Info button
368 128 cream right of the Info button
'

# Ink of the labels: "X Y W H MINX MINY MAXX MAXY WHAT": the region searched and
# the box the ink must stay within.
LABELS='
0 0 384 36 46 5 340 35 Label1 ("THE FIRST TWO PINDLES")
0 70 48 40 5 79 47 100 Label2 (New-->)
330 70 54 40 330 79 384 100 Label3 (<--New)
130 112 150 30 143 121 240 137 the email link
'

# form_as_expected FILE: the picture shows the form as it should be; prints
# the first difference otherwise.
form_as_expected()
{
    local x y kind what got
    while read -r x y kind what; do
        [ -n "$x" ] || continue
        got=$(pixel "$1" "$x" "$y")
        if [ "$kind" = cream ]; then
            [ "$got" = "$CREAM" ] || { echo "client pixel $x,$y ($what) is #$got, expected cream #$CREAM"; return 1; }
        else
            [ "$got" != "$CREAM" ] || { echo "client pixel $x,$y ($what) is cream, expected a control there"; return 1; }
        fi
    done <<<"$PROBES"

    local rx ry rw rh x0 y0 x1 y1 bx0 by0 bx1 by1 n
    while read -r rx ry rw rh x0 y0 x1 y1 what; do
        [ -n "$rx" ] || continue
        read -r bx0 by0 bx1 by1 n <<<"$(ink_box "$1" "$rx" "$ry" "$rw" "$rh")"
        [ "$n" -gt 20 ] || { echo "$what: no text drawn in $rw x $rh at $rx,$ry"; return 1; }
        [ "$bx0" -ge "$x0" ] && [ "$by0" -ge "$y0" ] && [ "$bx1" -le "$x1" ] && [ "$by1" -le "$y1" ] ||
            { echo "$what: ink spans $bx0,$by0-$bx1,$by1, expected within $x0,$y0-$x1,$y1"; return 1; }
    done <<<"$LABELS"

    # The link is underlined: below its letters one unbroken run of ink spans
    # most of its width (rows through the letters have gaps between them).
    local best
    best=$(convert "$1" -crop 100x16+140+122 +repage -depth 8 txt:- |
        awk -F'[ ,:]+' -v cream="#$CREAM" '
            NR > 1 {
                if ($2 != y) { y = $2; run = 0 }
                if (index($0, cream)) run = 0; else if (++run > m) m = run
            }
            END { print m + 0 }')
    [ "$best" -ge 75 ] || { echo "the email link has no underline (longest unbroken inked run: $best px)"; return 1; }

    # The Info button carries a coloured glyph left of its caption.
    read -r bx0 by0 bx1 by1 n <<<"$(colourful_box "$1" 290 116 75 25)"
    [ "$n" -ge 30 ] || { echo "the Info button shows no coloured glyph"; return 1; }
    [ "$bx1" -lt 327 ] || { echo "the Info button's glyph reaches x $bx1, expected left of its middle"; return 1; }
}

check_first_start()
{
    local size=$1 want_x=$2 want_y=$3
    start_display "$size"
    new_app_dir
    start_app
    wait_for_window
    local W=$WIN

    local name
    name=$(xdotool getwindowname "$W")
    [ "$name" = "$CAPTION" ] || fail "caption is '$name', expected '$CAPTION'"
    pass "caption is exactly $CAPTION"

    wait_outer_at "$W" "$want_x" "$want_y" "first start on $size is centred"
    local ox oy ow oh
    read -r ox oy ow oh <<<"$(outer_geometry "$W")"
    [ "$ow $oh" = "386 190" ] ||
        fail "outer size is ${ow}x${oh} (client $(client_geometry "$W"), frame $(frame_extents "$W")), expected 386x190"
    pass "$size: outer frame ${ow}x${oh} at $ox,$oy (frame $(frame_extents "$W"))"

    if [ "$size" = 1024x768 ]; then
        park_mouse
        wait_picture "$W" "$WORK/first.png" "the form as drawn" form_as_expected
        pass "background cream, buttons, labels, underlined link and the Info glyph in their places"
    fi

    close_window "$W"
    expect_exit_zero "after the window manager's close"
    [ -f "$INI" ] || fail "no settings file $INI after the close"
    local expected="$WORK/expected.ini"
    printf '[Metrics]\r\nLeft=%s\r\nTop=%s\r\n' "$want_x" "$want_y" >"$expected"
    cmp -s "$INI" "$expected" ||
        fail "settings file is $(od -c "$INI" | head -n 5), expected $(od -c "$expected")"
    pass "$size: close exits 0 and writes exactly [Metrics] Left=$want_x Top=$want_y"
    [ "$(ls "$APP_DIR")" = "$(printf 'DivIrozovo\nDivIrozovo.INI')" ] ||
        fail "unexpected files beside the program: $(ls "$APP_DIR" | tr '\n' ' ')"
    stop_display
}

check_first_start 1024x768 319 289
check_first_start 1280x1024 447 417
finish
