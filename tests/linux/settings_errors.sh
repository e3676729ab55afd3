#!/usr/bin/env bash
# Saving fails: a settings file without write permission, and a folder that
# the (unprivileged) program cannot write. An error box tells so; OK ends the
# program normally and the file keeps its bytes.
. "$(dirname "$0")/harness.sh" "$@"

start_display 1024x768
ERROR_RE='^Divirozovo$'

# expect_error_box HOW: the box named Divirozovo appears with the message for
# $INI and one OK button; it is dismissed HOW (Return or click); the program
# then exits 0.
expect_error_box()
{
    local how=$1 path
    wait_for_window "$ERROR_RE"
    local E=$WIN
    [ "$(xdotool getwindowname "$E")" = Divirozovo ] ||
        fail "error box titled '$(xdotool getwindowname "$E")', expected 'Divirozovo'"
    path="$(readlink -f "$APP_DIR")/DivIrozovo.INI"
    expected_box_text Divirozovo "Unable to write to $path." "OK   " >"$WORK/error-box.txt"
    activate "$E"
    xdotool key ctrl+c
    expect_clipboard "$WORK/error-box.txt" "Ctrl+C in the error box"
    pass "error box 'Divirozovo' says 'Unable to write to $path.' with one OK button"
    case $how in
        Return) xdotool key Return ;;
        click)
            park_mouse
            click_button_of "$E" "$WORK/error-box.png"
            ;;
    esac
    expect_exit_zero "after OK ($how) in the error box"
    pass "OK ($how) ends the program with exit code 0"
}

# A read-only settings file (even root is refused: no write bit at all),
# dismissed with Return and with a click on OK.
for how in Return click; do
    new_app_dir
    printf '[Metrics]\r\nLeft=100\r\nTop=50\r\n' >"$INI"
    chmod 444 "$INI"
    cp "$INI" "$WORK/before.ini"
    start_app
    wait_for_window
    wait_outer_at "$WIN" 100 50 "read-only file"
    move_outer "$WIN" 220 140
    close_window "$WIN"
    expect_error_box "$how"
    cmp -s "$INI" "$WORK/before.ini" || fail "the read-only file changed: $(tr '\r\n' '~|' <"$INI")"
    [ "$(stat -c %a "$INI")" = 444 ] || fail "the file's mode changed to $(stat -c %a "$INI")"
    pass "read-only file ($how): bytes and mode kept"
done

# A folder the program cannot write, run as an unprivileged user: no file can
# be created there.
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || fail "setpriv is needed to run the program unprivileged"
    AS_NOBODY=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    AS_NOBODY=()
fi
new_app_dir
chmod 555 "$APP_DIR"
"${AS_NOBODY[@]}" test -x "$APP_EXE" ||
    fail "the unprivileged user cannot reach $APP_EXE (is the scratch folder's parent private?)"
if "${AS_NOBODY[@]}" touch "$APP_DIR/probe" 2>/dev/null; then
    fail "the unprivileged user can write $APP_DIR: the case cannot be tested"
fi
APP_CWD=$WORK/cwd-nobody
mkdir -p "$APP_CWD"
chmod 777 "$APP_CWD"
start_app "${AS_NOBODY[@]}"
wait_for_window
wait_outer_at "$WIN" 319 289 "read-only folder, no settings file"
close_window "$WIN"
expect_error_box Return
[ ! -e "$INI" ] || fail "a settings file appeared in the read-only folder"
[ "$(ls -A "$APP_DIR")" = DivIrozovo ] || fail "files appeared in the read-only folder: $(ls -A "$APP_DIR")"
pass "read-only folder: nothing written"

finish
