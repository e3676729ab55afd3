#!/bin/sh
# Takes the launcher out of your desktop's menu: removes the DivIrozovo.desktop
# that add-to-menu.sh wrote into $XDG_DATA_HOME/applications
# (~/.local/share/applications when unset). This folder stays as it is.
set -eu
data=${XDG_DATA_HOME:-}
case $data in /*) ;; *) data=$HOME/.local/share ;; esac
entry=$data/applications/DivIrozovo.desktop
if [ -e "$entry" ]; then
    rm -f "$entry"
    echo "Removed from the menu: $entry"
else
    echo "Not in the menu: $entry does not exist"
fi
