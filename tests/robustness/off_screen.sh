#!/bin/bash
# Stored positions and the one 1024x768 monitor: a position wholly off it
# opens the window centred (outer corner 319,289 for the 386x190 window); a
# position that leaves any part of the window on it is used as is, even
# though the window manager pulls a newly mapped window on screen. The check
# reads the frame's corner (client corner minus _NET_FRAME_EXTENTS), and then
# closes the window normally: the program saves where it stood.
# openbox keeps a tenth of a window on screen for any move a program asks for
# (xdotool's as well as the program's own); a stored position closer to the
# edge than that must give the window exactly the place openbox grants a
# direct move there, and never the centre.
. "$(dirname "$0")/common.sh" "$@"

start_display
mkdir -p "$WORK/bin"

# opens_at NAME STORED-LEFT STORED-TOP WANT-LEFT WANT-TOP
opens_at()
{
    local name=$1 left=$2 top=$3 wl=$4 wt=$5
    new_app_dir "$name"
    printf '[Metrics]\r\nLeft=%s\r\nTop=%s\r\n' "$left" "$top" >"$INI"
    cp "$INI" "$WORK/$name.stored"
    start_app APP
    new_main_window "$APP"
    wait_outer_at "$WIN" "$wl" "$wt" "stored $left,$top"
    wmctrl -i -c "$WIN"
    wait_exit "$APP"
    [ "$RC" -eq 0 ] || fail "stored $left,$top: the program exited with $RC after a close"
    ini_is "$INI" "$wl" "$wt" ||
        fail "stored $left,$top: the window stood at $wl,$wt but $("$DRIVER" position "$INI") was saved"
    if [ "$left $top" = "$wl $wt" ]; then
        # An equal value leaves the file byte for byte as it was.
        cmp -s "$INI" "$WORK/$name.stored" || fail "stored $left,$top: saving the same position changed the file"
    fi
    log "ok: stored $left,$top opens at $wl,$wt and saves $wl,$wt"
}

# granted_place LEFT TOP: where openbox puts the frame's corner when a
# program asks for LEFT,TOP: an on-screen window of the program is moved there
# with xdotool. Sets GRANTED.
granted_place()
{
    local l r t b
    new_app_dir "probe-$1-$2"
    printf '[Metrics]\r\nLeft=100\r\nTop=100\r\n' >"$INI"
    start_app APP
    new_main_window "$APP"
    wait_outer_at "$WIN" 100 100 "the probe window"
    read -r l r t b <<<"$(frame_extents "$WIN")"
    xdotool windowmove "$WIN" "$(($1 + l))" "$(($2 + t))"
    wait_until "the probe window to move towards $1,$2" not_at "$WIN" 100 100
    GRANTED=$(outer_pos "$WIN")
    wmctrl -i -c "$WIN"
    wait_exit "$APP"
    [ "$GRANTED" != "319 289" ] || fail "openbox centred a window asked to move to $1,$2"
    log "openbox grants a move to $1,$2 the place $GRANTED"
}

not_at() { ! outer_at "$@"; }

# Wholly off the monitor: centred.
opens_at far 5000 5000 319 289
opens_at left -1000 100 319 289
opens_at above 100 -500 319 289
opens_at right-edge 1024 0 319 289      # starts just past the right edge
opens_at left-edge -386 0 319 289       # ends just before the left edge
# Partly on it: used as is.
opens_at part-left -50 32 -50 32
opens_at part-corner 900 700 900 700
opens_at part-top 500 -100 500 -100
# Partly on it, but less than openbox lets a program keep on screen: where a
# direct move there lands.
for stored in "1000 700" "-385 100" "100 767"; do
    set -- $stored
    granted_place "$1" "$2"
    opens_at "near-$1-$2" "$1" "$2" $GRANTED
done
