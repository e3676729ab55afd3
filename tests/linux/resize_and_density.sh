#!/usr/bin/env bash
# Resizing and density: a larger window moves no control, a smaller one gets
# scroll bars (gone again at full size); with Xft.dpi 144 the controls are
# scaled inside the same outer size (so scroll bars), 96 changes nothing.
. "$(dirname "$0")/harness.sh" "$@"

start_display 1024x768

# scroll_bars FILE WIDTH HEIGHT: "right bottom": the percentage of non-cream
# pixels in a 4 px strip along the right edge and along the bottom edge (the
# scroll bars' places; the form leaves most of them cream).
scroll_bars()
{
    local w=$2 h=$3
    echo "$(non_cream_percent "$1" $((w - 4)) 0 4 $((h - 20))) $(non_cream_percent "$1" 0 $((h - 4)) $((w - 20)) 4)"
}

expect_bars()   # FILE WIDTH HEIGHT WHAT
{
    local r b
    read -r r b <<<"$(scroll_bars "$1" "$2" "$3")"
    [ "$r" -ge 90 ] && [ "$b" -ge 90 ] ||
        fail "$4: no scroll bars (right strip ${r}% and bottom strip ${b}% non-cream, expected >= 90%)"
}

expect_no_bars()   # FILE WIDTH HEIGHT WHAT
{
    local r b
    read -r r b <<<"$(scroll_bars "$1" "$2" "$3")"
    [ "$r" -le 60 ] && [ "$b" -le 60 ] ||
        fail "$4: scroll bars seen (right strip ${r}% and bottom strip ${b}% non-cream)"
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

# --- 96 dpi (no resource): resizing ---
new_app_dir
start_app
wait_for_window
W=$WIN
wait_outer_at "$W" 319 289 "first start"
park_mouse
shot_settled "$W" "$WORK/normal.png"
expect_no_bars "$WORK/normal.png" 384 165 "the window at its own size"
NORMAL_TITLE=$(label_height "$WORK/normal.png" 36)
pass "the form at its size has no scroll bars"

resize_client "$W" 600 400
shot_settled "$W" "$WORK/large.png"
same_region "$WORK/normal.png" "$WORK/large.png" 0 0 384 165 ||
    fail "enlarging the window to 600x400 changed the original area (a control moved)"
[ "$(non_cream_count "$WORK/large.png" 384 0 216 400)" = 0 ] &&
    [ "$(non_cream_count "$WORK/large.png" 0 165 384 235)" = 0 ] ||
    fail "the area added by enlarging is not plain cream"
pass "enlarged to 600x400: no control moved, the new area is cream, no scroll bars"

resize_client "$W" 200 80
shot_settled "$W" "$WORK/small.png"
expect_bars "$WORK/small.png" 200 80 "shrunk to 200x80"
pass "shrunk to 200x80: scroll bars on the right and at the bottom"

resize_client "$W" 384 165
shot_settled "$W" "$WORK/back.png"
same_region "$WORK/normal.png" "$WORK/back.png" 0 0 384 165 ||
    fail "back at 384x165 the window does not look as at the start (scroll bars left, or scrolled)"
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
shot_settled "$W" "$WORK/dpi96.png"
same_region "$WORK/normal.png" "$WORK/dpi96.png" 0 0 384 165 ||
    fail "with Xft.dpi 96 the window looks different from the default"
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
shot_settled "$W" "$WORK/dpi144.png"
expect_bars "$WORK/dpi144.png" 384 165 "at 144 dpi"
corner=$(non_cream_percent "$WORK/dpi144.png" 344 125 40 40)
[ "$corner" -ge 50 ] ||
    fail "at 144 dpi the bottom-right 40x40 of the client area is ${corner}% non-cream: no scroll bars"
big=$(label_height "$WORK/dpi144.png" 54)
[ $((big * 10)) -ge $((NORMAL_TITLE * 13)) ] ||
    fail "at 144 dpi the title is $big px high, at 96 dpi $NORMAL_TITLE: not scaled up"
# The left edge of the buttons' grey faces, away from the scroll bars.
convert "$WORK/normal.png" -crop 340x140+0+0 +repage "$WORK/normal-top.png"
convert "$WORK/dpi144.png" -crop 340x140+0+0 +repage "$WORK/dpi144-top.png"
read -r left96 _ <<<"$(colour_box "$WORK/normal-top.png" C0C0C0)"
read -r left144 _ <<<"$(colour_box "$WORK/dpi144-top.png" C0C0C0)"
shift_px=$((left144 - left96))
[ "$shift_px" -ge 15 ] && [ "$shift_px" -le 35 ] ||
    fail "at 144 dpi the buttons' left edge is at $left144 (96 dpi: $left96), expected about 1.5 times as far"
pass "144 dpi: outer size 386x190, title ${NORMAL_TITLE}->${big} px, buttons moved right by ${shift_px} px, scroll bars"

resize_client "$W" 700 400
shot_settled "$W" "$WORK/dpi144-large.png"
expect_no_bars "$WORK/dpi144-large.png" 700 400 "144 dpi enlarged to 700x400"
pass "144 dpi enlarged to 700x400: the scaled form fits, scroll bars gone"
close_window "$W"
expect_exit_zero "closing at 144 dpi"
printf '[Metrics]\r\nLeft=319\r\nTop=289\r\n' >"$WORK/expected.ini"
cmp -s "$INI" "$WORK/expected.ini" || fail "at 144 dpi the saved position is $(tr '\r\n' '~|' <"$INI"), expected 319,289"
pass "144 dpi: the outer position is saved unscaled"

finish
