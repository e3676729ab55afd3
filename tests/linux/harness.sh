# Shared helpers for the real-window tests of DivIrozovo on X11.
# Sourced by each test script as:  . harness.sh "$@"   with $1 = the built
# program and $2 = the source tree. Each test gets its own X display, its own
# window manager and its own scratch folder, so tests can run in parallel.
# Every wait polls a condition with a generous bound; nothing sleeps and then
# asserts.

set -u

PROGRAM=${1:?usage: TEST.sh PATH-TO-DivIrozovo SOURCE-TREE}
SOURCE_TREE=${2:?usage: TEST.sh PATH-TO-DivIrozovo SOURCE-TREE}
TEST_NAME=$(basename "$0" .sh)
CAPTION='"The Two Pindles" by Tamswick'
CAPTION_RE='^"The Two Pindles" by Tamswick$'
CREAM=FFFBF0
WAIT_LIMIT=${WAIT_LIMIT:-30}    # seconds for any single wait

[ -x "$PROGRAM" ] || { echo "$TEST_NAME: program '$PROGRAM' is not executable" >&2; exit 2; }
for tool in Xvfb openbox xdotool wmctrl xclip xwininfo xprop xdpyinfo import convert compare; do
    command -v "$tool" >/dev/null 2>&1 ||
        { echo "$TEST_NAME: the tool '$tool' is missing (scripts/deps.sh display)" >&2; exit 2; }
done

WORK=$(mktemp -d -t "divirozovo-$TEST_NAME.XXXXXX")
chmod 755 "$WORK"
XVFB_PID=
WM_PID=
APP_PID=
DISPLAY_NUM=
CHECKS=0

log() { echo "[$TEST_NAME] $*"; }

fail()
{
    echo "[$TEST_NAME] FAIL: $*" >&2
    if [ -n "${APP_ERR:-}" ] && [ -s "$APP_ERR" ]; then
        echo "[$TEST_NAME] program's stderr:" >&2
        tail -n 20 "$APP_ERR" >&2
    fi
    exit 1
}

pass() { CHECKS=$((CHECKS + 1)); log "ok: $*"; }

# defer_fail MESSAGE: a failure that lets the test go on checking the rest;
# finish reports all of them and fails the test.
DEFERRED=()
defer_fail()
{
    DEFERRED+=("$*")
    echo "[$TEST_NAME] FAIL (going on): $*" >&2
}

# finish: the end of a test script.
finish()
{
    if [ "${#DEFERRED[@]}" -gt 0 ]; then
        local m
        for m in "${DEFERRED[@]}"; do echo "[$TEST_NAME] FAIL: $m" >&2; done
        exit 1
    fi
    log "passed ($CHECKS checks)"
    exit 0
}

cleanup()
{
    local rc=$?
    set +e
    if [ -n "$APP_PID" ] && alive "$APP_PID"; then kill -KILL "$APP_PID" 2>/dev/null; fi
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    chmod -R u+w "$WORK" 2>/dev/null
    if [ "$rc" -eq 0 ] || [ -z "${KEEP_WORK:-}" ]; then rm -rf "$WORK"; else log "kept $WORK"; fi
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# wait_until DESCRIPTION COMMAND...: polls COMMAND until it succeeds, or fails
# the test after WAIT_LIMIT seconds naming what did not happen.
wait_until()
{
    local what=$1
    shift
    local deadline=$((SECONDS + WAIT_LIMIT))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${WAIT_LIMIT}s waiting for: $what"
        sleep 0.05
    done
}

# alive PID: true while PID runs (a zombie counts as ended).
alive()
{
    local state
    [ -r "/proc/$1/stat" ] || return 1
    state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

not_alive() { ! alive "$1"; }

# --- the display -----------------------------------------------------------

# display_served N: some X server answers on :N.
display_served() { xdpyinfo -display ":$1" >/dev/null 2>&1; }

# server_ready: our Xvfb wrote its display number (it does so once it
# accepts clients), or it ended (the number was taken).
server_ready() { [ -s "$WORK/xvfb.fd" ] || ! alive "$XVFB_PID"; }

wm_ready()
{
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)
    case $check in *"window id #"*) return 0 ;; esac
    return 1
}

