#!/usr/bin/env bash
# Prints the time the sources are from, in seconds since 1970, for a
# reproducible release: the last commit's time in a git checkout; in a tree
# without git (a downloaded archive of the repository, whose files all carry
# the commit's time), the newest modification time of its files, leaving out
# what builds write (build/, dist/).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -e .git ]] && command -v git >/dev/null && time=$(git log -1 --format=%ct 2>/dev/null) && [[ -n $time ]]; then
    echo "$time"
    exit 0
fi
find . \( -path ./build -o -path ./dist -o -path ./.git \) -prune -o -type f -printf '%T@\n' |
    sort -n | tail -n 1 | cut -d. -f1 | grep . ||
    { echo "source-time.sh: no source files here" >&2; exit 1; }
