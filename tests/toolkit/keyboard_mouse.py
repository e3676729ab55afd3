"""Input as a user makes it: real key presses and clicks through XTEST
(xdotool), sent only once the target really has the focus or the pointer
really stands where asked."""

from Xlib import X, XK
from Xlib.display import Display

from .waits import NotYet, wait_for


class Input:
    def __init__(self, server):
        self.server = server

    def key(self, *keys, to=None):
        """Presses each key (xdotool names: Tab, shift+Tab, ctrl+c, alt+F4).
        With `to`, that window is given the focus first and keeps it."""
        if to is not None:
            to.activate()
        for key in keys:
            self.server.run("xdotool", "key", key)

    def manager_key(self, key, to):
        """A key the window manager binds (alt+F4), pressed once `to` has the
        focus, as `key` does. Its press must activate the manager's grab (the
        window loses the focus to it); when it reaches the window itself
        instead, the manager did not hold its grab at that moment (seen under
        openbox on a loaded machine, for a window that took the place of an
        earlier one), and the key is made again."""
        listener = Display(self.server.name)
        try:
            listener.create_resource_object("window", to.id).change_attributes(
                event_mask=X.KeyPressMask | X.FocusChangeMask)
            listener.sync()
            code = listener.keysym_to_keycode(XK.string_to_keysym(key.split("+")[-1]))

            def outcome():
                """True: the manager's grab took the key; False: the window got it."""
                listener.sync()
                while listener.pending_events():
                    got = listener.next_event()
                    if got.type == X.KeyPress and got.detail == code:
                        return False
                    if got.type == X.FocusOut and got.mode == X.NotifyGrab:
                        return True
                if not to.exists():
                    return True
                raise NotYet("neither the window nor the manager's grab has the key yet")

            def taken_by_the_manager():
                self.key(key, to=to)
                return wait_for(lambda: (outcome(),), f"{key} to reach the manager or the window")[0]
            wait_for(taken_by_the_manager, f"the window manager to take {key}", poll=0)
        finally:
            listener.close()

    def pointer(self):
        pointer = self.server.root.query_pointer()
        return pointer.root_x, pointer.root_y

    def pointer_to(self, x, y):
        """Moves the pointer to root coordinates x,y and waits till it is there
        (xdotool's own --sync stalls when no move is needed)."""
        self.server.run("xdotool", "mousemove", str(x), str(y))
        wait_for(lambda: self.pointer() == (x, y), f"the pointer to reach {x},{y}",
                 explain=lambda: f"it is at {self.pointer()}")

    def click(self, window, x, y):
        """A left click at client coordinates x,y of `window`."""
        client = window.client()
        assert client is not None, f"{window!r} is gone"
        self.pointer_to(client.x + x, client.y + y)
        self.server.run("xdotool", "click", "1")

    def click_button_face(self, window):
        """Clicks the middle of the grey button face in a picture of the
        window: the single button of a message box."""
        from . import pixels
        from .layout import BUTTON_FACE

        def face(picture):
            return None if pixels.colour_box(picture, BUTTON_FACE) else "no grey button face seen"
        picture = pixels.wait_picture(window, face, f"the button of {window!r}")
        x0, y0, x1, y1 = pixels.colour_box(picture, BUTTON_FACE)
        self.click(window, (x0 + x1) // 2, (y0 + y1) // 2)

    def park(self):
        """The pointer to the screen's bottom-right corner, off every control."""
        self.pointer_to(self.server.width - 1, self.server.height - 1)