# start_display [WIDTHxHEIGHT] [nowm]: starts a private Xvfb (and openbox unless
# "nowm"); exports DISPLAY. The number starts from a hash of the test's name
# and moves on past numbers in use, including ones taken in a race (Xvfb
# then fails to take the number and ends).
start_display()
{
    local size=${1:-1024x768} wm=${2:-wm}
    local n tries=0
    n=$(( 300 + $(printf '%s' "$TEST_NAME" | cksum | cut -d' ' -f1) % 500 ))
    while :; do
        tries=$((tries + 1))
        [ "$tries" -le 200 ] || fail "no free X display number found"
        if ! display_served "$n"; then
            DISPLAY_NUM=$n
            : >"$WORK/xvfb.fd"
            Xvfb ":$n" -displayfd 3 -screen 0 "${size}x24" -noreset -ac -nolisten tcp \
                3>"$WORK/xvfb.fd" >"$WORK/xvfb.log" 2>&1 </dev/null &
            XVFB_PID=$!
            wait_until "Xvfb :$n to start" server_ready
            alive "$XVFB_PID" && break
            wait "$XVFB_PID" 2>/dev/null
            XVFB_PID=
        fi
        n=$((n + 1))
    done
    export DISPLAY=":$DISPLAY_NUM"
    SCREEN_W=${size%x*}
    SCREEN_H=${size#*x}
    log "display $DISPLAY (${size})"
    if [ "$wm" != nowm ]; then
        openbox --sm-disable >"$WORK/openbox.log" 2>&1 </dev/null &
        WM_PID=$!
        wait_until "openbox to manage $DISPLAY" wm_ready
    fi
}

# stop_display: ends the window manager and the X server started last, so a
# test can go on with another screen size.
stop_display()
{
    [ -z "$APP_PID" ] || fail "stop_display while the program still runs"
    if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null; wait "$WM_PID" 2>/dev/null; fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
    WM_PID=
    XVFB_PID=
    unset DISPLAY
}

# set_dpi N: publishes the desktop density the way xrdb -merge does (the
# RESOURCE_MANAGER property of the root window), for programs started later.
set_dpi()
{
    xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$1
" || fail "could not set Xft.dpi"
    case $(xprop -root RESOURCE_MANAGER) in
        *"Xft.dpi:\\t$1"*|*"Xft.dpi:	$1"*) ;;
        *) fail "Xft.dpi did not reach the root window: $(xprop -root RESOURCE_MANAGER)" ;;
    esac
}

# --- the program -----------------------------------------------------------

# new_app_dir: a fresh folder holding a copy of the program; prints nothing,
# sets APP_DIR, APP_EXE and INI.
new_app_dir()
{
    APP_DIR=$(mktemp -d "$WORK/app.XXXXXX")
    chmod 755 "$APP_DIR"
    cp "$PROGRAM" "$APP_DIR/DivIrozovo"
    APP_EXE=$APP_DIR/DivIrozovo
    INI=$APP_EXE.INI
}

# make_recorder: a script named xdg-open in $WORK/bin that appends one line
# per call to $REC_LOG: argument count|the arguments|the current folder
# (physical)|the name of its parent process, and its environment to
# $REC_LOG.env. While $REC_HOLD exists it then
# stays running until $REC_RELEASE appears (at most a minute).
make_recorder()
{
    mkdir -p "$WORK/bin"
    REC_LOG=$WORK/opener.log
    REC_HOLD=$WORK/opener.hold
    REC_RELEASE=$WORK/opener.release
    : >"$REC_LOG"
    chmod 666 "$REC_LOG"
    cat >"$WORK/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s|%s|%s|%s\n' "\$#" "\$*" "\$(pwd -P)" "\$(cat /proc/\$PPID/comm 2>/dev/null)" >>'$REC_LOG'
env >'$REC_LOG.env'
if [ -e '$REC_HOLD' ]; then
    i=0
    while [ ! -e '$REC_RELEASE' ] && [ \$i -lt 600 ]; do sleep 0.1; i=\$((i + 1)); done
fi
EOF
    chmod 755 "$WORK/bin/xdg-open"
}

