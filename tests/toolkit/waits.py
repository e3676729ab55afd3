"""Waiting on conditions.

Every wait of the tests goes through `wait_for`: it polls a condition until it
holds, with one generous bound, and fails naming what did not happen. Nothing
sleeps for a fixed time and then asserts; the machines running the tests are
shared and slow at times, so the bound is far above what a wait normally takes.
"""

import os
import time

# Seconds for any single wait (DIVIROZOVO_WAIT_LIMIT overrides).
WAIT_LIMIT = float(os.environ.get("DIVIROZOVO_WAIT_LIMIT", "60"))

_POLL = 0.02


class WaitTimeout(AssertionError):
    """A condition did not come true within the bound."""


def wait_for(condition, what, timeout=None, poll=_POLL, explain=None):
    """Polls `condition()` until it returns something true and returns that.

    `what` names the awaited state for the failure message; `explain()`, when
    given, describes what holds instead (called only on a timeout). A
    condition may raise `NotYet(reason)` to say why it does not hold yet.
    """
    limit = WAIT_LIMIT if timeout is None else timeout
    deadline = time.monotonic() + limit
    reason = None
    while True:
        try:
            value = condition()
        except NotYet as not_yet:
            value, reason = None, str(not_yet)
        if value:
            return value
        if time.monotonic() >= deadline:
            details = explain() if explain else reason
            message = f"timed out after {limit:g}s waiting for {what}"
            raise WaitTimeout(f"{message}: {details}" if details else message)
        time.sleep(poll)


def holds_within(condition, timeout, poll=_POLL):
    """True once `condition()` holds, False when `timeout` seconds pass first.

    For the few places that act again when a request was not honoured (a move
    undone by the window manager, a focus request lost), not for assertions.
    """
    deadline = time.monotonic() + timeout
    while True:
        try:
            if condition():
                return True
        except NotYet:
            pass
        if time.monotonic() >= deadline:
            return False
        time.sleep(poll)


class NotYet(Exception):
    """Raised by a condition to say why it does not hold yet."""
