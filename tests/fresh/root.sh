# A fresh root, as a newcomer's machine starts: debootstrap's minbase variant
# (no X, no compiler, no git) of a Debian or Ubuntu suite, from the Debian
# archive that this machine's apt uses (which serves Ubuntu too, under
# /ubuntu). Sourced by the scripts that run something on such a machine
# (tests/fresh/newcomer.sh, tests/release/fresh-machine.sh); they run as root.
#
#   fresh_root_create DIR [SUITE]   a new minbase root in DIR (default suite bookworm;
#                                   Debian: bullseye bookworm trixie, Ubuntu: focal
#                                   jammy noble), with that distribution's own apt
#                                   sources on that archive
#   fresh_root_run DIR [--bind SRC:DST]... -- COMMAND...
#                                   COMMAND inside DIR as root, in a mount and PID
#                                   namespace of its own: /proc, /sys and /dev are
#                                   there, and when COMMAND ends every process it
#                                   left ends and every mount goes with it
#
# The minbase holds nothing of the project, so it is kept between runs
# (FRESH_ROOT_CACHE, default /var/cache/divirozovo-fresh), as are the .deb files
# apt downloads into the roots (one folder per distribution and suite, since
# Debian and Ubuntu name different files alike); each root is unpacked anew
# and installs everything itself. Each root has an archive folder of its own,
# filled with links to the cached files and linked back after each run, so
# that roots installing at the same time never contend for one apt lock.

fresh_root_cache=${FRESH_ROOT_CACHE:-/var/cache/divirozovo-fresh}

# The first Debian archive in this machine's apt sources (deb822 or one-line).
fresh_root_mirror() {
    local uri
    uri=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -v -- '-security' | head -n 1)
    [[ -n $uri ]] || uri=$(sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*\).*/\2/p' \
        /etc/apt/sources.list 2>/dev/null | grep -v -- '-security' | head -n 1)
    uri=${uri:-http://deb.debian.org/debian}
    echo "${uri%/}"
}

fresh_root_distribution() {
    case $1 in
        focal | jammy | noble) echo ubuntu ;;
        *) echo debian ;;
    esac
}

# The archive a suite's root installs from: Ubuntu's beside Debian's, on the
# same host (FRESH_ROOT_UBUNTU_MIRROR where this machine's archive has none).
fresh_root_suite_mirror() {
    local mirror
    mirror=$(fresh_root_mirror)
    if [[ $(fresh_root_distribution "$1") == ubuntu ]]; then
        echo "${FRESH_ROOT_UBUNTU_MIRROR:-${mirror%/debian}/ubuntu}"
    else
        echo "$mirror"
    fi
}

# Ubuntu's archive key, from the ubuntu-keyring package (scripts/deps.sh fresh).
# A Debian release whose own archive lacks that package has it in its
# backports: apt fetches it from there (checked with Debian's key) into the
# cache, and the machine's own apt setup stays as it is.
fresh_root_ubuntu_keyring() {
    local installed=/usr/share/keyrings/ubuntu-archive-keyring.gpg
    local cached=$fresh_root_cache/ubuntu-archive-keyring.gpg
    [[ -s $installed ]] || scripts/deps.sh fresh >&2 || true
    if [[ -s $installed ]]; then
        echo "$installed"
        return
    fi
    if [[ ! -s $cached ]]; then
        local codename work
        codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
        [[ -n $codename ]] || { echo "fresh root: no ubuntu-keyring, and no release name to look in its backports" >&2; return 1; }
        work=$(mktemp -d)
        mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/sources.list.d"
        printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: %s\n' \
            "$(fresh_root_mirror)" "$codename" /usr/share/keyrings/debian-archive-keyring.gpg \
            >"$work/sources.list.d/backports.sources"
        local apt=(-q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/sources.list.d"
            -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o APT::Sandbox::User=root)
        echo "fresh root: ubuntu-keyring from $codename-backports" >&2
        if apt-get "${apt[@]}" update >&2 &&
            (cd "$work" && apt-get "${apt[@]}" download ubuntu-keyring >&2) &&
            dpkg-deb -x "$work"/ubuntu-keyring_*.deb "$work/unpacked" &&
            [[ -s $work/unpacked$installed ]]; then
            cp "$work/unpacked$installed" "$cached.new" && mv "$cached.new" "$cached"
        fi
        rm -rf "$work"
        [[ -s $cached ]] || { echo "fresh root: Ubuntu's archive key could not be had (package ubuntu-keyring)" >&2; return 1; }
    fi
    echo "$cached"
}