rec_lines() { wc -l <"$REC_LOG" | tr -d ' '; }
rec_has_lines() { [ "$(rec_lines)" -ge "$1" ]; }

# start_app [ENV=VALUE...]: runs $APP_EXE (new_app_dir first) in the
# background from $APP_CWD (default: $WORK/cwd), with $WORK/bin first on PATH
# and a private HOME. Sets APP_PID, APP_ERR.
start_app()
{
    APP_CWD=${APP_CWD:-$WORK/cwd}
    mkdir -p "$APP_CWD" "$WORK/home"
    APP_ERR=$WORK/app-stderr.$RANDOM.txt
    (cd "$APP_CWD" && exec env HOME="$WORK/home" PATH="$WORK/bin:$PATH" "$@" "$APP_EXE") \
        >"$WORK/app-stdout.txt" 2>"$APP_ERR" </dev/null &
    APP_PID=$!
}

# find_window NAME-REGEX: prints the id of a visible window so named, if any.
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

window_settled()
{
    local id
    id=$(find_window "$1") || return 1
    [ -n "$id" ] || return 1
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || return 1
    if [ -n "$WM_PID" ]; then
        xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= ' || return 1
    fi
    FOUND_WINDOW=$id
}

# wait_for_window [NAME-REGEX]: waits for the window (the main one by
# default) to be mapped and framed; sets WIN to its id.
wait_for_window()
{
    local re=${1:-$CAPTION_RE}
    FOUND_WINDOW=
    local deadline=$((SECONDS + WAIT_LIMIT))
    until window_settled "$re"; do
        if [ -n "$APP_PID" ] && ! alive "$APP_PID" && [ "$re" = "$CAPTION_RE" ]; then
            fail "the program ended before its window appeared"
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${WAIT_LIMIT}s waiting for a window named /$re/"
        sleep 0.05
    done
    WIN=$FOUND_WINDOW
}

# client_geometry W: "X Y WIDTH HEIGHT" of the client area in root coordinates.
client_geometry()
{
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { if (w == "") exit 1; print x, y, w, h }'
}

# frame_extents W: "LEFT RIGHT TOP BOTTOM" (all 0 without a window manager).
frame_extents()
{
    local v
    v=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^.*= *//p' | tr -d ',')
    [ -n "$v" ] && echo "$v" || echo "0 0 0 0"
}

# outer_geometry W: "X Y WIDTH HEIGHT" of the frame (client plus extents).
outer_geometry()
{
    local cx cy cw ch l r t b
    read -r cx cy cw ch <<<"$(client_geometry "$1")" || return 1
    read -r l r t b <<<"$(frame_extents "$1")"
    echo "$((cx - l)) $((cy - t)) $((cw + l + r)) $((ch + t + b))"
}

outer_pos() { outer_geometry "$1" | cut -d' ' -f1,2; }
outer_at() { [ "$(outer_pos "$1")" = "$2 $3" ]; }

# wait_outer_at W X Y: the frame's top-left reaches X,Y.
wait_outer_at()
{
    local deadline=$((SECONDS + WAIT_LIMIT))
    until outer_at "$1" "$2" "$3"; do
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "window's outer top-left is '$(outer_pos "$1")', expected '$2 $3' (${4:-})"
        sleep 0.05
    done
}

# move_outer W X Y: moves the frame's top-left to X,Y (xdotool moves the client).
move_outer()
{
    local l r t b
    read -r l r t b <<<"$(frame_extents "$1")"
    xdotool windowmove "$1" "$(($2 + l))" "$(($3 + t))"
    wait_outer_at "$1" "$2" "$3" "after moving it"
}

