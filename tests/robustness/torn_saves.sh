#!/bin/bash
# Saves that cannot tear: a writer saves the position over and over (Left then
# Top, alternating 1/1 and 2/2) into a large settings file and is killed with
# SIGKILL at random moments. After every kill the file must be, byte for byte,
# the complete result of one of the saves (never a part of one), read back as
# that position, and at most the one temporary file being written at the kill
# may lie beside it.
. "$(dirname "$0")/common.sh" "$@"
need cmp od

KILLS=${KILLS:-300}
STORE=$WORK/store
mkdir -p "$STORE"
INI=$STORE/DivIrozovo.INI

# The file the writer starts from: the position first, then a large section
# (about 1.5 MB) so that each save takes a while and kills land inside saves.
{
    printf '[Metrics]\r\nLeft=1\r\nTop=1\r\n[Padding]\r\n'
    awk 'BEGIN { for (i = 0; i < 20000; i++)
        printf "Line%05d=the quick brown fox jumps over the lazy dog %05d\r\n", i, i }'
} >"$WORK/state-1-1"
# The other three files a save can leave: each value is replaced in place and
# every other byte stays as it was.
sed 's/^Left=1\r$/Left=2\r/' "$WORK/state-1-1" >"$WORK/state-2-1"
sed 's/^Top=1\r$/Top=2\r/' "$WORK/state-2-1" >"$WORK/state-2-2"
sed 's/^Left=2\r$/Left=1\r/' "$WORK/state-2-2" >"$WORK/state-1-2"
for s in 2-1 2-2 1-2; do
    cmp -s "$WORK/state-1-1" "$WORK/state-$s" && fail "could not build the state $s"
done
cp "$WORK/state-1-1" "$INI"
log "settings file of $(wc -c <"$INI" | tr -d ' ') bytes, $KILLS kills"

# state_of FILE: the name of the state FILE is byte for byte, or nothing.
state_of()
{
    local s
    for s in 1-1 2-1 2-2 1-2; do
        cmp -s "$1" "$WORK/state-$s" && { echo "$s"; return 0; }
    done
    return 1
}

marker_there() { [ -e "$WORK/ready" ]; }

leftovers=0
changed=0
previous=1-1
declare -A seen=()
for ((i = 1; i <= KILLS; i++)); do
    rm -f "$WORK/ready"
    "$DRIVER" alternate "$INI" "$WORK/ready" 2>"$WORK/writer.err" &
    writer=$!
    remember "$writer"
    wait_until "the writer to start (kill $i)" marker_there
    sleep "$(printf '0.%03d' $((RANDOM % 60)))"
    kill -KILL "$writer" 2>/dev/null
    wait "$writer" 2>/dev/null
    rc=$?
    [ "$rc" -eq 137 ] || fail "kill $i: the writer ended by itself (exit $rc): $(cat "$WORK/writer.err")"

    [ -f "$INI" ] || fail "kill $i: the settings file is gone ($(ls -A "$STORE" | tr '\n' ' '))"
    state=$(state_of "$INI") ||
        fail "kill $i: the settings file ($(wc -c <"$INI" | tr -d ' ') bytes) is not the complete" \
            "result of any save; it starts: $(head -c 60 "$INI" | od -An -c | tr -s ' \n' ' ')"
    want=${state/-/ }
    got=$("$DRIVER" position "$INI") || fail "kill $i: the store cannot read the position back"
    [ "$got" = "$want" ] || fail "kill $i: the store reads '$got' from a file holding $want"
    seen[$state]=1
    [ "$state" = "$previous" ] || changed=$((changed + 1))
    previous=$state

    others=$(other_files "$STORE" DivIrozovo.INI)
    if [ "$others" -gt 1 ]; then
        fail "kill $i: $others files lie beside the settings file: $(ls -A "$STORE" | tr '\n' ' ')"
    fi
    if [ "$others" -eq 1 ]; then
        leftovers=$((leftovers + 1))
        find "$STORE" -mindepth 1 -maxdepth 1 ! -name DivIrozovo.INI -exec rm -f {} +
    fi
done

log "ok: after each of $KILLS kills the file was one complete save and read back as such"
log "states seen: ${!seen[*]}; the file changed between kills $changed times"
log "a temporary file was left by $leftovers of the kills (cleanup cannot run on SIGKILL; removed each time)"
