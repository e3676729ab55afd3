"""Processes seen through /proc: alive, children, process groups, their
states; and the namespaces an ordinary user may make for them."""

import functools
import os
import signal
import subprocess

from .waits import WAIT_LIMIT, wait_for


def _fields(pid):
    """The fields of /proc/`pid`/stat after the name, the state first; None
    when the process is gone."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            text = stat.read().decode(errors="replace")
    except OSError:
        return None
    # The name in parentheses may hold blanks and parentheses itself.
    return text[text.rindex(")") + 2:].split(" ")


def _all():
    """(pid, fields) of every process there is."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            fields = _fields(entry)
            if fields is not None:
                yield int(entry), fields


def state(pid):
    """The one-letter state of process `pid`, or None when it is gone."""
    fields = _fields(pid)
    return None if fields is None else fields[0]


def alive(pid):
    """True while `pid` runs; a zombie counts as ended."""
    return state(pid) not in (None, "Z", "X")


def children(pid):
    """(pid, state) of each child process of `pid`."""
    return [(child, fields[0]) for child, fields in _all() if fields[1] == str(pid)]


def group_members(pgid):
    """The processes of process group `pgid` that still run."""
    return [member for member, fields in _all()
            if fields[0] not in ("Z", "X") and fields[2] == str(pgid)]


def zombie_children(pid):
    return [child for child, st in children(pid) if st == "Z"]


def live_children(pid):
    return [child for child, st in children(pid) if st != "Z"]


def open_fds(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as name:
            return name.read().strip()
    except OSError:
        return None


def wait_gone(process, what="the process to end", timeout=None):
    """Waits for a `subprocess.Popen` to end and reaps it; returns its exit code."""
    wait_for(lambda: process.poll() is not None, what, timeout=timeout)
    return process.returncode


def end_group(process):
    """Ends the process group that `process` (a Popen) leads: SIGTERM, and
    SIGKILL when its leader has not ended within the wait limit."""
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        process.wait(timeout=WAIT_LIMIT)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


class NamespacesRefused(RuntimeError):
    """This kernel lets no ordinary user make a user namespace, which every
    other namespace of an ordinary user's needs."""


@functools.lru_cache(maxsize=None)
def _user_namespace_refusal():
    """Why `unshare --user` fails for this user, None when it works."""
    try:
        probe = subprocess.run(["unshare", "--user", "--map-root-user", "true"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, timeout=WAIT_LIMIT)
    except (OSError, subprocess.TimeoutExpired) as failure:
        return str(failure)
    return probe.stderr.decode(errors="replace").strip() or None if probe.returncode else None


def user_namespace(as_root=True):
    """What `unshare` is given besides the namespaces it makes: nothing for
    root; for an ordinary user, a user namespace of the command's own, in
    which it is root (`as_root`: it may mount) or keeps its own uid (the
    command's clients and servers outside, a D-Bus bus, an X server, still
    know it by that uid). Raises NamespacesRefused, saying why, where the
    kernel allows no such namespace."""
    if os.geteuid() == 0:
        return ()
    refusal = _user_namespace_refusal()
    if refusal:
        raise NamespacesRefused(f"an ordinary user cannot make namespaces here ({refusal})")
    return ("--user", "--map-root-user" if as_root else "--map-current-user")
