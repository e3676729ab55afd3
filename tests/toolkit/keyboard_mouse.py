"""Input as a user makes it: real key presses and clicks through XTEST
(xdotool), sent only once the target really has the focus or the pointer
really stands where asked."""

from .waits import wait_for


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