# close_window W: the window manager's close (WM_DELETE_WINDOW).
close_window() { wmctrl -i -c "$1"; }

# wait_exit [TIMEOUT]: waits for the program to end; sets APP_RC.
wait_exit()
{
    local deadline=$((SECONDS + ${1:-$WAIT_LIMIT}))
    while alive "$APP_PID"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the program did not exit within ${1:-$WAIT_LIMIT}s"
        sleep 0.05
    done
    wait "$APP_PID"
    APP_RC=$?
    APP_PID=
}

# try_wait_exit [TIMEOUT]: like wait_exit, but returns 1 instead of failing when
# the program is still running.
try_wait_exit()
{
    local deadline=$((SECONDS + ${1:-$WAIT_LIMIT}))
    while alive "$APP_PID"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
    wait_exit
}

expect_exit_zero()
{
    wait_exit
    [ "$APP_RC" -eq 0 ] || fail "the program exited with $APP_RC (${1:-}), expected 0"
}

# activate W: gives W the keyboard focus through the window manager.
activate()
{
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
    wait_until "window $1 to get the focus" has_focus "$1"
}

has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# click W X Y: a left click at client coordinates X,Y of W.
click()
{
    local cx cy cw ch
    read -r cx cy cw ch <<<"$(client_geometry "$1")" || fail "window $1 is gone"
    pointer_to $((cx + $2)) $((cy + $3))
    xdotool click 1
}

# pointer_to X Y: moves the pointer to root coordinates X,Y and waits till it
# is there (xdotool's own --sync stalls when no move is needed).
pointer_to()
{
    xdotool mousemove "$1" "$2"
    wait_until "the pointer to reach $1,$2" pointer_at "$1" "$2"
}

pointer_at()
{
    local loc
    loc=$(xdotool getmouselocation 2>/dev/null)
    case $loc in "x:$1 y:$2 "*) return 0 ;; esac
    return 1
}

# park_mouse: moves the pointer to the screen's bottom-right corner.
park_mouse() { pointer_to $((SCREEN_W - 1)) $((SCREEN_H - 1)); }

# --- pictures ----------------------------------------------------------------

# shot W FILE: a PNG of W's client area.
shot() { import -window "$1" "png:$2" 2>/dev/null; }

# pixel FILE X Y: the pixel's colour as RRGGBB.
pixel()
{
    convert "$1" -depth 8 -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6
}

# non_cream_count FILE X Y W H: how many pixels of the region are not cream.
non_cream_count()
{
    convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
        awk -v cream="#$CREAM" 'NR > 1 { if (index($0, cream) == 0) n++ } END { print n + 0 }'
}

# same_region FILE1 FILE2 X Y W H: the region is pixel for pixel equal.
same_region()
{
    local a=$WORK/crop-a.png b=$WORK/crop-b.png diff
    convert "$1" -crop "$5x$6+$3+$4" +repage "$a" &&
        convert "$2" -crop "$5x$6+$3+$4" +repage "$b" || return 1
    diff=$(compare -metric AE "$a" "$b" null: 2>&1)
    [ "$diff" = 0 ]
}

# --- settings files --------------------------------------------------------

# write_bytes FILE PRINTF-FORMAT: writes exact bytes (use \r\n in the format).
write_bytes() { printf "$2" >"$1"; }

# ini_lines FILE KEY: every value of KEY= inside the file's [Metrics] section,
# one a line (carriage returns dropped).
ini_lines()
{
    tr -d '\r' <"$1" | awk -v key="$2" '
        /^\[/ { inside = ($0 == "[Metrics]") }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2) }'
}

# ini_value FILE KEY: the first value of KEY in [Metrics].
ini_value() { ini_lines "$1" "$2" | head -n 1; }

# clipboard: what the CLIPBOARD selection holds now (empty when nobody owns it).
clipboard_to() { xclip -o -selection clipboard >"$1" 2>/dev/null; }

