"""The CLIPBOARD selection, read back as bytes with xclip."""

import subprocess

from .waits import NotYet, wait_for


class Clipboard:
    def __init__(self, server):
        self.server = server
        self._holders = []

    def read(self):
        """What CLIPBOARD holds now (b"" when nobody owns it)."""
        return self.server.run("xclip", "-o", "-selection", "clipboard", check=False).stdout

    def set_stale(self, text=b"stale"):
        """Fills the clipboard with a marker, so an old copy cannot pass for
        a new one. xclip serves it to every reader (a screen reader may read
        the clipboard too, and the wait below reads it) until the next copy
        takes the clipboard over, or `stop`; it stays in the foreground so
        that `stop` ends it."""
        holder = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet"],
                                  env=self.server.environment(), stdin=subprocess.PIPE,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        holder.stdin.write(text)
        holder.stdin.close()
        self._holders.append(holder)
        wait_for(lambda: self.read() == text, "the marker text on the clipboard")

    def wait_for(self, expected, what):
        """Waits for the clipboard to hold exactly `expected` (bytes)."""
        def holds():
            now = self.read()
            if now != expected:
                raise NotYet(f"it holds {now[:300]!r}... ({len(now)} bytes), expected "
                             f"{expected[:300]!r}... ({len(expected)} bytes)")
            return True
        wait_for(holds, f"the clipboard's text ({what})", poll=0.1)

    def stop(self):
        for holder in self._holders:
            if holder.poll() is None:
                holder.kill()
            holder.wait()
