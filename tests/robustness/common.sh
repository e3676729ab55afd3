# Shared helpers of the robustness checks. Sourced by each check as
#   . "$(dirname "$0")/common.sh" "$@"
# with $1 = the built program and $2 = the settings store driver.
# Every check gets its own scratch folder and, when it needs one, its own X
# display; the EXIT trap ends what the check started (by process id) and
# removes the folder. Waits poll a condition with a generous bound; nothing
# sleeps and then asserts, and no duration is ever checked.

set -u

PROGRAM=${1:?usage: CHECK.sh PATH-TO-DivIrozovo PATH-TO-ini_driver}
DRIVER=${2:?usage: CHECK.sh PATH-TO-DivIrozovo PATH-TO-ini_driver}
CHECK_NAME=$(basename "$0" .sh)
CAPTION_RE='^"The Two Pindles" by Tamswick$'
WAIT_LIMIT=${WAIT_LIMIT:-60}    # seconds for any single wait

[ -x "$PROGRAM" ] || { echo "$CHECK_NAME: program '$PROGRAM' is not executable" >&2; exit 2; }
[ -x "$DRIVER" ] || { echo "$CHECK_NAME: driver '$DRIVER' is not executable" >&2; exit 2; }

WORK=$(mktemp -d -t "divirozovo-robust-$CHECK_NAME.XXXXXX")
chmod 755 "$WORK"
XVFB_PID=
WM_PID=
DISPLAY_KILLED=
STARTED_PIDS=
MOUNTED=

log() { echo "[$CHECK_NAME] $*"; }

fail()
{
    echo "[$CHECK_NAME] FAIL: $*" >&2
    local f
    for f in "$WORK"/app-*.err; do
        [ -s "$f" ] || continue
        echo "[$CHECK_NAME] $(basename "$f"):" >&2
        tail -n 20 "$f" >&2
    done
    exit 1
}

# need TOOL...: the check cannot run without these.
need()
{
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 ||
            { echo "$CHECK_NAME: the tool '$tool' is missing" >&2; exit 2; }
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

# remember PID: a process this check started, ended by the EXIT trap.
remember() { STARTED_PIDS="$STARTED_PIDS $1"; }

# own_child PID: PID still runs as a child of this shell (and is not a
# number reused by another process since the child was reaped).
own_child()
{
    alive "$1" && [ "$(ps -o ppid= -p "$1" 2>/dev/null | tr -d ' ')" = "$$" ]
}

cleanup()
{
    local rc=$? pid dir
    set +e
    exec 2>/dev/null    # no job notices for what is ended here
    for pid in $STARTED_PIDS; do
        own_child "$pid" && kill -KILL "$pid" 2>/dev/null
    done
    [ -n "$WM_PID" ] && own_child "$WM_PID" && kill "$WM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && own_child "$XVFB_PID" && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    [ -n "$DISPLAY_KILLED" ] && tidy_killed_display
    for dir in $MOUNTED; do umount "$dir" 2>/dev/null; done
    chmod -R u+w "$WORK" 2>/dev/null
    if [ "$rc" -eq 0 ] || [ -z "${KEEP_WORK:-}" ]; then rm -rf "$WORK"; else log "kept $WORK"; fi
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# wait_until DESCRIPTION COMMAND...: polls COMMAND until it succeeds, or fails
# the check after WAIT_LIMIT seconds naming what did not happen.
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

# bytes_of FILE: the file's bytes as one line of hex, for exact comparisons.
bytes_of() { od -An -v -tx1 "$1" | tr -d ' \n'; }

# other_files DIR NAME: how many entries of DIR are not NAME.
other_files() { find "$1" -mindepth 1 -maxdepth 1 ! -name "$2" | wc -l | tr -d ' '; }

# --- the display -------------------------------------------------------------

server_ready()
{
    alive "$XVFB_PID" || return 0   # the caller sees the death
    DISPLAY_NUM=$(head -n 1 "$WORK/displayfd" 2>/dev/null)
    [ -n "$DISPLAY_NUM" ] && xdpyinfo -display ":$DISPLAY_NUM" >/dev/null 2>&1
}

wm_ready()
{
    case $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) in *"window id #"*) return 0 ;; esac
    return 1
}

