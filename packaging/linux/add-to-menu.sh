#!/bin/sh
# Puts the launcher of this folder into your desktop's menu: writes
# DivIrozovo.desktop into $XDG_DATA_HOME/applications (~/.local/share/applications
# when unset), starting the program from this folder, so that its buttons find
# the books beside it. Move the folder, then run this again; remove-from-menu.sh
# takes the entry out. On a medium that shows no execute bits (a USB stick, a
# Windows disk) run it as "sh add-to-menu.sh": the entry then starts the
# launcher through "sh start.sh", which needs no execute bit either.
set -eu
folder=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd -P)
[ -f "$folder/DivIrozovo" ] || { echo "add-to-menu.sh: no DivIrozovo in $folder" >&2; exit 1; }
case $folder in
*'
'*) echo "add-to-menu.sh: a desktop entry cannot name a folder whose name holds a line break" >&2; exit 1 ;;
esac
data=${XDG_DATA_HOME:-}
case $data in /*) ;; *) data=$HOME/.local/share ;; esac
menu=$data/applications
mkdir -p "$menu"

# Desktop-entry values: a string value doubles its backslashes; Exec also
# quotes its one argument ("\`$ escaped) and doubles a per cent sign.
string_value() { printf '%s' "$1" | sed 's/\\/\\\\/g'; }
exec_value() {
    quoted=$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g')
    string_value "\"$quoted\""
}
if [ -x "$folder/DivIrozovo" ]; then
    EXEC_VALUE=$(exec_value "$folder/DivIrozovo")
else
    EXEC_VALUE="sh $(exec_value "$folder/start.sh")"
fi
PATH_VALUE=$(string_value "$folder")
ICON_VALUE=$(string_value "$folder/DivIrozovo.png")
export EXEC_VALUE PATH_VALUE ICON_VALUE

entry=$menu/DivIrozovo.desktop
temporary=$entry.new.$$
trap 'rm -f "$temporary"' EXIT
awk '
    /^Exec=/ { print "Exec=" ENVIRON["EXEC_VALUE"]; print "Path=" ENVIRON["PATH_VALUE"]; next }
    /^Icon=/ { print "Icon=" ENVIRON["ICON_VALUE"]; next }
    /^Path=/ { next }
    { print }
' "$folder/DivIrozovo.desktop" >"$temporary"
mv -f "$temporary" "$entry"
echo "Added to the menu: $entry"
