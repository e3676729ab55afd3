#!/bin/bash
# A save that cannot be written whole, because of the file size limit
# (prlimit --fsize, with SIGXFSZ ignored by the writer so that the write fails
# with EFBIG): the store raises exactly "Unable to write to <path>", the old
# bytes stay as they were (the same file, not a copy) and no temporary file is
# left. Saves that fit under the same limit still work, up to the last byte.
. "$(dirname "$0")/common.sh" "$@"
need prlimit cmp stat

LIMIT=4096
STORE=$WORK/store
mkdir -p "$STORE"
INI=$STORE/DivIrozovo.INI
OLD='[Metrics]\r\nLeft=10\r\nTop=20\r\n'    # 28 bytes

reset_ini() { printf "$OLD" >"$INI"; cp "$INI" "$WORK/old"; }

# limited COMMAND...: runs COMMAND under the file size limit; sets RC, ERR.
limited()
{
    prlimit --fsize="$LIMIT" -- "$@" 2>"$WORK/err"
    RC=$?
    ERR=$(cat "$WORK/err")
}

# expect_refused WHAT: the last limited run failed as the store should, and
# the folder is as it was.
expect_refused()
{
    [ "$RC" -eq 3 ] || fail "$1: the writer exited $RC (3 = EIniFileException): $ERR"
    [ "$ERR" = "Unable to write to $INI" ] || fail "$1: message '$ERR', expected 'Unable to write to $INI'"
    local others
    others=$(other_files "$STORE" DivIrozovo.INI)
    [ "$others" -eq 0 ] || fail "$1: files left beside the settings file: $(ls -A "$STORE" | tr '\n' ' ')"
}

expect_unchanged()
{
    cmp -s "$INI" "$WORK/old" || fail "$1: the settings file changed: $(od -An -c "$INI" | head -n 3)"
    [ "$(stat -c %i "$INI")" = "$INODE" ] || fail "$1: the settings file was replaced by another file"
    log "ok: $1"
}

# 1. A new value far past the limit.
reset_ini
INODE=$(stat -c %i "$INI")
limited "$DRIVER" fill "$INI" Metrics Blob x 10000
expect_refused "a save of 10035 bytes under a 4096-byte limit"
expect_unchanged "a save of 10035 bytes under a 4096-byte limit leaves the old bytes, no temp file"

# 2. One byte past the limit: "Blob=" + value + CR LF after the 28 old bytes.
reset_ini
INODE=$(stat -c %i "$INI")
limited "$DRIVER" fill "$INI" Metrics Blob y $((LIMIT - 35 + 1))
expect_refused "a save of $((LIMIT + 1)) bytes"
expect_unchanged "a save one byte past the limit leaves the old bytes, no temp file"

# 3. A change of a value in place that would grow the file past the limit.
reset_ini
INODE=$(stat -c %i "$INI")
limited "$DRIVER" fill "$INI" Metrics Left 7 5000
expect_refused "a longer Left"
expect_unchanged "a longer Left past the limit leaves the old bytes, no temp file"

# 4. No file yet: a failed first save creates nothing.
rm -f "$INI"
limited "$DRIVER" fill "$INI" Metrics Left 8 5000
expect_refused "a first save past the limit"
[ ! -e "$INI" ] || fail "a failed first save created the settings file"
log "ok: a failed first save creates no file and no temp file"

# 5. Under the same limit, a save of exactly the limit works, whole.
reset_ini
limited "$DRIVER" fill "$INI" Metrics Blob z $((LIMIT - 35))
[ "$RC" -eq 0 ] || fail "a save of exactly $LIMIT bytes failed (exit $RC): $ERR"
{ printf "$OLD"; printf 'Blob='; head -c $((LIMIT - 35)) /dev/zero | tr '\0' z; printf '\r\n'; } >"$WORK/want"
cmp -s "$INI" "$WORK/want" || fail "the save of exactly $LIMIT bytes did not write the expected bytes"
[ "$(wc -c <"$INI" | tr -d ' ')" -eq "$LIMIT" ] || fail "the save of the limit is not $LIMIT bytes"
[ "$(other_files "$STORE" DivIrozovo.INI)" -eq 0 ] || fail "a good save left files: $(ls -A "$STORE")"
ini_is "$INI" 10 20 || fail "the position does not read back after a good save"
log "ok: a save of exactly the limit ($LIMIT bytes) succeeds and is complete"

# 6. A file larger than the limit cannot be rewritten at all, even for a
#    small change; it is left whole.
{ printf "$OLD"; printf '[Padding]\r\n'; head -c 6000 /dev/zero | tr '\0' p; printf '\r\n'; } >"$INI"
cp "$INI" "$WORK/old"
INODE=$(stat -c %i "$INI")
limited "$DRIVER" write "$INI" Metrics Left 11
expect_refused "a small change to a file larger than the limit"
expect_unchanged "a file larger than the limit is left whole when a change cannot be saved"

# 7. The program itself under the limit: its close cannot save the position,
#    shows the error box and ends normally, and the file is left whole.
need xdotool wmctrl xclip
new_app_dir app
{ printf "$OLD"; printf '[Padding]\r\n'; head -c 6000 /dev/zero | tr '\0' p; printf '\r\n'; } >"$INI"
cp "$INI" "$WORK/old"
INODE=$(stat -c %i "$INI")
cat >"$WORK/limited-app" <<EOF2
#!/bin/sh
exec prlimit --fsize=$LIMIT -- '$APP_DIR/DivIrozovo'
EOF2
chmod 755 "$WORK/limited-app"
APP_EXE=$WORK/limited-app
mkdir -p "$WORK/bin"
start_display
start_app APP
new_main_window "$APP"
move_outer "$WIN" 300 200
close_to_error_box "$APP" "$WIN" "$INI"
[ "$RC" -eq 0 ] || fail "the program exited with $RC at the file size limit"
cmp -s "$INI" "$WORK/old" || fail "the program's settings file changed at the file size limit"
[ "$(stat -c %i "$INI")" = "$INODE" ] || fail "the program's settings file was replaced"
[ "$(other_files "$APP_DIR" DivIrozovo.INI)" -eq 1 ] ||
    fail "files left beside the program: $(ls -A "$APP_DIR" | tr '\n' ' ')"
log "ok: the program at the file size limit shows the error, exits 0 and leaves its file whole"