# colour_box FILE RRGGBB [MIN-RUN]: "X0 Y0 X1 Y1" bounding the pixels of that
# colour in rows holding at least MIN-RUN of them (default 20), so stray
# anti-aliased pixels of text do not count; fails when there are none.
colour_box()
{
    convert "$1" -depth 8 txt:- 2>/dev/null | awk -F'[ ,:]+' -v c="#$2" -v run="${3:-20}" '
        NR > 1 && index($0, c) { n[$2]++; if (!($2 in lo) || $1 < lo[$2]) lo[$2] = $1; if ($1 > hi[$2]) hi[$2] = $1 }
        END {
            for (y in n) if (n[y] >= run) {
                if (!f || lo[y] < a) a = lo[y]; if (!f || y + 0 < b) b = y + 0
                if (hi[y] > cx) cx = hi[y]; if (y + 0 > cy) cy = y + 0; f = 1
            }
            if (!f) exit 1; print a, b, cx, cy
        }'
}

# ink_box FILE X Y W H: "X0 Y0 X1 Y1 COUNT" bounding the non-cream pixels of
# the region, in the picture's coordinates ("- - - - 0" when there are none).
ink_box()
{
    convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[ ,:]+' -v ox="$2" -v oy="$3" -v cream="#$CREAM" '
        NR > 1 && !index($0, cream) {
            x = $1 + ox; y = $2 + oy
            if (!n || x < a) a = x; if (!n || y < b) b = y
            if (x > c) c = x; if (y > d) d = y; n++
        }
        END { if (!n) print "- - - - 0"; else print a, b, c, d, n }'
}

# expected_box_text TITLE MESSAGE BUTTONS: the text a message box puts
# on the clipboard for Ctrl+C (the layout Windows uses), CR LF line ends.
expected_box_text()
{
    local rule=---------------------------
    printf '%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n' "$rule" "$1" "$rule" "$2" "$rule" "$3" "$rule"
}

