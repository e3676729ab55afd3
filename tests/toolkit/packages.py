"""Why a test's tool is missing: a package not installed, or one that
scripts/deps.sh left out because this system's package archive has none of
that name (another distribution, another release)."""

import subprocess

from .waits import WAIT_LIMIT


def in_archive(package):
    """Whether apt can install `package` here."""
    try:
        policy = subprocess.run(["apt-cache", "policy", package], capture_output=True, text=True,
                                timeout=WAIT_LIMIT).stdout
    except (OSError, subprocess.TimeoutExpired):
        return True
    return "Candidate:" in policy and "Candidate: (none)" not in policy


def missing(package, group):
    """The reason to give for skipping without `package`, which
    scripts/deps.sh `group` installs where the archive has it."""
    if in_archive(package):
        return f"{package} is not installed (scripts/deps.sh {group})"
    return (f"{package} is not in this system's package archive "
            f"(scripts/deps.sh {group} left it out)")
