#!/bin/sh
# text.sh [--title] NAME
# Prints one of the main window's fixed texts by its name in
# resources/texts.tsv (text.sh Caption); with --title, as the extended
# regular expression that matches exactly that window title (for
# `xdotool search --name`). Fails, saying so, when the table has no such name.
set -eu
table="$(dirname "$0")/../resources/texts.tsv"
title=
[ "${1:-}" = --title ] && title=1 && shift
text=$(awk -F '\t' -v name="${1:?usage: text.sh [--title] NAME}" '
    !/^#/ && $1 == name { print $2; found = 1; exit }
    END { if (!found) { print "text.sh: no text " name " in " FILENAME > "/dev/stderr"; exit 1 } }
' "$table")
if [ -n "$title" ]; then
    printf '^%s$\n' "$(printf '%s' "$text" | sed 's/[][\\.*^$+?(){}|]/\\&/g')"
else
    printf '%s\n' "$text"
fi
