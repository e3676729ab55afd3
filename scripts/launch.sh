#!/usr/bin/env bash
# Builds the launcher and starts it beside the two sample books. Without a
# display it runs on a virtual one, saves a screenshot and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

have_display() { [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; }

groups=(build linux open)
have_display 2>/dev/null || groups+=(display)
scripts/deps.sh "${groups[@]}"

cmake --preset linux >/dev/null
cmake --build --preset linux --target DivIrozovo
program="$root/build/linux/app/DivIrozovo"

# The books are opened by bare name from the current folder.
cd "$root/samples"
if have_display; then
    exec "$program"
fi

display=":71"
Xvfb "$display" -screen 0 1024x768x24 -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY="$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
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