# start_display [nowm]: a private 1024x768 Xvfb with openbox (without any
# window manager when asked); exports DISPLAY. Xvfb itself picks a display
# number no other server holds (-displayfd), so parallel tests never share one.
start_display()
{
    need Xvfb openbox xdotool wmctrl xwininfo xprop xdpyinfo
    local wm=${1:-wm}
    : >"$WORK/displayfd"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -ac -nolisten tcp \
        3>"$WORK/displayfd" >"$WORK/xvfb.log" 2>&1 </dev/null &
    XVFB_PID=$!
    wait_until "Xvfb to start" server_ready
    alive "$XVFB_PID" || fail "Xvfb did not start: $(tail -n 5 "$WORK/xvfb.log")"
    export DISPLAY=":$DISPLAY_NUM"
    if [ "$wm" = nowm ]; then
        log "display $DISPLAY, no window manager"
        return 0
    fi
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 </dev/null &
    WM_PID=$!
    wait_until "openbox to manage $DISPLAY" wm_ready
    log "display $DISPLAY"
}

# kill_display: ends Xvfb with SIGKILL, as a crash of the server would. Its
# lock file and socket stay behind; a server started on the same number and
# ended normally takes them away (when nobody has taken the number since).
kill_display()
{
    kill -KILL "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
    DISPLAY_KILLED=1
}

# tidy_killed_display: the clean-up kill_display leaves to be done, once
# nothing uses the display any more.
tidy_killed_display()
{
    local pid
    Xvfb ":$DISPLAY_NUM" -screen 0 64x64x24 -noreset -nolisten tcp >/dev/null 2>&1 </dev/null &
    pid=$!
    remember "$pid"
    # It either starts (and is ended normally) or finds the number taken.
    local deadline=$((SECONDS + WAIT_LIMIT))
    while alive "$pid" && ! xdpyinfo -display ":$DISPLAY_NUM" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.05
    done
    own_child "$pid" && kill -TERM "$pid"
    wait "$pid" 2>/dev/null
}

# --- the program -------------------------------------------------------------

# new_app_dir NAME: a folder $WORK/NAME holding a copy of the program; sets
# APP_DIR, APP_EXE and INI (the settings file beside it).
new_app_dir()
{
    APP_DIR=$WORK/$1
    mkdir -p "$APP_DIR"
    chmod 755 "$APP_DIR"
    cp "$PROGRAM" "$APP_DIR/DivIrozovo"
    APP_EXE=$APP_DIR/DivIrozovo
    INI=$APP_EXE.INI
}

# make_recorder [SLOW-EVERY]: a script named xdg-open in $WORK/bin that
# appends one line per call to $REC_LOG: the argument count, the arguments,
# its folder and its parent (the program that started it), split by |; with
# SLOW-EVERY, every SLOW-EVERY-th call sleeps 2 s before it exits.
make_recorder()
{
    local slow=${1:-0}
    mkdir -p "$WORK/bin"
    REC_LOG=$WORK/opener.log
    : >"$REC_LOG"
    cat >"$WORK/bin/xdg-open" <<EOF
#!/bin/sh
exec 9>>'$REC_LOG'
flock 9
printf '%s|%s|%s|%s\n' "\$#" "\$*" "\$PWD" "\$PPID" >&9
n=\$(wc -l <'$REC_LOG')
flock -u 9
exec 9>&-
if [ $slow -gt 0 ] && [ \$((n % $slow)) -eq 0 ]; then sleep 2; fi
exit 0
EOF
    chmod 755 "$WORK/bin/xdg-open"
}

rec_lines() { wc -l <"$REC_LOG" | tr -d ' '; }
rec_has_lines() { [ "$(rec_lines)" -ge "$1" ]; }

# start_app VAR [PATH-VALUE]: runs $APP_EXE in the background from
# $WORK/cwd with a private HOME and the given PATH (default: $WORK/bin first);
# stores its pid in VAR and its stderr in $WORK/app-VAR.err.
start_app()
{
    local var=$1 path=${2:-$WORK/bin:$PATH} pid
    mkdir -p "$WORK/cwd" "$WORK/home"
    (cd "$WORK/cwd" && exec env HOME="$WORK/home" PATH="$path" "$APP_EXE") \
        >"$WORK/app-$var.out" 2>"$WORK/app-$var.err" </dev/null &
    pid=$!
    remember "$pid"
    printf -v "$var" '%s' "$pid"
}