# The apt sources a distribution's own installer writes for a suite, on the
# given archive: the release, its updates and its security updates (Debian's
# security archive beside its main one; Ubuntu's in the same archive).
fresh_root_sources() {
    local suite=$1 mirror=$2
    if [[ $(fresh_root_distribution "$suite") == ubuntu ]]; then
        printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates %s-security\nComponents: main universe\nSigned-By: %s\n' \
            "$mirror" "$suite" "$suite" "$suite" /usr/share/keyrings/ubuntu-archive-keyring.gpg
    else
        local security
        security=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*-security\).*/\1/p' \
            /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
        security=${security:-${mirror%/debian}/debian-security}
        printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: %s\n\n' \
            "$mirror" "$suite" "$suite" /usr/share/keyrings/debian-archive-keyring.gpg
        printf 'Types: deb\nURIs: %s\nSuites: %s-security\nComponents: main\nSigned-By: %s\n' \
            "${security%/}" "$suite" /usr/share/keyrings/debian-archive-keyring.gpg
    fi
}

# The apt sources of a root of SUITE on MIRROR: the release and the suites
# beside it (updates, security), so the root installs what a machine of that
# distribution installs. For this machine's own suite, the Debian entries of
# its deb822 sources, so the root installs the same versions as the machine;
# no entry of another archive (whose key the root would not have).
fresh_root_apt_sources() {
    local suite=$1 mirror=$2 own
    if [[ $(fresh_root_distribution "$suite") == debian ]]; then
        own=$(awk -v RS= -v ORS='\n\n' '/debian-archive-keyring/' /etc/apt/sources.list.d/*.sources 2>/dev/null)
        if grep -Eq "^Suites:.*[[:space:]]$suite([[:space:]]|$)" <<<"$own"; then
            printf '%s\n' "$own"
            return
        fi
    fi
    fresh_root_sources "$suite" "$mirror"
}

fresh_root_create() {
    local dir=$1 suite=${2:-bookworm}
    local distribution mirror sources tarball
    distribution=$(fresh_root_distribution "$suite")
    mirror=$(fresh_root_suite_mirror "$suite")
    sources=$(fresh_root_apt_sources "$suite" "$mirror")
    # Named by what it holds: a change of the archive or of the sources
    # makes a new one.
    tarball=$fresh_root_cache/minbase-$suite-$(printf '%s\n%s' "$mirror" "$sources" | md5sum | cut -c1-8).tar
    mkdir -p "$fresh_root_cache" "$dir"
    if [[ ! -s $tarball ]]; then
        command -v debootstrap >/dev/null || scripts/deps.sh fresh
        local bootstrap=(--variant=minbase)
        if [[ $distribution == ubuntu ]]; then
            local keyring
            keyring=$(fresh_root_ubuntu_keyring) || return 1
            bootstrap+=(--keyring="$keyring" --components=main,universe)
        fi
        # An older debootstrap may not know a newer suite by name; each
        # distribution's suites since long bootstrap alike.
        local script=/usr/share/debootstrap/scripts/$suite
        [[ -e $script ]] || script=/usr/share/debootstrap/scripts/$([[ $distribution == ubuntu ]] && echo gutsy || echo sid)
        local building=$fresh_root_cache/building.$$ log=$fresh_root_cache/debootstrap-$suite.log
        rm -rf "$building"
        echo "fresh root: debootstrap ${bootstrap[*]} $suite from $mirror"
        debootstrap "${bootstrap[@]}" "$suite" "$building" "$mirror" "$script" >"$log" 2>&1 ||
            { tail -n 20 "$log" >&2; rm -rf "$building"; return 1; }
        rm -f "$building/etc/apt/sources.list.d/"*.sources
        printf '%s\n' "$sources" >"$building/etc/apt/sources.list.d/$distribution.sources"
        : >"$building/etc/apt/sources.list"
        rm -f "$building"/var/cache/apt/archives/*.deb
        tar --create --file="$tarball.new.$$" --directory="$building" --numeric-owner . &&
            mv "$tarball.new.$$" "$tarball"
        rm -rf "$building"
    fi
    tar --extract --file="$tarball" --directory="$dir" --numeric-owner
    fresh_root_share_debs "$(fresh_root_archives "$dir")" "$dir/var/cache/apt/archives"
    cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
}

# The shared folder of the .deb files of the root in DIR: its own
# distribution and suite name it.
fresh_root_archives() {
    echo "$fresh_root_cache/archives-$(. "$1/etc/os-release" && echo "$ID-$VERSION_CODENAME")"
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
    local archives
    archives=$(fresh_root_archives "$dir")
    mkdir -p "$archives"
    fresh_root_share_debs "$dir/var/cache/apt/archives" "$archives"
    return "$status"
}
