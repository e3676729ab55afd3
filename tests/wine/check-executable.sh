#!/usr/bin/env bash
# Checks a built Windows executable from outside, without running it: its
# format, GUI subsystem, that it imports system DLLs only, and its resources
# (manifest, icon, glyph, and the two Info texts byte for byte).
# Usage: check-executable.sh EXE ARCH(i686|x86_64) RESOURCES_DIR
set -euo pipefail
exe=$1
arch=$2
resources=$3
tools=$arch-w64-mingw32
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
ok() { echo "ok: $*"; }

"$tools-objdump" -p "$exe" >"$work/headers"
case $arch in
    i686) magic='010b (PE32)' ;;
    x86_64) magic='020b (PE32+)' ;;
    *) fail "unknown architecture $arch" ;;
esac
[[ "$(sed -nE 's/^Magic[[:space:]]+([0-9a-f]+)[[:space:]]+(.*)$/\1 \2/p' "$work/headers")" == "$magic" ]] || fail "not $magic: $(grep Magic "$work/headers")"
ok "format $magic"
grep -qE '^Subsystem[[:space:]]+00000002[[:space:]]+\(Windows GUI\)' "$work/headers" ||
    fail "not a GUI program: $(grep Subsystem "$work/headers")"
ok "Windows GUI subsystem"

system_dlls=' kernel32.dll user32.dll gdi32.dll shell32.dll comctl32.dll msvcrt.dll advapi32.dll ole32.dll oleaut32.dll uxtheme.dll comdlg32.dll shlwapi.dll '
imports=$(sed -nE 's/^[[:space:]]*DLL Name: (.*)$/\1/p' "$work/headers" | tr 'A-Z' 'a-z' | tr -d '\r')
[[ -n "$imports" ]] || fail "no imports found"
for dll in $imports; do
    [[ "$system_dlls" == *" $dll "* ]] || fail "imports $dll, not a system DLL"
done
ok "imports only system DLLs:" $imports

"$tools-windres" -i "$exe" -O rc -o "$work/resources.rc"
rc=$work/resources.rc
grep -qE '^1 24 /\* RT_MANIFEST \*/' "$rc" || fail "no manifest resource"
grep -qF 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' "$rc" ||
    fail "the manifest does not ask for common controls 6"
grep -qF '>true</dpiAware>' "$rc" || fail "the manifest does not declare DPI awareness"
ok "manifest: common controls 6, DPI aware"
grep -qF 'Name: "MAINICON"' "$rc" || fail "no MAINICON icon"
grep -qE '^"INFOGLYPH" 2 /\* RT_BITMAP \*/' "$rc" || fail "no INFOGLYPH bitmap"
ok "icon MAINICON and bitmap INFOGLYPH"

# A decompiled string-table entry ("  101, "...""), as the bytes it stands for.
string_resource() {
    local line
    line=$(grep -E "^  $1, \"" "$rc") || fail "no string $1 in the string table"
    line=${line#*, \"}
    line=${line%\"}
    line=${line//\"\"/\"}
    # Octal escapes as printf %b takes them (\0ooo).
    line=$(sed -E 's/\\([0-7]{3})/\\0\1/g' <<<"$line")
    printf '%b' "$line"
}
check_string() {
    local id=$1 file=$2 length=$3
    string_resource "$id" >"$work/string$id"
    cmp -s "$work/string$id" "$resources/$file" || fail "string $id differs from $file"
    [[ $(wc -c <"$work/string$id") -eq $length ]] || fail "string $id is not $length characters"
    ok "string $id: $file, $length characters"
}
check_string 101 SeriesText.txt 597
check_string 102 ReadingTipsText.txt 721
echo "passed: $exe"
