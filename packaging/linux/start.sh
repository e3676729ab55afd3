#!/bin/sh
# Starts the launcher of this folder, from this folder (its buttons open the
# books beside it). Run it as "sh start.sh": it needs no execute bit, and
# neither does the program. A USB stick or a Windows disk often shows every
# file without one; the program is then started through the system's dynamic
# loader, which needs only to read it.
set -eu
folder=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd -P)
cd "$folder"
if [ -x ./DivIrozovo ]; then
    exec ./DivIrozovo "$@"
fi
# The loader every x86_64 Linux system has, at the path the program names.
exec /lib64/ld-linux-x86-64.so.2 "$folder/DivIrozovo" "$@"
