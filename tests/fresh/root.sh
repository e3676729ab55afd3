# A fresh Debian root, as a newcomer's machine starts: debootstrap's minbase
# variant (no X, no compiler, no git), from the Debian archive that this
# machine's apt uses. Sourced by the scripts that run something on such a
# machine (tests/fresh/newcomer.sh, tests/release/fresh-machine.sh); they run
# as root.
#
#   fresh_root_create DIR [SUITE]   a new minbase root in DIR (default suite bookworm)
#   fresh_root_run DIR [--bind SRC:DST]... -- COMMAND...
#                                   COMMAND inside DIR as root, in a mount and PID
#                                   namespace of its own: /proc, /sys and /dev are
#                                   there, and when COMMAND ends every process it
#                                   left ends and every mount goes with it
#
# The minbase holds nothing of the project, so it is kept between runs
# (FRESH_ROOT_CACHE, default /var/cache/divirozovo-fresh), as are the .deb files
# apt downloads into the roots; each root is unpacked anew and installs
# everything itself. Each root has an archive folder of its own, filled with
# links to the cached files and linked back after each run, so that roots
# installing at the same time never contend for one apt lock.

fresh_root_cache=${FRESH_ROOT_CACHE:-/var/cache/divirozovo-fresh}

# The first Debian archive in this machine's apt sources (deb822 or one-line).
fresh_root_mirror() {
    local uri
    uri=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -v -- '-security' | head -n 1)
    [[ -n $uri ]] || uri=$(sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*\).*/\2/p' \
        /etc/apt/sources.list 2>/dev/null | grep -v -- '-security' | head -n 1)
    echo "${uri:-http://deb.debian.org/debian}"
}

fresh_root_create() {
    local dir=$1 suite=${2:-bookworm}
    local mirror tarball
    mirror=$(fresh_root_mirror)
    tarball=$fresh_root_cache/minbase-$suite-$(echo "$mirror" | md5sum | cut -c1-8).tar
    mkdir -p "$fresh_root_cache/archives/partial" "$dir"
    if [[ ! -s $tarball ]]; then
        command -v debootstrap >/dev/null || scripts/deps.sh fresh
        local building=$fresh_root_cache/building.$$
        rm -rf "$building"
        echo "fresh root: debootstrap --variant=minbase $suite from $mirror"
        debootstrap --variant=minbase "$suite" "$building" "$mirror" >"$fresh_root_cache/debootstrap.log" 2>&1 ||
            { tail -n 20 "$fresh_root_cache/debootstrap.log" >&2; rm -rf "$building"; return 1; }
        # The suites beside the release that this machine's apt uses too
        # (updates, security), so the root installs the same versions: the
        # Debian entries of this machine's deb822 sources for the same suite,
        # and no other archive (whose key the root would not have).
        local debian_sources=$building/etc/apt/sources.list.d/debian.sources
        awk -v RS= -v ORS='\n\n' '/debian-archive-keyring/' /etc/apt/sources.list.d/*.sources \
            >"$debian_sources" 2>/dev/null || true
        if grep -Eq "^Suites:.*[[:space:]]$suite([[:space:]]|$)" "$debian_sources"; then
            : >"$building/etc/apt/sources.list"
        else
            rm -f "$debian_sources"
        fi
        rm -f "$building"/var/cache/apt/archives/*.deb
        tar --create --file="$tarball.new" --directory="$building" --numeric-owner . &&
            mv "$tarball.new" "$tarball"
        rm -rf "$building"
    fi
    tar --extract --file="$tarball" --directory="$dir" --numeric-owner
    fresh_root_share_debs "$fresh_root_cache/archives" "$dir/var/cache/apt/archives"
    cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
}

# Links each .deb of FROM missing from TO (a copy, renamed into place whole,
# where the two are on different file systems).
fresh_root_share_debs() {
    local from=$1 to=$2 deb name
    mkdir -p "$to/partial"
    for deb in "$from"/*.deb; do
        name=${deb##*/}
        [[ -e $deb && ! -e $to/$name ]] || continue
        ln "$deb" "$to/$name" 2>/dev/null || [[ -e $to/$name ]] ||
            { cp "$deb" "$to/partial/$name.$$" && mv "$to/partial/$name.$$" "$to/$name"; }
    done
}

fresh_root_run() {
    local dir=$1
    shift
    local binds=()
    while [[ $# -gt 0 && $1 != -- ]]; do
        case $1 in
            --bind) binds+=("$2"); shift 2 ;;
            *) echo "fresh_root_run: unknown option $1" >&2; return 2 ;;
        esac
    done
    shift
    local script='set -e
        dir=$1; shift
        mount --make-rprivate /
        # The root a mount of its own, as on a machine: tools inside that
        # change the propagation of / (unshare --mount) need it.
        mount --bind "$dir" "$dir"
        mount -t proc proc "$dir/proc"
        mount --rbind /sys "$dir/sys"
        mount --rbind /dev "$dir/dev"
        while [[ $1 != -- ]]; do
            mkdir -p "$dir/${1#*:}"
            mount --bind "${1%%:*}" "$dir/${1#*:}"
            shift
        done
        shift
        # Not exec: this shell stays the first process of the namespace and
        # reaps the orphans that programs under test leave.
        chroot "$dir" "$@" &
        wait $!'
    local status=0
    unshare --mount --pid --fork --kill-child -- bash -c "$script" fresh-root "$dir" \
        "${binds[@]}" -- "$@" || status=$?
    fresh_root_share_debs "$dir/var/cache/apt/archives" "$fresh_root_cache/archives"
    return "$status"
}
