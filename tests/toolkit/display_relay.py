"""An X display number of this machine that leads to an X server reachable
only by its socket's path (a compositor's Xwayland in namespaces of its own).

The relay claims a number as an X server does, so that nothing else takes it
meanwhile: the lock file /tmp/.X<n>-lock made exclusively, then the abstract
socket and the socket file of display n, the next number when any of them is
taken. It starts at 200, far above the numbers that `Xvfb -displayfd` takes
from 0 up. Every connection made to it is passed on to the target's socket,
byte for byte, except the connection setup: there the relay presents the
target's authorization (its MIT-MAGIC-COOKIE-1), as a client of the
compositor's own session would.
"""

import errno
import os
import socket
import struct
import threading

FIRST_NUMBER = 200
LAST_NUMBER = 999
COOKIE_NAME = b"MIT-MAGIC-COOKIE-1"


def _pad(length):
    return (4 - length % 4) % 4


def read_cookie(path):
    """The MIT-MAGIC-COOKIE-1 of an Xauthority file (its first one), or None."""
    with open(path, "rb") as file:
        data = file.read()
    at = 2
    while at + 2 <= len(data):
        fields = []
        for _ in range(4):
            (length,) = struct.unpack_from(">H", data, at)
            fields.append(data[at + 2:at + 2 + length])
            at += 2 + length
        at += 2
        _address, _number, name, cookie = fields
        if name == COOKIE_NAME:
            return cookie
    return None


def _receive_exactly(connection, count):
    data = b""
    while len(data) < count:
        chunk = connection.recv(count - len(data))
        if not chunk:
            raise ConnectionError("the client left during the setup")
        data += chunk
    return data


def _setup_with_cookie(client, cookie):
    """Reads the client's connection setup and gives it back with `cookie`
    as its authorization (unchanged when there is none to give)."""
    head = _receive_exactly(client, 12)
    order = ">" if head[0:1] == b"B" else "<"
    major, minor, name_length, data_length = struct.unpack_from(order + "HHHH", head, 2)
    _receive_exactly(client, name_length + _pad(name_length) + data_length + _pad(data_length))
    name, data = (COOKIE_NAME, cookie) if cookie else (b"", b"")
    return (head[0:2] + struct.pack(order + "HHHH", major, minor, len(name), len(data)) +
            b"\0\0" + name + b"\0" * _pad(len(name)) + data + b"\0" * _pad(len(data)))


class DisplayRelay:
    """Display ":<number>" of this machine, passed on to the X server at the
    socket path `target`; `cookie()` gives the authorization to present
    (None for none), asked at each connection."""

    def __init__(self, target, cookie):
        self.target = target
        self.cookie = cookie
        self.listeners = []
        self.connections = set()
        self.guard = threading.Lock()
        self.lock = None
        self.number = self._claim()
        self.name = f":{self.number}"
        self.stopped = False
        self.threads = [threading.Thread(target=self._accept, args=(listener,), daemon=True)
                        for listener in self.listeners]
        for thread in self.threads:
            thread.start()

    def _claim(self):
        for number in range(FIRST_NUMBER, LAST_NUMBER + 1):
            lock = f"/tmp/.X{number}-lock"
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            os.write(fd, b"%10d\n" % os.getpid())
            os.close(fd)
            path = f"/tmp/.X11-unix/X{number}"
            try:
                self.listeners = [self._listen("\0" + path), self._listen(path, replace=True)]
            except OSError as failure:
                for listener in self.listeners:
                    listener.close()
                self.listeners = []
                os.unlink(lock)
                if failure.errno == errno.EADDRINUSE:
                    continue
                raise
            self.lock = lock
            self.path = path
            return number
        raise RuntimeError(f"no free X display number from {FIRST_NUMBER} to {LAST_NUMBER}")

    @staticmethod
    def _listen(address, replace=False):
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            if replace:
                # The lock is ours, so a file there is a dead server's.
                os.makedirs(os.path.dirname(address), mode=0o1777, exist_ok=True)
                if os.path.exists(address):
                    os.unlink(address)
            listener.bind(address)
            if replace:
                os.chmod(address, 0o777)
            listener.listen(64)
        except OSError:
            listener.close()
            raise
        return listener

    def _accept(self, listener):
        while not self.stopped:
            try:
                client, _ = listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(client,), daemon=True).start()

    def _serve(self, client):
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        with self.guard:
            self.connections |= {client, server}
        try:
            setup = _setup_with_cookie(client, self.cookie())
            server.connect(self.target)
            server.sendall(setup)
            answers = threading.Thread(target=self._pass_on, args=(server, client), daemon=True)
            answers.start()
            self._pass_on(client, server)
            answers.join()
        except OSError:
            pass
        finally:
            with self.guard:
                self.connections -= {client, server}
            client.close()
            server.close()

    @staticmethod
    def _pass_on(source, sink):
        """Copies until `source` ends, then ends what `sink` receives."""
        try:
            while chunk := source.recv(65536):
                sink.sendall(chunk)
            sink.shutdown(socket.SHUT_WR)
        except OSError:
            for end in (source, sink):
                try:
                    end.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

    def stop(self):
        self.stopped = True
        with self.guard:
            ends = self.listeners + list(self.connections)
        for end in ends:
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            end.close()
        if self.lock:
            for path in (self.path, self.lock):
                try:
                    os.unlink(path)
                except FileNotFoundError:
                    pass
            self.lock = None