# close_to_error_box PID WINDOW INI: closes the program's window normally and
# expects its error box, whose text (copied with Ctrl+C) names INI; dismisses
# the box and waits for the program to end (its exit code in RC).
close_to_error_box()
{
    local app=$1 window=$2 ini=$3
    wmctrl -i -c "$window"
    error_box_up()
    {
        alive "$app" || return 0
        BOX=$(xdotool search --all --onlyvisible --pid "$app" --name '.' 2>/dev/null | grep -vx "$window" | head -n 1)
        [ -n "$BOX" ] && framed "$BOX"
    }
    wait_until "an error box after the close" error_box_up
    alive "$app" || fail "the program ended without showing an error box"
    xdotool windowactivate --sync "$BOX" >/dev/null 2>&1 || xdotool windowfocus --sync "$BOX"
    box_names_file()
    {
        xdotool key --window "$BOX" ctrl+c
        xclip -o -selection clipboard 2>/dev/null | grep -qF "Unable to write to $ini."
    }
    wait_until "the error box to say 'Unable to write to $ini.'" box_names_file
    wmctrl -i -c "$BOX"
    wait_exit "$app"
}

# main_windows: ids of the visible windows with the program's caption.
main_windows() { xdotool search --onlyvisible --name "$CAPTION_RE" 2>/dev/null; }

# framed W: W is mapped, viewable and (under a window manager) framed.
framed()
{
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 1
    [ -z "$WM_PID" ] || xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= '
}

# new_main_window PID [KNOWN-IDS]: waits for a framed main window not among
# KNOWN-IDS while PID runs; sets WIN.
new_main_window()
{
    local pid=$1 known=${2:-} id deadline=$((SECONDS + WAIT_LIMIT))
    WIN=
    while :; do
        for id in $(main_windows); do
            case " $known " in *" $id "*) continue ;; esac
            framed "$id" && { WIN=$id; return 0; }
        done
        alive "$pid" || fail "the program (pid $pid) ended before its window appeared"
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${WAIT_LIMIT}s waiting for the window"
        sleep 0.05
    done
}

# client_pos W: "X Y" of the client area in root coordinates.
client_pos()
{
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        END { if (x == "") exit 1; print x, y }'
}

# frame_extents W: "LEFT RIGHT TOP BOTTOM" from _NET_FRAME_EXTENTS.
frame_extents()
{
    local v
    v=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^.*= *//p' | tr -d ',')
    [ -n "$v" ] && echo "$v" || echo "0 0 0 0"
}

# outer_pos W: "X Y" of the frame's corner: the client minus the extents,
# which is what the program saves.
outer_pos()
{
    local cx cy l r t b
    read -r cx cy <<<"$(client_pos "$1")" || return 1
    read -r l r t b <<<"$(frame_extents "$1")"
    echo "$((cx - l)) $((cy - t))"
}

outer_at() { [ "$(outer_pos "$1")" = "$2 $3" ]; }

# wait_outer_at W X Y WHAT: the frame's corner reaches X,Y.
wait_outer_at()
{
    local deadline=$((SECONDS + WAIT_LIMIT))
    until outer_at "$1" "$2" "$3"; do
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "window's outer top-left is '$(outer_pos "$1")', expected '$2 $3' ($4)"
        sleep 0.05
    done
}

# move_outer W X Y: moves the frame's corner to X,Y (xdotool moves the client)
# and waits until the server shows it there.
move_outer()
{
    local l r t b
    read -r l r t b <<<"$(frame_extents "$1")"
    xdotool windowmove "$1" "$(($2 + l))" "$(($3 + t))"
    wait_outer_at "$1" "$2" "$3" "after moving it"
}

# click W X Y: a left click at client coordinates X,Y of W. (No --sync: it
# waits many seconds when the pointer is already there. The server handles
# the move before the click, both coming from one connection.)
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# wait_exit PID: waits for PID (a child of this shell) to end; sets RC.
wait_exit()
{
    local deadline=$((SECONDS + WAIT_LIMIT))
    while alive "$1"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the program (pid $1) did not exit within ${WAIT_LIMIT}s"
        sleep 0.05
    done
    wait "$1"
    RC=$?
}

# children PID: "pid state" of each child process of PID.
children() { ps -o pid=,stat= --ppid "$1" 2>/dev/null; }
zombie_children() { children "$1" | awk '$2 ~ /^Z/' | wc -l | tr -d ' '; }
live_children() { children "$1" | awk '$2 !~ /^Z/' | wc -l | tr -d ' '; }
open_fds() { ls "/proc/$1/fd" | wc -l | tr -d ' '; }

# viewable_toplevels: ids of the viewable children of the root window (the
# window manager's frames and any window that bypasses it), one a line, sorted.
viewable_toplevels()
{
    local id
    for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
    done | sort
}

# ini_is FILE LEFT TOP: the store reads exactly that position from FILE.
ini_is() { [ "$("$DRIVER" position "$1" 2>/dev/null)" = "$2 $3" ]; }
