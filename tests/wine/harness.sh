# Shared by the program tests: a display of the test's own with openbox, a
# copy of the prepared Wine prefix, the program in a folder of its own, and
# helpers that wait for conditions (never for fixed times) and compare.
# Sourced by program-test.sh, which sets CASE_DIR, TEMPLATE, PROGRAM, PROBE.

MAIN_CAPTION='"The Two Pindles" by Tamswick'
APP_TITLE=Divirozovo
WAIT_SECONDS=${DIVIROZOVO_WAIT_SECONDS:-60}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

note() { echo "--- $*"; }

# wait_until DESCRIPTION COMMAND...: runs COMMAND until it succeeds.
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + WAIT_SECONDS))
    until "$@"; do
        ((SECONDS < deadline)) || fail "timed out waiting for $what"
        sleep 0.1
    done
}

expect_eq() {
    [[ "$2" == "$3" ]] || fail "$1: expected [$2], got [$3]"
    echo "ok: $1"
}

# expect_file_bytes WHAT FILE PRINTF_FORMAT: the file holds exactly those bytes.
expect_file_bytes() {
    printf "$3" >"$CASE_DIR/expected.bytes"
    cmp -s "$CASE_DIR/expected.bytes" "$2" ||
        fail "$1: expected $(od -c "$CASE_DIR/expected.bytes" | head -5), got $(od -c "$2" 2>&1 | head -5)"
    echo "ok: $1"
}

