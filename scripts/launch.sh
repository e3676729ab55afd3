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

# Xvfb picks a free display number and writes it to the descriptor given.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$number_file"' EXIT
for _ in $(seq 100); do [[ -s "$number_file" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$number_file")"
openbox >/dev/null 2>&1 &
"$program" &
launcher=$!
window=$(xdotool search --sync --limit 1 --name '"The Two Pindles" by Tamswick')
# Give the first painting a moment before taking the picture.
sleep 1
screenshot="$root/build/launcher-screenshot.png"
import -window root "$screenshot"
wmctrl -i -c "$window"
wait "$launcher"
echo "No display here: the launcher ran on a virtual one. Screenshot: build/launcher-screenshot.png"
