#!/usr/bin/env bash
# Resizing and density: a larger window moves no control, a smaller one gets
# scroll bars (gone again at full size); with Xft.dpi 144 the controls are
# scaled inside the same outer size (so scroll bars), 96 changes nothing.
# Each picture is retaken until it passes (the program may still be drawing).
. "$(dirname "$0")/harness.sh" "$@"

start_display 1024x768

# scroll_bars FILE WIDTH HEIGHT: "right bottom": the percentage of non-cream
# pixels in a 4 px strip along the right edge and along the bottom edge (the
# scroll bars' places; the form leaves most of them cream).
scroll_bars()
{
    echo "$(non_cream_percent "$1" $(($2 - 4)) 0 4 $(($3 - 20))) $(non_cream_percent "$1" 0 $(($3 - 4)) $(($2 - 20)) 4)"
}

bars()   # WIDTH HEIGHT FILE
{
    local r b
    read -r r b <<<"$(scroll_bars "$3" "$1" "$2")"
    [ "$r" -ge 90 ] && [ "$b" -ge 90 ] && return 0
    echo "no scroll bars (right strip ${r}% and bottom strip ${b}% non-cream, expected >= 90%)"
    return 1
}

no_bars()   # WIDTH HEIGHT FILE
{
    local r b
    read -r r b <<<"$(scroll_bars "$3" "$1" "$2")"
    [ "$r" -le 60 ] && [ "$b" -le 60 ] && return 0
    echo "scroll bars seen (right strip ${r}% and bottom strip ${b}% non-cream)"
    return 1
}

# label_height FILE ROWS: the height of Label1's ink (the title at the top; the
# region stops short of a scroll bar and of the first button at 144 dpi).
label_height()
{
    local box
    read -r -a box <<<"$(ink_box "$1" 0 0 360 "$2")"
    [ "${box[4]}" -gt 0 ] || { echo 0; return; }
    echo $((box[3] - box[1] + 1))
}

# buttons_left FILE: the left edge of the buttons' grey faces, away from the
# places of scroll bars.
buttons_left()
{
    convert "$1" -crop 340x140+0+0 +repage "$1.top.png"
    colour_box "$1.top.png" C0C0C0 | cut -d' ' -f1
}

as_normal()   # FILE: the original area looks as at the start
{
    same_region "$WORK/normal.png" "$1" 0 0 384 165 && return 0
    echo "the area of the form differs from the picture at the start"
    return 1
}

enlarged()   # FILE: 600x400 with the form unmoved and the rest cream
{
    as_normal "$1" || { echo "a control moved or changed"; return 1; }
    [ "$(non_cream_count "$1" 384 0 216 400)" = 0 ] && [ "$(non_cream_count "$1" 0 165 384 235)" = 0 ] ||
        { echo "the area added by enlarging is not plain cream"; return 1; }
}

scaled()   # FILE: 144 dpi at 384x165: scroll bars, larger title, buttons further right
{
    bars 384 165 "$1" || return 1
    local corner big left
    corner=$(non_cream_percent "$1" 344 125 40 40)
    [ "$corner" -ge 50 ] || { echo "the bottom-right 40x40 is only ${corner}% non-cream"; return 1; }
    big=$(label_height "$1" 54)
    [ $((big * 10)) -ge $((NORMAL_TITLE * 13)) ] ||
        { echo "the title is $big px high, at 96 dpi $NORMAL_TITLE: not scaled up"; return 1; }
    left=$(buttons_left "$1")
    [ -n "$left" ] && [ $((left - NORMAL_LEFT)) -ge 15 ] && [ $((left - NORMAL_LEFT)) -le 35 ] ||
        { echo "the buttons' left edge is at '$left' (96 dpi: $NORMAL_LEFT), expected about 1.5 times as far"; return 1; }
    SCALED_INFO="title ${NORMAL_TITLE}->${big} px, buttons' left edge ${NORMAL_LEFT}->${left}"
}

scaled_fits()   # FILE: 144 dpi at 700x400: controls drawn, no scroll bars
{
    no_bars 700 400 "$1" || return 1
    [ "$(non_cream_count "$1" 0 0 560 220)" -ge 1000 ] || { echo "the controls are not drawn"; return 1; }
}

# --- 96 dpi (no resource): resizing ---
new_app_dir
start_app
wait_for_window
W=$WIN
wait_outer_at "$W" 319 289 "first start"
park_mouse
wait_picture "$W" "$WORK/normal.png" "the form at the start" form_drawn
shot_settled "$W" "$WORK/normal.png"
reason=$(no_bars 384 165 "$WORK/normal.png") || fail "the window at its own size: $reason"
NORMAL_TITLE=$(label_height "$WORK/normal.png" 36)
NORMAL_LEFT=$(buttons_left "$WORK/normal.png")
pass "the form at its size has no scroll bars"

resize_client "$W" 600 400
wait_picture "$W" "$WORK/large.png" "enlarged to 600x400" enlarged
pass "enlarged to 600x400: no control moved, the new area is cream, no scroll bars"

resize_client "$W" 200 80
wait_picture "$W" "$WORK/small.png" "shrunk to 200x80" bars 200 80
pass "shrunk to 200x80: scroll bars on the right and at the bottom"

resize_client "$W" 384 165
wait_picture "$W" "$WORK/back.png" "back at 384x165 (scroll bars left, or scrolled?)" as_normal
pass "back at its own size: scroll bars gone, everything in place"
close_window "$W"
expect_exit_zero "closing after the resizes"

# --- Xft.dpi 96: the same picture as without the resource ---
set_dpi 96
new_app_dir
start_app
wait_for_window
W=$WIN
wait_outer_at "$W" 319 289 "start at 96 dpi"
park_mouse
wait_picture "$W" "$WORK/dpi96.png" "with Xft.dpi 96, compared with the default" as_normal
pass "Xft.dpi 96 changes nothing"
close_window "$W"
expect_exit_zero "closing at 96 dpi"

# --- Xft.dpi 144: scaled controls inside the same outer size ---
set_dpi 144
new_app_dir
start_app
wait_for_window
W=$WIN
wait_outer_at "$W" 319 289 "start at 144 dpi"
read -r _ _ ow oh <<<"$(outer_geometry "$W")"
[ "$ow $oh" = "386 190" ] || fail "at 144 dpi the outer size is ${ow}x${oh}, expected 386x190"
park_mouse
SCALED_INFO=
wait_picture "$W" "$WORK/dpi144.png" "at 144 dpi" scaled
# The check ran in a subshell: compute the figures for the message here.
scaled "$WORK/dpi144.png" >/dev/null
pass "144 dpi: outer size 386x190, $SCALED_INFO, scroll bars"

resize_client "$W" 700 400
wait_picture "$W" "$WORK/dpi144-large.png" "144 dpi enlarged to 700x400" scaled_fits
pass "144 dpi enlarged to 700x400: the scaled form fits, scroll bars gone"
close_window "$W"
expect_exit_zero "closing at 144 dpi"
printf '[Metrics]\r\nLeft=319\r\nTop=289\r\n' >"$WORK/expected.ini"
cmp -s "$INI" "$WORK/expected.ini" || fail "at 144 dpi the saved position is $(tr '\r\n' '~|' <"$INI"), expected 319,289"
pass "144 dpi: the outer position is saved unscaled"

finish
