#!/usr/bin/env bash
# Builds the launcher and starts it beside the two sample books. Without a
# display it runs on a virtual one, saves a screenshot and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

have_display() { [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; }

# What building and running the launcher needs, and no test tool; atk: the
# module that lets screen readers read the window.
groups=(build linux atk open)
[[ -n ${DISPLAY:-} ]] && groups+=(probe)
scripts/deps.sh "${groups[@]}"
have_display || scripts/deps.sh screen

# The launcher preset builds the program without its tests.
cmake --preset launcher >/dev/null
cmake --build --preset launcher
program="$root/build/launcher/app/DivIrozovo"

# The books are opened by bare name from the current folder.
cd "$root/samples"
if have_display; then
    exec "$program"
fi

fail() {
    echo "launch.sh: $*" >&2
    exit 1
}
# The window is found by its title, the caption of resources/texts.tsv.
caption=$("$root/scripts/text.sh" Caption)
title=$("$root/scripts/text.sh" --title Caption)

# Xvfb picks a free display number and writes it to the descriptor given.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$number_file"' EXIT
for _ in $(seq 300); do [[ -s "$number_file" ]] && break; sleep 0.1; done
[[ -s "$number_file" ]] || fail "Xvfb gave no display number within 30 s"
export DISPLAY=":$(head -n 1 "$number_file")"
openbox >/dev/null 2>&1 &
"$program" &
launcher=$!
window=$(timeout 120 xdotool search --sync --onlyvisible --limit 1 --name "$title") ||
    fail "no window titled $caption appeared within 120 s on the virtual display" \
        "$(kill -0 "$launcher" 2>/dev/null && echo "(the launcher runs)" || echo "(the launcher ended)")"
# Give the first painting a moment before taking the picture.
sleep 1
screenshot="$root/build/launcher-screenshot.png"
import -window root "$screenshot"
wmctrl -i -c "$window"
for _ in $(seq 300); do kill -0 "$launcher" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$launcher" 2>/dev/null; then
    kill "$launcher"
    fail "the launcher did not end within 30 s of its window being closed"
fi
wait "$launcher"
echo "No display here: the launcher ran on a virtual one. Screenshot: build/launcher-screenshot.png"
