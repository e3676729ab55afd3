#!/bin/bash
# No opener installed: with no xdg-open on PATH (an empty folder, and a folder
# whose xdg-open is not executable), clicking both book buttons and the e-mail
# link shows nothing new, starts no lasting child, and the program keeps
# answering: the Info button still shows its box (the one new window), and a
# normal close still saves the position and exits 0.
. "$(dirname "$0")/common.sh" "$@"

start_display
mkdir -p "$WORK/empty" "$WORK/broken"
printf '#!/bin/sh\nexit 0\n' >"$WORK/broken/xdg-open"
chmod 644 "$WORK/broken/xdg-open"

# try_without_opener NAME PATH LEFT TOP
try_without_opener()
{
    local name=$1 path=$2 left=$3 top=$4
    local dir
    for dir in ${path//:/ }; do
        [ -x "$dir/xdg-open" ] && fail "$name: an xdg-open can be run from the PATH '$path'"
    done
    new_app_dir "$name"
    start_app APP "$path"
    new_main_window "$APP"
    move_outer "$WIN" "$left" "$top"
    local before after new info
    before=$(viewable_toplevels)

    click "$WIN" 189 50     # Open "Zorpwell"
    click "$WIN" 189 90     # Open "Fumbleton"
    click "$WIN" 189 129    # email the author
    # The clicks are handled in order: once the Info box is up, the three
    # requests before it have been handled too.
    click "$WIN" 327 128    # Info
    wait_until "$name: the Info box after the clicks" info_box_up
    after=$(viewable_toplevels)
    new=$(comm -13 <(echo "$before") <(echo "$after"))
    [ "$(echo "$new" | grep -c .)" -eq 1 ] ||
        fail "$name: $(echo "$new" | grep -c .) new windows after the clicks, expected only the Info box"
    [ -z "$(comm -23 <(echo "$before") <(echo "$after"))" ] || fail "$name: a window went away"
    alive "$APP" || fail "$name: the program ended after the clicks"
    [ "$(children "$APP" | grep -c .)" -eq 0 ] ||
        fail "$name: the program has children: $(children "$APP" | tr '\n' ' ')"
    log "ok: $name: the clicks showed nothing, started nothing; only the Info box is new"

    wmctrl -i -c "$INFO"
    wait_until "$name: the Info box to close" info_box_gone
    click "$WIN" 189 50
    click "$WIN" 327 128
    wait_until "$name: the Info box again" info_box_up
    wmctrl -i -c "$INFO"
    wait_until "$name: the Info box to close" info_box_gone
    [ "$(viewable_toplevels)" = "$before" ] || fail "$name: the windows differ from those before the clicks"

    wmctrl -i -c "$WIN"
    wait_exit "$APP"
    [ "$RC" -eq 0 ] || fail "$name: the program exited with $RC after a normal close"
    ini_is "$INI" "$left" "$top" || fail "$name: saved '$("$DRIVER" position "$INI")', expected '$left $top'"
    [ ! -s "$WORK/app-APP.err" ] || fail "$name: the program wrote on stderr: $(cat "$WORK/app-APP.err")"
    log "ok: $name: still answering; the close exited 0 and saved $left,$top"
}

info_box_up()
{
    alive "$APP" || fail "the program ended: $(cat "$WORK/app-APP.err")"
    INFO=$(xdotool search --all --onlyvisible --pid "$APP" --name '^Information$' 2>/dev/null | head -n 1)
    [ -n "$INFO" ] && framed "$INFO"
}
info_box_gone() { [ -z "$(xdotool search --all --onlyvisible --pid "$APP" --name '^Information$' 2>/dev/null)" ]; }

try_without_opener empty-path "$WORK/empty" 150 120
try_without_opener not-executable "$WORK/broken:$WORK/empty" 420 330
