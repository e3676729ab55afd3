#!/usr/bin/env bash
# What the window manager is told about the three windows (main window,
# Information, error box), and what it makes of it under openbox: the
# program's class, the main window's icon name, the dialogs' type and owner,
# the frame's functions.
. "$(dirname "$0")/harness.sh" "$@"

start_display 1024x768

# prop W NAME: the property's value as xprop prints it after " = " or ": ",
# empty when the window has no such property.
prop() { xprop -id "$1" "$2" 2>/dev/null | grep -v 'not found\.$' | sed -n '1s/^[^=:]*[=:] *//p'; }

# actions W: the window manager's _NET_WM_ALLOWED_ACTIONS, short names.
actions() { prop "$1" _NET_WM_ALLOWED_ACTIONS | sed 's/_NET_WM_ACTION_//g; s/,//g'; }

expect_prop() # W NAME VALUE WHAT
{
    local got
    got=$(prop "$1" "$2")
    [ "$got" = "$3" ] || fail "$4: $2 is '$got', expected '$3'"
}

# expect_actions W WHAT HAS... -- LACKS...
expect_actions()
{
    local w=$1 what=$2 list a lacking=
    list=" $(actions "$w") "
    shift 2
    for a in "$@"; do
        if [ "$a" = -- ]; then lacking=1; continue; fi
        if [ -z "$lacking" ]; then
            case $list in *" $a "*) ;; *) fail "$what: no $a among the allowed actions:$list" ;; esac
        else
            case $list in *" $a "*) fail "$what: $a among the allowed actions:$list" ;; esac
        fi
    done
}

new_app_dir
printf '[Metrics]\r\nLeft=0\r\nTop=0\r\n' >"$INI"
start_app
wait_for_window
M=$WIN
expect_prop "$M" WM_CLASS '"DivIrozovo", "Divirozovo"' "main window"
expect_prop "$M" WM_NAME "\"$CAPTION\"" "main window"
expect_prop "$M" WM_ICON_NAME '"Divirozovo"' "main window"
expect_prop "$M" _NET_WM_ICON_NAME '"Divirozovo"' "main window"
expect_prop "$M" _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL "main window"
# openbox never lets the Motif hints take the minimise and maximise boxes
# away (only move and resize), so only what it honours is checked.
expect_actions "$M" "main window" MOVE RESIZE CLOSE
pass "main window: class DivIrozovo/Divirozovo, icon name Divirozovo, moves, resizes, closes"

activate "$M"
xdotool key Tab space
wait_for_window '^Information$'
I=$WIN
expect_prop "$I" WM_CLASS '"DivIrozovo", "Divirozovo"' "Information"
expect_prop "$I" WM_TRANSIENT_FOR "window id # $(printf '0x%x' "$M")" "Information"
expect_prop "$I" _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_DIALOG "Information"
case $(prop "$I" _NET_WM_STATE) in
    *_NET_WM_STATE_MODAL*_NET_WM_STATE_SKIP_TASKBAR*) ;;
    *) fail "Information: _NET_WM_STATE is '$(prop "$I" _NET_WM_STATE)', expected modal and out of the taskbar" ;;
esac
expect_actions "$I" "Information" MOVE CLOSE -- RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT
pass "Information: a modal dialog owned by the main window, out of the taskbar, moves and closes only"
xdotool key Escape
wait_until "the Information dialog to close" no_window '^Information$'

# The error box at the end has no main window left to belong to: it keeps its
# own taskbar entry.
chmod 444 "$INI"
close_window "$M"
wait_for_window '^Divirozovo$'
E=$WIN
expect_prop "$E" WM_CLASS '"DivIrozovo", "Divirozovo"' "error box"
expect_prop "$E" _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_DIALOG "error box"
[ -z "$(prop "$E" WM_TRANSIENT_FOR)" ] || fail "the error box belongs to '$(prop "$E" WM_TRANSIENT_FOR)' after its main window closed"
expect_actions "$E" "error box" MOVE CLOSE -- RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT
pass "error box: a dialog of the program's class, moves and closes only"
activate "$E"
xdotool key Return
expect_exit_zero "after OK in the error box"
finish