cleanup() {
    local status=$?
    set +e
    [[ -n "${WINEPREFIX:-}" ]] && "${AS_USER[@]}" wineserver -k 2>/dev/null
    [[ -n "${OPENBOX_PID:-}" ]] && kill "$OPENBOX_PID" 2>/dev/null
    [[ -n "${XVFB_PID:-}" ]] && kill "$XVFB_PID" 2>/dev/null
    if ((status != 0)); then
        echo "--- logs of $CASE_DIR"
        tail -n 20 "$CASE_DIR"/*.log 2>/dev/null
    else
        # Kept for a failed case only: a copied prefix is large.
        rm -rf "$CASE_DIR/prefix"
        [[ -z "${TEMPORARY_CASE_DIR:-}" ]] || rm -rf "$TEMPORARY_CASE_DIR" "$CASE_LINK"
    fi
    exit "$status"
}

display_ready() { [[ -s "$CASE_DIR/display" ]]; }
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# A display of its own (Xvfb picks a free number), openbox on it, and a copy
# of the prepared prefix with its server kept running for the whole test.
setup_case() {
    [[ -L "$CASE_DIR" ]] && rm -rf "$(readlink "$CASE_DIR")"
    rm -rf "$CASE_DIR"
    mkdir -p "$CASE_DIR/app"
    trap cleanup EXIT
    if [[ -n "${UNPRIVILEGED:-}" && $(id -u) -eq 0 ]] &&
        ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$CASE_DIR"; then
        # The unprivileged user cannot reach the build folder: a temporary
        # folder it can reach holds the case, linked from the usual place.
        TEMPORARY_CASE_DIR=$(mktemp -d)
        chmod 755 "$TEMPORARY_CASE_DIR"
        rm -rf "$CASE_DIR"
        ln -s "$TEMPORARY_CASE_DIR" "$CASE_DIR"
        CASE_LINK=$CASE_DIR
        CASE_DIR=$TEMPORARY_CASE_DIR
        mkdir -p "$CASE_DIR/app"
    fi
    Xvfb -displayfd 3 -screen 0 "${SCREEN_SIZE:-1024x768}x24" -noreset -nolisten tcp \
        3>"$CASE_DIR/display" </dev/null >"$CASE_DIR/xvfb.log" 2>&1 &
    XVFB_PID=$!
    wait_until "Xvfb to start" display_ready
    export DISPLAY=":$(head -n 1 "$CASE_DIR/display")"
    openbox --sm-disable </dev/null >"$CASE_DIR/openbox.log" 2>&1 &
    OPENBOX_PID=$!
    wait_until "openbox to manage the screen" wm_ready

    if [[ -n "${UNPRIVILEGED:-}" && $(id -u) -eq 0 ]]; then
        # Root ignores permission bits, and Wine keeps a file's read-only
        # attribute in them: this case runs Wine as the unprivileged user.
        cp "$PROBE" "$CASE_DIR/probe.exe"
        PROBE=$CASE_DIR/probe.exe
        cp -a "$TEMPLATE" "$CASE_DIR/prefix"
        mkdir -p "$CASE_DIR/home"
        chown -R 65534:65534 "$CASE_DIR"
        AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups env -u TMPDIR HOME="$CASE_DIR/home")
    else
        # Hard links for the read-only bulk; own copies of what Wine rewrites.
        cp -al "$TEMPLATE" "$CASE_DIR/prefix"
        find "$CASE_DIR/prefix" -type f \( -name '*.reg' -o -name '*.ini' \) -print0 |
            while IFS= read -r -d '' file; do
                cp -p "$file" "$file.copy" && mv -f "$file.copy" "$file"
            done
    fi
    # Names the template's server folder; each copy gets a server of its own.
    rm -f "$CASE_DIR/prefix/wineserver"
    export WINEPREFIX="$CASE_DIR/prefix"
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export WINEDEBUG=-all
    export DIVIROZOVO_RECORDER_LOG="$(windows_path "$CASE_DIR/shell.log")"
    run_wine_server
    cp "$PROGRAM" "$CASE_DIR/app/DivIrozovo.exe"
    printf '%%PDF-1.4\n%% Zorpwell\n' >"$CASE_DIR/app/ZorpwellPindle.pdf"
    printf '%%PDF-1.4\n%% Fumbleton\n' >"$CASE_DIR/app/FumbletonPindle.pdf"
    ((${#AS_USER[@]} == 0)) || chown -R 65534:65534 "$CASE_DIR/app"
    INI="$CASE_DIR/app/DivIrozovo.INI"
    APP_WINDOWS_DIR=$(windows_path "$CASE_DIR/app")
}

# Wine as the case's user (the test's own, or the unprivileged one).
AS_USER=()
as_user() { "${AS_USER[@]}" "$@"; }

# Starts the prefix's server for the whole case, and Wine's helper processes
# with their output kept off every pipe.
run_wine_server() {
    as_user wineserver -p
    as_user wine cmd /c exit </dev/null >>"$CASE_DIR/wine-start.log" 2>&1
}

# The path as Wine's drive Z: shows it.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# start_program [WINE ARGUMENTS...]: starts the program from its folder, as
# "wine DivIrozovo.exe" or with the given arguments; PROGRAM_PID is wine's.
start_program() {
    local arguments=("$@")
    ((${#arguments[@]})) || arguments=(DivIrozovo.exe)
    (cd "$CASE_DIR/app" && exec "${AS_USER[@]}" wine "${arguments[@]}" </dev/null >>"$CASE_DIR/program.log" 2>&1) &
    PROGRAM_PID=$!
}

# Waits for the program's process to end; fails unless it exits with 0.
expect_exit_0() {
    local status=0
    wait "$PROGRAM_PID" || status=$?
    expect_eq "the program's exit code" 0 "$status"
}

# The X window (the Win32 client area) of the window with exactly CAPTION;
# with "any", also when it is not mapped (minimised). xdotool fails now and
# then while other windows come and go: it is simply asked again.
find_window() {
    local visible=(--onlyvisible)
    [[ "${2:-}" != any ]] || visible=()
    found() {
        FOUND=$(xdotool search "${visible[@]}" --name "^$1\$" 2>/dev/null | head -n 1)
        [[ -n "$FOUND" ]]
    }
    wait_until "a window named $1" found "$1"
    echo "$FOUND"
}

window_gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

probe() { as_user wine "$PROBE" "$@" </dev/null 2>/dev/null | tr -d '\r'; }

# probe_has CAPTION PATTERN: the probe's view of the window has a matching line.
probe_has() { probe window "$1" | grep -qE -- "$2"; }

focus_is() { [[ "$(probe focus "$MAIN_CAPTION")" == "$1" ]]; }

# Field NAME=... of the probe's line for the control with exactly TEXT.
control_line() {
    probe window "$1" | awk -v t="text=$2" \
        'length($0) >= length(t) && substr($0, length($0) - length(t) + 1) == t' | head -n 1
}

# click CAPTION WINDOW TEXT: clicks the middle of the control showing TEXT.
click() {
    local line at size x y w h
    line=$(control_line "$1" "$3")
    [[ -n "$line" ]] || fail "no control '$3' in '$1'"
    at=$(sed -E 's/.* at=([-0-9]+,[-0-9]+) .*/\1/' <<<"$line")
    size=$(sed -E 's/.* size=([0-9]+x[0-9]+) .*/\1/' <<<"$line")
    x=${at%,*} y=${at#*,} w=${size%x*} h=${size#*x}
    xdotool mousemove --window "$2" $((x + w / 2)) $((y + h / 2)) click 1
}

activate() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"; }

# Closes the window the way a user does (WM_DELETE_WINDOW through openbox).
close_window() { wmctrl -i -c "$1"; }

shell_lines() { cat "$CASE_DIR/shell.log" 2>/dev/null | tr -d '\r'; }
shell_has_lines() { (($(shell_lines | wc -l) >= $1)); }
