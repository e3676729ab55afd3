#!/usr/bin/env bash
# The settings file beside the program: the position read at start (a table
# of file contents), the position written at close, other content kept, and a
# move carried over to the next start.
. "$(dirname "$0")/harness.sh" "$@"

start_display 1024x768
DEF_X=319
DEF_Y=289

# file bytes (printf format) | outer left | outer top | what
CASES='
[Metrics]\r\nLeft=100\r\nTop=50\r\n | 100 | 50 | plain numbers
[Metrics]\r\nLeft=-50\r\nTop=32\r\n | -50 | 32 | partly off screen to the left
[Metrics]\r\nLeft=0\r\nTop=0\r\n | 0 | 0 | the screen corner
[Metrics]\r\nLeft=$10\r\nTop=x10\r\n | 16 | 16 | hex with $ and x
[Metrics]\r\nLeft=0x10\r\nTop=$1F\r\n | 16 | 31 | hex with 0x, hex letters
[Metrics]\r\nLeft=-$10\r\nTop=abc\r\n | D | D | negative hex, letters
[Metrics]\r\nLeft=12abc\r\nTop=5x\r\n | D | D | digits followed by letters
[Metrics]\r\nLeft=\r\nTop=\r\n | D | D | empty values
[Metrics]\r\nLeft=99999999999\r\nTop=-99999999999\r\n | D | D | far out of range
[Metrics]\r\nLeft=2147483648\r\nTop=-2147483649\r\n | D | D | just out of the 32-bit range
[Metrics]\r\nLeft=200\r\n | 200 | D | Top missing
[Metrics]\r\nTop=100\r\n | D | 100 | Left missing
[Other]\r\nLeft=100\r\nTop=50\r\n | D | D | keys in another section
 | D | D | an empty file
'

while IFS='|' read -r bytes want_x want_y what; do
    bytes=$(echo "$bytes" | sed 's/ *$//')
    want_x=$(echo $want_x)
    want_y=$(echo $want_y)
    what=$(echo $what)
    [ -n "$want_x" ] || continue
    [ "$want_x" = D ] && want_x=$DEF_X
    [ "$want_y" = D ] && want_y=$DEF_Y

    new_app_dir
    write_bytes "$INI" "$bytes"
    start_app
    wait_for_window
    wait_outer_at "$WIN" "$want_x" "$want_y" "settings '$bytes' ($what)"
    close_window "$WIN"
    expect_exit_zero "closing after '$bytes'"
    [ "$(ini_lines "$INI" Left | wc -l)" = 1 ] && [ "$(ini_lines "$INI" Top | wc -l)" = 1 ] ||
        fail "after '$bytes' [Metrics] does not hold one Left and one Top: $(tr '\r\n' '~|' <"$INI")"
    got="$(ini_value "$INI" Left) $(ini_value "$INI" Top)"
    [ "$got" = "$want_x $want_y" ] ||
        fail "after '$bytes' ($what) the close saved '$got', expected '$want_x $want_y'"
    pass "'$bytes' ($what) -> $want_x,$want_y, saved back"
done <<<"$CASES"

# A fresh file is written exactly; "-" for negative numbers.
new_app_dir
start_app
wait_for_window
wait_outer_at "$WIN" "$DEF_X" "$DEF_Y" "first start"
move_outer "$WIN" -40 25
close_window "$WIN"
expect_exit_zero "after a move to -40,25"
printf '[Metrics]\r\nLeft=-40\r\nTop=25\r\n' >"$WORK/expected.ini"
cmp -s "$INI" "$WORK/expected.ini" ||
    fail "saved $(od -c "$INI"), expected $(od -c "$WORK/expected.ini")"
pass "a move to -40,25 is saved as exactly [Metrics] Left=-40 Top=25"

# The next start uses the saved position, not the centre; a second move
# closed with Alt+F4 is saved and used again.
start_app
wait_for_window
wait_outer_at "$WIN" -40 25 "second start after saving -40,25"
pass "the next start opens at the saved -40,25"
move_outer "$WIN" 123 77
activate "$WIN"
xdotool key alt+F4
expect_exit_zero "after Alt+F4"
start_app
wait_for_window
wait_outer_at "$WIN" 123 77 "start after Alt+F4 at 123,77"
close_window "$WIN"
expect_exit_zero "closing at 123,77"
printf '[Metrics]\r\nLeft=123\r\nTop=77\r\n' >"$WORK/expected.ini"
cmp -s "$INI" "$WORK/expected.ini" || fail "saved $(od -c "$INI"), expected Left=123 Top=77"
pass "Alt+F4 saves too; the next start opens at 123,77"

# Other sections, keys, comments and blank lines survive a save in place.
new_app_dir
printf '; settings of the launcher\r\n[Other]\r\nName=Value\r\n\r\n[Metrics]\r\nLeft=100\r\nTop=50\r\nExtra=keep me\r\n[Last]\r\nK=V\r\n' >"$INI"
start_app
wait_for_window
wait_outer_at "$WIN" 100 50 "file with other sections"
move_outer "$WIN" 210 120
close_window "$WIN"
expect_exit_zero "closing the file with other sections"
printf '; settings of the launcher\r\n[Other]\r\nName=Value\r\n\r\n[Metrics]\r\nLeft=210\r\nTop=120\r\nExtra=keep me\r\n[Last]\r\nK=V\r\n' >"$WORK/expected.ini"
cmp -s "$INI" "$WORK/expected.ini" ||
    fail "saved $(tr '\r\n' '~|' <"$INI"), expected $(tr '\r\n' '~|' <"$WORK/expected.ini")"
pass "other sections, keys, comments and blank lines kept; Left/Top updated in place"

# A [Metrics] section without the keys gets them; what follows it is kept.
new_app_dir
printf '[Metrics]\r\nExtra=1\r\n[Last]\r\nK=V\r\n' >"$INI"
start_app
wait_for_window
wait_outer_at "$WIN" "$DEF_X" "$DEF_Y" "section without the keys"
close_window "$WIN"
expect_exit_zero "closing the section without the keys"
for line in '[Metrics]' 'Extra=1' '[Last]' 'K=V' "Left=$DEF_X" "Top=$DEF_Y"; do
    grep -qxF "$line"$'\r' "$INI" || fail "line '$line' missing after the save: $(tr '\r\n' '~|' <"$INI")"
done
[ "$(sed -n '/^\[Last\]/,$p' "$INI" | grep -c '^Left=\|^Top=')" = 0 ] ||
    fail "Left/Top were written into [Last]: $(tr '\r\n' '~|' <"$INI")"
pass "keys added to an existing [Metrics], other keys and sections kept"

finish