# children_of PID: "PID STATE" of each child process of PID.
children_of()
{
    local stat pid ppid state rest
    for stat in /proc/[0-9]*/stat; do
        rest=$(sed 's/^[0-9]* (.*) //' "$stat" 2>/dev/null) || continue
        [ -n "$rest" ] || continue
        read -r state ppid _ <<<"$rest"
        pid=${stat#/proc/}
        pid=${pid%/stat}
        [ "$ppid" = "$1" ] && echo "$pid $state"
    done
    return 0
}

zombie_children() { children_of "$1" | awk '$2 == "Z"' | grep -q .; }
no_zombie_children() { ! zombie_children "$1"; }

# clipboard_is FILE: the CLIPBOARD holds exactly FILE's bytes.
clipboard_is() { clipboard_to "$WORK/clipboard.now" && cmp -s "$WORK/clipboard.now" "$1"; }

# expect_clipboard FILE WHAT: waits for the CLIPBOARD to hold FILE's bytes.
expect_clipboard()
{
    local deadline=$((SECONDS + WAIT_LIMIT))
    until clipboard_is "$1"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "$2: the clipboard holds $(od -c "$WORK/clipboard.now" | head -n 12) ... ($(wc -c <"$WORK/clipboard.now") bytes), expected $(od -c "$1" | head -n 12) ... ($(wc -c <"$1") bytes)"
        fi
        sleep 0.1
    done
}

# no_window NAME-REGEX: no visible window is so named.
no_window() { [ -z "$(find_window "$1")" ]; }

has_button_face() { colour_box "$1" C0C0C0 >/dev/null || { echo "no grey button face seen"; return 1; }; }

# click_button_of W FILE: clicks the centre of the grey button face in a
# picture of W, taken into FILE (a message box's single button).
click_button_of()
{
    local box x0 y0 x1 y1
    wait_picture "$1" "$2" "the button of window $1" has_button_face
    box=$(colour_box "$2" C0C0C0)
    read -r x0 y0 x1 y1 <<<"$box"
    click "$1" $(((x0 + x1) / 2)) $(((y0 + y1) / 2))
}

# client_count: how many windows the window manager manages.
client_count()
{
    xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/^.*# //p' | tr ',' '\n' | grep -c 0x
}

# window_names: the names of the managed windows, for messages.
window_names()
{
    local id
    for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/^.*# //p' | tr -d ','); do
        printf "'%s' " "$(xdotool getwindowname "$id" 2>/dev/null)"
    done
}

no_children() { [ -z "$(children_of "$1")" ]; }

# expect_children_reaped WHAT: the program's child processes all end and are
# reaped (no zombie left).
expect_children_reaped()
{
    local deadline=$((SECONDS + WAIT_LIMIT))
    until no_children "$APP_PID"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "$1: the program still has children after ${WAIT_LIMIT}s: $(children_of "$APP_PID" | tr '\n' ' ')(Z = zombie)"
        fi
        sleep 0.05
    done
}

# client_size_is W WIDTH HEIGHT
client_size_is() { [ "$(client_geometry "$1" | cut -d' ' -f3,4)" = "$2 $3" ]; }

# resize_client W WIDTH HEIGHT: sets the client area's size and waits for it.
resize_client()
{
    xdotool windowsize "$1" "$2" "$3"
    wait_until "the client area to become $2x$3 (now $(client_geometry "$1"))" client_size_is "$1" "$2" "$3"
}

# shot_settled W FILE: a picture of W taken once two pictures in a row agree
# (the program has finished drawing after a change).
shot_settled()
{
    local deadline=$((SECONDS + WAIT_LIMIT)) prev=$WORK/settle-prev.png
    shot "$1" "$prev" || fail "no picture of window $1"
    while :; do
        shot "$1" "$2" || fail "no picture of window $1"
        [ "$(compare -metric AE "$prev" "$2" null: 2>&1)" = 0 ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || fail "window $1 kept changing for ${WAIT_LIMIT}s"
        cp "$2" "$prev"
    done
}

# non_cream_percent FILE X Y W H: the share (0-100) of the region's pixels
# that are not cream.
non_cream_percent()
{
    echo $(( $(non_cream_count "$@") * 100 / ($4 * $5) ))
}

# colourful_box FILE X Y W H: "X0 Y0 X1 Y1 COUNT" bounding the saturated
# (clearly non-grey) pixels of the region ("- - - - 0" when none).
colourful_box()
{
    convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[ ,:]+' -v ox="$2" -v oy="$3" '
        NR > 1 {
            r = $3; sub(/\(/, "", r); g = $4; b = $5; sub(/\)/, "", b)
            r += 0; g += 0; b += 0
            hi = r; if (g > hi) hi = g; if (b > hi) hi = b
            lo = r; if (g < lo) lo = g; if (b < lo) lo = b
            if (hi - lo < 100) next
            x = $1 + ox; y = $2 + oy
            if (!n || x < a) a = x; if (!n || y < c) c = y
            if (x > bx) bx = x; if (y > by) by = y; n++
        }
        END { if (!n) print "- - - - 0"; else print a, c, bx, by, n }'
}

# wait_picture W FILE WHAT CHECK [ARGS...]: takes pictures of W into FILE until
# "CHECK FILE ARGS..." succeeds (the program may still be drawing); CHECK
# prints why a picture does not pass, which the failure then reports.
wait_picture()
{
    local w=$1 file=$2 what=$3 reason
    shift 3
    local deadline=$((SECONDS + WAIT_LIMIT))
    while :; do
        if shot "$w" "$file"; then
            reason=$("$@" "$file") && return 0
        else
            reason="no picture of window $w"
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "$what: $reason (for ${WAIT_LIMIT}s)"
        sleep 0.1
    done
}

# form_drawn FILE: the main form has been painted (cream background at the
# bottom left, controls above it).
form_drawn()
{
    local p
    p=$(pixel "$1" 10 150)
    [ "$p" = "$CREAM" ] || { echo "pixel 10,150 is #$p, not cream"; return 1; }
    [ "$(non_cream_count "$1" 0 0 360 120)" -ge 1000 ] || { echo "the controls are not drawn"; return 1; }
}
