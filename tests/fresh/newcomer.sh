#!/usr/bin/env bash
# The newcomer's path, as CI walks it: a fresh minbase root (tests/fresh/root.sh;
# Debian 12 unless told), a clone of this repository's commit in it, and the
# README's two commands run inside it as a newcomer types them:
# scripts/launch.sh first (no display there: it must run on a virtual one and
# save its screenshot), then scripts/test.sh. Either failing fails this.
#
# Needs root (debootstrap, namespaces, chroot) and Debian's package archive.
# Usage: sudo tests/fresh/newcomer.sh [--suite SUITE] [--test-only | --launch-only] [--archive] [COMMIT]
#                                                                            (default HEAD)
#   --suite SUITE the distribution's suite (bookworm, trixie, noble...; default bookworm)
#   --test-only   test.sh alone, as the first command in the root
#   --launch-only launch.sh alone
#   --archive     the commit as a downloaded archive of it (git archive: no .git,
#                 every file with the commit's time) instead of a clone
#   KEEP_ROOT=1 keeps the root's folder for a look afterwards.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd -P)
launch=1
test=1
archive=0
suite=bookworm
while [[ ${1:-} == --* ]]; do
    case $1 in
        --suite) suite=${2:?--suite needs a suite}; shift ;;
        --test-only) launch=0 ;;
        --launch-only) test=0 ;;
        --archive) archive=1 ;;
        *) echo "newcomer.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
[[ $(id -u) -eq 0 ]] || { echo "newcomer.sh: needs root (debootstrap, chroot); run it with sudo" >&2; exit 1; }
source tests/fresh/root.sh

work=$(mktemp -d "${TMPDIR:-/var/tmp}/divirozovo-newcomer.XXXXXX")
root=$work/root
cleanup() {
    if [[ ${KEEP_ROOT:-} == 1 ]]; then
        echo "newcomer.sh: the root is kept in $root"
    else
        rm -rf --one-file-system "$work"
    fi
}
trap cleanup EXIT

step() {
    local name=$1 started=$SECONDS
    shift
    echo "=== newcomer: $name"
    if "$@"; then
        echo "=== newcomer: $name: done in $((SECONDS - started)) s"
    else
        local status=$?
        echo "=== newcomer: $name: FAILED (exit $status) after $((SECONDS - started)) s"
        return "$status"
    fi
}

# What a newcomer's shell has: a login's variables and no others from here.
# The fresh roots' cache is shared with the roots made inside (the release's
# build root and the readers' systems of tests/release/): it holds nothing of
# the project, only what Debian's and Ubuntu's archives served.
inside() {
    fresh_root_run "$root" --bind "$fresh_root_cache:$fresh_root_cache" -- /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM=dumb \
        ${CI:+CI=$CI} /bin/bash -c "cd /root/DivIrozovo && $1"
}

step "a fresh $suite minbase root" fresh_root_create "$root" "$suite"
sources=$root/root/DivIrozovo
if ((archive)); then
    mkdir -p "$sources"
    step "the commit ${commit:0:12} unpacked into it from an archive" \
        sh -c 'git archive --format=tar "$1" | tar -x -C "$2"' archive "$commit" "$sources"
else
    step "the commit ${commit:0:12} cloned into it" \
        git clone --quiet --no-hardlinks --no-checkout "$repo" "$sources"
    git -C "$sources" checkout --quiet --detach "$commit"
fi
if ((launch)); then
    step "./scripts/launch.sh" inside ./scripts/launch.sh
    [[ -s $sources/build/launcher-screenshot.png ]] ||
        { echo "newcomer.sh: launch.sh saved no screenshot" >&2; exit 1; }
fi
if ((test)); then
    step "./scripts/test.sh" inside ./scripts/test.sh
fi
