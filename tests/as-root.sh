#!/bin/sh
# as-root.sh [--mount] command...
# Runs a command with root's powers over files of several users and, with
# --mount, over mounts of its own. Root runs it as it is. An ordinary user
# runs it as root of a new user namespace, in which the user is root (uid 0)
# and the user's subordinate ids (/etc/subuid, /etc/subgid, mapped by
# uidmap's newuidmap) are the users 1 to 65535, nobody (65534) among them:
# files the command gives to those users belong to subordinate ids outside.
# With --mount the user's command also has a mount namespace of its own,
# whose mounts end with it. Where no such namespace can be made, the script
# says why on stderr and exits 77, the tests' code for "skipped".
set -u
mount=
[ "${1:-}" = --mount ] && mount=--mount && shift
[ "$(id -u)" -eq 0 ] && exec "$@"
words="$*"

# The start of the user's first subordinate block of 65535 ids or more in $1.
first_block() {
    awk -F: -v name="$(id -un)" -v uid="$(id -u)" \
        '($1 == name || $1 == uid) && $3 >= 65535 { print $2; exit }' "$1" 2>/dev/null
}
refuse() {
    why="$(id -un) cannot be root of a user namespace of several users here: $*"
    echo "$why" >&2
    # A test module run through this script is listed as skipped by its name
    # (scripts/test.sh, tests/conftest.py).
    for word in $words; do
        case $word in *_test.py) [ -n "${DIVIROZOVO_SKIP_LOG:-}" ] &&
            echo "$word: $why" >>"$DIVIROZOVO_SKIP_LOG" ;; esac
    done
    exit 77
}
command -v newuidmap >/dev/null && command -v newgidmap >/dev/null ||
    refuse "newuidmap is not installed (scripts/deps.sh store: uidmap)"
users=$(first_block /etc/subuid)
groups=$(first_block /etc/subgid)
[ -n "$users" ] && [ -n "$groups" ] ||
    refuse "no block of 65535 subordinate ids in /etc/subuid and /etc/subgid"
# Root's tools (mkfs, losetup) live in the sbin folders, which an ordinary
# user's PATH may leave out.
PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin
export PATH
in_namespace() {
    unshare $mount --map-user=0 --map-group=0 --map-users="$users,1,65535" \
        --map-groups="$groups,1,65535" "$@"
}
why=$(in_namespace true 2>&1) || refuse "${why:-unshare failed}"
in_namespace "$@"
