"""Processes seen through /proc: alive, children, their states."""

import os

from .waits import wait_for


def state(pid):
    """The one-letter state of process `pid`, or None when it is gone."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            text = stat.read().decode(errors="replace")
    except OSError:
        return None
    # The name in parentheses may hold blanks and parentheses itself.
    return text[text.rindex(")") + 2:].split(" ", 1)[0]


def alive(pid):
    """True while `pid` runs; a zombie counts as ended."""
    return state(pid) not in (None, "Z", "X")


def children(pid):
    """(pid, state) of each child process of `pid`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                text = stat.read().decode(errors="replace")
        except OSError:
            continue
        fields = text[text.rindex(")") + 2:].split(" ")
        if fields[1] == str(pid):
            found.append((int(entry), fields[0]))
    return found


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
