"""Windows of an X server read through python-xlib: names, geometry, frame
extents, focus, and the requests a user makes through the window manager.

Geometry follows the program's own terms: the client area is the window the
program draws in, in root coordinates; the outer frame adds the window
manager's `_NET_FRAME_EXTENTS` (less a shadow counted in), or, from a manager
that publishes none, the frame it drew, measured from the window tree (all 0
without a window manager). Moves and
resizes go through xdotool, whose `windowmove` places the client area.
"""

import itertools
from collections import namedtuple

from Xlib import X, Xatom, error
from Xlib.display import Display
from Xlib.protocol import event

from .waits import NotYet, holds_within, wait_for

Rect = namedtuple("Rect", "x y width height")
Extents = namedtuple("Extents", "left right top bottom")

NO_EXTENTS = Extents(0, 0, 0, 0)
_GONE = (error.BadWindow, error.BadDrawable, error.BadMatch, error.BadValue)
_PING_NUMBERS = itertools.count(1)


class Window:
    """One X window of `server` (a `toolkit.xserver.XServer`)."""

    def __init__(self, server, wid):
        self.server = server
        self.id = wid
        self.x = server.display.create_resource_object("window", wid)

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    def __repr__(self):
        return f"Window(0x{self.id:x} {self.name()!r})"

    # --- properties ---------------------------------------------------------

    def property(self, name, kind=X.AnyPropertyType):
        try:
            value = self.x.get_full_property(self.server.atom(name), kind)
        except _GONE:
            return None
        return None if value is None else value.value

    def name(self):
        """The title: `_NET_WM_NAME` (UTF-8), else `WM_NAME`."""
        value = self.property("_NET_WM_NAME", self.server.atom("UTF8_STRING"))
        if value is None:
            value = self.property("WM_NAME", Xatom.STRING)
        if value is None:
            return None
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)

    def strings(self, name):
        """A text property's strings (WM_CLASS holds two), [] when unset."""
        value = self.property(name)
        if value is None:
            return []
        text = value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
        return text.rstrip("\0").split("\0")

    def atoms(self, name):
        """An atom-list property's atom names (_NET_WM_STATE, _NET_WM_WINDOW_TYPE)."""
        value = self.property(name, Xatom.ATOM)
        return [self.server.atom_name(a) for a in value] if value is not None else []

    def transient_for(self):
        """The id of the window this one belongs to (WM_TRANSIENT_FOR), or None."""
        value = self.property("WM_TRANSIENT_FOR", Xatom.WINDOW)
        return int(value[0]) if value is not None and len(value) else None

    def allowed_actions(self):
        """The window manager's _NET_WM_ALLOWED_ACTIONS, short names (MOVE, CLOSE)."""
        return {a.replace("_NET_WM_ACTION_", "") for a in self.atoms("_NET_WM_ALLOWED_ACTIONS")}

    def pid(self):
        value = self.property("_NET_WM_PID", Xatom.CARDINAL)
        return int(value[0]) if value is not None and len(value) else None

    def exists(self):
        try:
            self.x.get_attributes()
            return True
        except _GONE:
            return False

    def viewable(self):
        try:
            return self.x.get_attributes().map_state == X.IsViewable
        except _GONE:
            return False

    def frame_extents(self):
        """The frame's `_NET_FRAME_EXTENTS`, or None when none is published."""
        value = self.property("_NET_FRAME_EXTENTS", Xatom.CARDINAL)
        return Extents(*map(int, value)) if value is not None and len(value) == 4 else None

    def _frame_window(self):
        """(frame window, its geometry, the frame's edges around the client
        area): the window's ancestor just below the root, its border
        included. NO_EXTENTS when the window was not reparented, None when
        gone."""
        try:
            top = self.x
            while True:
                parent = top.query_tree().parent
                if parent.id == self.server.root.id:
                    break
                top = parent
            if top.id == self.id:
                return NO_EXTENTS
            frame = top.get_geometry()
        except _GONE:
            return None
        client = self.client()
        if client is None:
            return None
        width = frame.width + 2 * frame.border_width
        height = frame.height + 2 * frame.border_width
        edges = Extents(client.x - frame.x, frame.x + width - (client.x + client.width),
                        client.y - frame.y, frame.y + height - (client.y + client.height))
        return top, frame, edges

    def drawn_frame(self):
        """The frame the window manager drew, measured from the window tree:
        the window's ancestor just below the root, its border included, less
        the margins of it that are not opaque (weston's frame window holds
        an invisible shadow): NO_EXTENTS when the window was not
        reparented, None when gone. The tree, both geometries and the
        frame's image are read with the server held: a frame redrawn or
        resized between them would be measured by a picture of another."""
        with self.server.grabbed():
            found = self._frame_window()
            if found is None or found == NO_EXTENTS:
                return found
            top, frame, edges = found
            margins = _clear_margins(top, frame, edges)
        return Extents(*(side - margin for side, margin in zip(edges, margins)))

    def extents(self):
        """The frame around the client area: `_NET_FRAME_EXTENTS` where the
        manager publishes them, less the margins of the frame window that
        are not opaque where they are counted in (weston 13 and later count
        their shadow), else the frame it drew. Read with the server held."""
        with self.server.grabbed():
            published = self.frame_extents()
            if published is None:
                if self.server.wm_publishes("_NET_FRAME_EXTENTS"):
                    return NO_EXTENTS
                return self.drawn_frame() or NO_EXTENTS
            found = self._frame_window()
            if found is None or found == NO_EXTENTS:
                return published
            top, frame, edges = found
            # What the frame window holds less what is seen through of it: no
            # more than published (a manager that leaves out a margin it draws
            # nothing in has already).
            margins = _clear_margins(top, frame, edges)
        return Extents(*(min(side, edge - margin)
                         for side, edge, margin in zip(published, edges, margins)))

    # --- geometry -----------------------------------------------------------

    def client(self):
        """The client area as a Rect in root coordinates (None when gone),
        its size and place read in one state of the server."""
        try:
            with self.server.grabbed():
                geometry = self.x.get_geometry()
                origin = self.x.translate_coords(self.server.root, 0, 0)
        except _GONE:
            return None
        # translate_coords gives the root's origin in the window: negate it.
        return Rect(-origin.x, -origin.y, geometry.width, geometry.height)

    def outer(self):
        """The frame as a Rect: the client area plus the extents, both read
        in one state of the server."""
        with self.server.grabbed():
            client = self.client()
            if client is None:
                return None
            e = self.extents()
        return Rect(client.x - e.left, client.y - e.top,
                    client.width + e.left + e.right, client.height + e.top + e.bottom)

    def outer_position(self):
        outer = self.outer()
        return None if outer is None else (outer.x, outer.y)

    def wait_outer_at(self, x, y, what=""):
        """Waits for the frame's top-left to reach x,y."""
        wait_for(lambda: self.outer_position() == (x, y),
                 f"the outer top-left of {self!r} at {x},{y}" + (f" ({what})" if what else ""),
                 explain=lambda: f"it is at {self.outer_position()}, frame {self.extents()}")

    def framed(self):
        """The window is viewable, and its frame is what the manager says it
        is: its `_NET_FRAME_EXTENTS` are published where the manager
        publishes them (a reparenting manager without them shows the window
        only inside its frame)."""
        try:
            if self.x.get_attributes().map_state != X.IsViewable:
                raise NotYet("it is not viewable")
        except _GONE:
            raise NotYet("it is gone")
        if self.server.wm_publishes("_NET_FRAME_EXTENTS") and self.frame_extents() is None:
            raise NotYet("its _NET_FRAME_EXTENTS are not yet published")
        return True

    def ping(self, timeout=None):
        """Sends the window the window manager's ping and waits for the
        program's answer. The program answers at once, after every event the
        server sent it before the ping: whatever it did about them is done."""
        number = next(_PING_NUMBERS)
        listener = Display(self.server.name)
        try:
            root = listener.screen().root
            root.change_attributes(event_mask=X.SubstructureNotifyMask)
            listener.sync()
            ping = self.server.atom("_NET_WM_PING")
            message = event.ClientMessage(
                window=self.x, client_type=self.server.atom("WM_PROTOCOLS"),
                data=(32, [ping, number, self.id, 0, 0]))
            self.x.send_event(message)
            self.server.display.sync()

            def answered():
                while listener.pending_events():
                    got = listener.next_event()
                    if got.type == X.ClientMessage and list(got.data[1][:3]) == [ping, number, self.id]:
                        return True
                return False
            wait_for(answered, f"{self!r} to answer a ping", timeout=timeout)
        finally:
            listener.close()

    def move_outer(self, x, y):
        """Moves the frame's top-left to x,y and waits until it stands there.

        The program places a new window until the manager's frame around it
        is known and the frame stands where the program wants it: a move
        made before the program has seen that would be taken for the
        manager's placement and undone. So the move waits until the window
        is framed and the program has taken in every event before, and is
        made again when the manager does not honour it. A manager may apply
        a move by a rule of its own (Window Maker puts the frame one pixel
        right of and below where it was asked): the next request is
        corrected by how far the last one missed.
        """
        wait_for(self.framed, f"{self!r} to be framed by its window manager")
        self.ping()
        correction = [0, 0]

        def moved():
            e = self.extents()
            asked = (x + e.left + correction[0], y + e.top + correction[1])
            self.server.run("xdotool", "windowmove", str(self.id), *map(str, asked))
            if holds_within(lambda: self.outer_position() == (x, y), 2):
                return True
            landed = self.outer_position()
            if landed is not None:
                correction[0] += x - landed[0]
                correction[1] += y - landed[1]
            return False
        wait_for(moved, f"{self!r} to move its frame to {x},{y}", poll=0,
                 explain=lambda: f"it is at {self.outer_position()}")

    def resize_client(self, width, height):
        """Sets the client area's size and waits for it."""
        self.server.run("xdotool", "windowsize", str(self.id), str(width), str(height))
        wait_for(lambda: (self.client() or Rect(0, 0, 0, 0))[2:] == (width, height),
                 f"the client area of {self!r} to become {width}x{height}",
                 explain=lambda: f"it is {self.client()}")

    # --- focus and closing --------------------------------------------------

    def has_focus(self):
        """The keyboard focus is on this window (or inside it) and, under a
        window manager that publishes one, it is the active window too: keys
        the window manager acts on (Alt+F4) go to its active window."""
        try:
            focus = self.server.display.get_input_focus().focus
        except _GONE:
            return False
        if isinstance(focus, int) or not self._contains(focus.id):
            raise NotYet(f"the input focus is on {focus if isinstance(focus, int) else hex(focus.id)}")
        active = self.server.root_property("_NET_ACTIVE_WINDOW", Xatom.WINDOW)
        if self.server.wm_publishes("_NET_ACTIVE_WINDOW") and (active is None or active[0] != self.id):
            raise NotYet(f"_NET_ACTIVE_WINDOW is {active}")
        return True

    def _contains(self, wid):
        """`wid` is this window or one of its descendants."""
        try:
            window = self.server.display.create_resource_object("window", wid)
            while window.id != self.server.root.id:
                if window.id == self.id:
                    return True
                window = window.query_tree().parent
        except _GONE:
            return False
        return False

    def activate(self):
        """Gives the window the keyboard focus and waits until it really has
        it. The request goes through the window manager (`_NET_ACTIVE_WINDOW`)
        when there is one, else straight to the server; a request lost on a
        busy machine is made again."""
        def request():
            if self.server.wm_publishes("_NET_ACTIVE_WINDOW"):
                self._send_to_root("_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0])
            else:
                self.x.set_input_focus(X.RevertToParent, X.CurrentTime)
            self.server.display.sync()
            return holds_within(self.has_focus, 2)
        wait_for(request, f"{self!r} to get the keyboard focus", poll=0,
                 explain=self._focus_state)

    def _focus_state(self):
        try:
            self.has_focus()
            return "it has it now"
        except NotYet as reason:
            return str(reason)

    def close(self):
        """The window manager's close (as `wmctrl -c` asks it); without a
        window manager that publishes `_NET_CLOSE_WINDOW`, WM_DELETE_WINDOW
        sent straight to the window, which is what a window manager sends."""
        if self.server.wm_publishes("_NET_CLOSE_WINDOW"):
            self._send_to_root("_NET_CLOSE_WINDOW", [X.CurrentTime, 2])
        else:
            message = event.ClientMessage(
                window=self.x, client_type=self.server.atom("WM_PROTOCOLS"),
                data=(32, [self.server.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
            self.x.send_event(message)
        self.server.display.sync()

    def _send_to_root(self, kind, data):
        message = event.ClientMessage(window=self.x, client_type=self.server.atom(kind),
                                      data=(32, (data + [0] * 5)[:5]))
        mask = X.SubstructureRedirectMask | X.SubstructureNotifyMask
        self.server.root.send_event(message, event_mask=mask)


def _clear_margins(top, geometry, drawn):
    """How far in from each edge (left, right, top, bottom) the frame window
    `top` is not opaque, read along the lines through the middle of the
    client area; nothing for a frame without an alpha channel, and for one
    not drawn yet (a line without an opaque pixel in the frame)."""
    if geometry.depth != 32:
        return NO_EXTENTS
    try:
        image = top.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
    except _GONE:
        return NO_EXTENTS
    row = drawn.top + (geometry.height - drawn.top - drawn.bottom) // 2
    column = drawn.left + (geometry.width - drawn.left - drawn.right) // 2
    # A client not inside its frame (the manager between two steps of a
    # resize) has no middle lines to read the frame along.
    if min(drawn) < 0 or not (0 <= row < geometry.height and 0 <= column < geometry.width):
        return NO_EXTENTS

    def opaque(x, y):
        return image.data[(y * geometry.width + x) * 4 + 3] == 0xFF

    def clear_run(points):
        for count, (x, y) in enumerate(points):
            if opaque(x, y):
                return count
        return None
    runs = (clear_run((x, row) for x in range(geometry.width)),
            clear_run((x, row) for x in reversed(range(geometry.width))),
            clear_run((column, y) for y in range(geometry.height)),
            clear_run((column, y) for y in reversed(range(geometry.height))))
    # A run that reaches the client area went through a frame not drawn yet.
    if None in runs or any(run >= side for run, side in zip(runs, drawn)):
        return NO_EXTENTS
    return Extents(*runs)


def all_windows(server):
    """Every window below the root, parents before children."""
    found = []
    pending = [server.root]
    while pending:
        window = pending.pop()
        try:
            children = window.query_tree().children
        except _GONE:
            continue
        found.extend(children)
        pending.extend(children)
    return [Window(server, child.id) for child in found]


def find_windows(server, name=None, pid=None, viewable=True):
    """Windows titled exactly `name` (any when None), of process `pid` when
    given, viewable ones only unless told otherwise."""
    result = []
    for window in all_windows(server):
        if name is not None and window.name() != name:
            continue
        if pid is not None and window.pid() != pid:
            continue
        if viewable and not window.viewable():
            continue
        result.append(window)
    return result


def managed_clients(server):
    """The windows the window manager lists in `_NET_CLIENT_LIST`."""
    value = server.root_property("_NET_CLIENT_LIST", Xatom.WINDOW) or []
    return [Window(server, wid) for wid in value]


def viewable_toplevels(server):
    """The viewable children of the root (frames, and windows that bypass the
    window manager), as a sorted list of ids."""
    return sorted(child.id for child in server.root.query_tree().children
                  if Window(server, child.id).viewable())
