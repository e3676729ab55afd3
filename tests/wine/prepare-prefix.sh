#!/usr/bin/env bash
# Builds the Wine prefix that every program test copies: a fresh prefix in
# which .pdf files and mailto links open the recorder.
# Usage: prepare-prefix.sh PREFIX RECORDER_EXE
set -euo pipefail
mkdir -p "$(dirname "$1")"
prefix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
recorder=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

export WINEPREFIX=$prefix
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY

rm -rf "$prefix"
mkdir -p "$prefix"
# Wine's helpers inherit the first command's output: keep it off any pipe.
wineboot -i </dev/null >"$prefix.log" 2>&1

windows_path=$(printf 'Z:%s' "$recorder" | tr / '\\')
command="\"$windows_path\" \"%1\""
reg() { wine reg add "$@" /f </dev/null >>"$prefix.log" 2>&1; }
reg 'HKCR\.pdf' /ve /d DivIrozovoTestPdf
reg 'HKCR\DivIrozovoTestPdf\shell\open\command' /ve /d "$command"
reg 'HKCR\mailto' /ve /d 'URL:MailTo Protocol'
reg 'HKCR\mailto' /v 'URL Protocol' /d ''
reg 'HKCR\mailto\shell\open\command' /ve /d "$command"
wineserver -w
echo "prefix ready: $prefix"
