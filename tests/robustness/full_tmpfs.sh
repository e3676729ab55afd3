#!/bin/bash
# A save onto a full file system (a 64 KiB tmpfs): the store raises exactly
# "Unable to write to <path>", the old bytes stay (the same file) and no
# temporary file is left. Then the program itself, run from a full tmpfs:
# closing its window shows the error, it exits 0, and its settings file is
# as it was. Mounting needs root; where mounting is refused the check reports
# itself skipped (exit 77).
. "$(dirname "$0")/common.sh" "$@"
need cmp stat mount umount xclip

STORE=$WORK/tmpfs
mkdir -p "$STORE"
if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o size=64k,mode=755 divirozovo-robust "$STORE" 2>"$WORK/mount.err"; then
    log "skipped: cannot mount a tmpfs here ($(cat "$WORK/mount.err" 2>/dev/null))"
    exit 77
fi
MOUNTED=$STORE
INI=$STORE/DivIrozovo.INI

expect_refused_unchanged()
{
    local what=$1
    [ "$RC" -eq 3 ] || fail "$what: the writer exited $RC (3 = EIniFileException): $ERR"
    [ "$ERR" = "Unable to write to $INI" ] || fail "$what: message '$ERR', expected 'Unable to write to $INI'"
    cmp -s "$INI" "$WORK/old" || fail "$what: the settings file changed"
    [ "$(stat -c %i "$INI")" = "$INODE" ] || fail "$what: the settings file was replaced by another file"
    local others
    others=$(find "$STORE" -mindepth 1 -maxdepth 1 ! -name DivIrozovo.INI ! -name filler | wc -l)
    [ "$others" -eq 0 ] || fail "$what: files left beside the settings file: $(ls -A "$STORE" | tr '\n' ' ')"
    log "ok: $what: refused, old bytes kept, no temp file"
}

run() { "$DRIVER" "$@" 2>"$WORK/err"; RC=$?; ERR=$(cat "$WORK/err"); }

keep_old() { cp "$INI" "$WORK/old"; INODE=$(stat -c %i "$INI"); }

# 1. A small file, then a new value larger than the whole file system.
printf '[Metrics]\r\nLeft=10\r\nTop=20\r\n' >"$INI"
keep_old
run fill "$INI" Metrics Blob b 100000
expect_refused_unchanged "a 100 KB save onto a 64 KiB file system"

# 2. A save that fits: the file system works.
run fill "$INI" Metrics Blob c 10000
[ "$RC" -eq 0 ] || fail "a 10 KB save onto an empty 64 KiB file system failed: $ERR"
ini_is "$INI" 10 20 || fail "the position does not read back after a good save"
[ "$(other_files "$STORE" DivIrozovo.INI)" -eq 0 ] || fail "a good save left files: $(ls -A "$STORE")"
log "ok: a 10 KB save fits and reads back"

# 3. A 40 KB file whose replacement alone would fit, but not beside the old
#    one: the old content must survive, as the new one cannot be written whole.
run fill "$INI" Metrics Blob d 40000
[ "$RC" -eq 0 ] || fail "the 40 KB save failed: $ERR"
keep_old
run fill "$INI" Metrics Blob e 40000
expect_refused_unchanged "a 40 KB change with room for only one copy"

# 4. The disk filled by another file: even a tiny change cannot be saved.
printf '[Metrics]\r\nLeft=10\r\nTop=20\r\n' >"$INI"
keep_old
head -c 1000000 /dev/zero >"$STORE/filler" 2>/dev/null
run write "$INI" Metrics Left 12345
expect_refused_unchanged "a small change on a file system filled by another file"

# 5. The program, its folder on a full file system: its close cannot save.
DISK=$WORK/disk
mkdir -p "$DISK"
# Room for the program and a little more, which a filler then takes.
size=$(($(stat -c %s "$PROGRAM") / 1024 + 512))k
mount -t tmpfs -o "size=$size,mode=755" divirozovo-robust "$DISK" || fail "cannot mount a second tmpfs"
MOUNTED="$MOUNTED $DISK"
cp "$PROGRAM" "$DISK/DivIrozovo" || fail "the program does not fit on a tmpfs of $size"
APP_EXE=$DISK/DivIrozovo
INI=$APP_EXE.INI
printf '[Metrics]\r\nLeft=10\r\nTop=20\r\n' >"$INI"
keep_old
head -c 1000000 /dev/zero >"$DISK/filler" 2>/dev/null
[ "$(df --output=avail "$DISK" | tail -n 1 | tr -d ' ')" -eq 0 ] || fail "the tmpfs is not full"
mkdir -p "$WORK/bin"
start_display
start_app APP
new_main_window "$APP"
wait_outer_at "$WIN" 10 20 "the stored position"
move_outer "$WIN" 300 200
close_to_error_box "$APP" "$WIN" "$INI"
[ "$RC" -eq 0 ] || fail "the program exited with $RC after the error box"
cmp -s "$INI" "$WORK/old" || fail "the program's settings file changed on a full disk"
[ "$(stat -c %i "$INI")" = "$INODE" ] || fail "the program's settings file was replaced"
others=$(find "$DISK" -mindepth 1 -maxdepth 1 ! -name DivIrozovo ! -name DivIrozovo.INI ! -name filler | wc -l)
[ "$others" -eq 0 ] || fail "files left beside the program's settings file: $(ls -A "$DISK" | tr '\n' ' ')"
log "ok: on a full disk the close shows 'Unable to write to ...', exits 0, and leaves the file and no temp file"
