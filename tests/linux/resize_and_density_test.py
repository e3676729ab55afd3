"""Resizing and density: a larger window moves no control, a smaller one gets
scroll bars (gone again at full size); with Xft.dpi 144 the controls are
scaled inside the same outer size (so scroll bars), the focused control is
scrolled into view and the mouse wheel scrolls; 96 changes nothing.
Each picture is retaken until it passes (the program may still be drawing)."""

from collections import namedtuple

import pytest

from toolkit import pixels
from toolkit.accessibility import OTHER_SIGNALS
from toolkit.layout import BUTTON_FACE, CAPTION, CONTROLS, CREAM, INFO_TITLE, OUTER_SIZE, \
    centred_position, ini_position

Normal = namedtuple("Normal", "picture title_height buttons_left")


def strips(picture, width, height):
    """How much of a 4 px strip along the right edge and along the bottom edge
    (the scroll bars' places; the form leaves most of them cream) is not
    cream, in percent."""
    return (pixels.percent_not(picture, CREAM, (width - 4, 0, 4, height - 20)),
            pixels.percent_not(picture, CREAM, (0, height - 4, width - 20, 4)))


def bars(width, height):
    def check(picture):
        right, bottom = strips(picture, width, height)
        if right >= 90 and bottom >= 90:
            return None
        return f"no scroll bars (right strip {right}% and bottom strip {bottom}% non-cream, " \
            "expected >= 90%)"
    return check


def no_bars(width, height):
    def check(picture):
        right, bottom = strips(picture, width, height)
        if right <= 60 and bottom <= 60:
            return None
        return f"scroll bars seen (right strip {right}% and bottom strip {bottom}% non-cream)"
    return check


def title_height(picture, rows):
    """The height of Label1's ink (the title at the top; the region stops
    short of a scroll bar and of the first button at 144 dpi)."""
    _, y0, _, y1, n = pixels.ink_box(picture, (0, 0, 360, rows))
    return y1 - y0 + 1 if n else 0


def buttons_left(picture):
    """The left edge of the buttons' grey faces, away from the scroll bars' places."""
    box = pixels.colour_box(picture, BUTTON_FACE, region=(0, 0, 340, 140))
    return box[0] if box else None


def form_drawn(picture):
    """The main form has been painted: cream at the bottom left, controls above."""
    p = pixels.pixel(picture, 10, 150)
    if p != CREAM:
        return f"pixel 10,150 is #{p}, not cream"
    if pixels.count_not(picture, CREAM, (0, 0, 360, 120)) < 1000:
        return "the controls are not drawn"
    return None


def as_normal(normal):
    def check(picture):
        if pixels.same_region(normal.picture, picture, (0, 0, 384, 165)):
            return None
        return "the area of the form differs from the picture at the start"
    return check


def start(display, launcher):
    run = launcher().start()
    window = run.window()
    window.wait_outer_at(*centred_position((display.width, display.height)), "first start")
    return run, window


@pytest.fixture(scope="module")
def normal(display, module_launcher, user):
    """The form at its own size at the server's default density (no Xft.dpi)."""
    display.clear_dpi()
    run, window = start(display, module_launcher)
    user.park()
    pixels.wait_picture(window, form_drawn, "the form at the start")
    picture = pixels.shot_settled(window)
    window.close()
    run.expect_exit_zero("closing after the first picture")
    return Normal(picture, title_height(picture, 36), buttons_left(picture))


def test_own_size_has_no_scroll_bars(normal):
    assert no_bars(384, 165)(normal.picture) is None


def test_resizing(display, launcher, user, normal):
    display.clear_dpi()
    run, window = start(display, launcher)
    user.park()

    def enlarged(picture):
        if as_normal(normal)(picture):
            return "a control moved or changed"
        if pixels.count_not(picture, CREAM, (384, 0, 216, 400)) or \
                pixels.count_not(picture, CREAM, (0, 165, 384, 235)):
            return "the area added by enlarging is not plain cream"
        return None

    window.resize_client(600, 400)
    pixels.wait_picture(window, enlarged, "enlarged to 600x400: no control moved, the rest cream")
    window.resize_client(200, 80)
    pixels.wait_picture(window, bars(200, 80), "shrunk to 200x80: scroll bars")
    window.resize_client(384, 165)
    pixels.wait_picture(window, as_normal(normal),
                        "back at 384x165: scroll bars gone, everything in place")
    window.close()
    run.expect_exit_zero("closing after the resizes")


def test_dpi_96_changes_nothing(display, launcher, user, normal):
    display.set_dpi(96)
    run, window = start(display, launcher)
    user.park()
    pixels.wait_picture(window, as_normal(normal), "with Xft.dpi 96, compared with the default")
    window.close()
    run.expect_exit_zero("closing at 96 dpi")


def start_at_144(display, app, **kwargs):
    """Starts `app` with Xft.dpi 144: its run and main window."""
    display.set_dpi(144)
    run = app.start(**kwargs)
    window = run.window()
    window.wait_outer_at(*centred_position((display.width, display.height)), "start at 144 dpi")
    return run, window


def test_dpi_144_scales_the_controls_inside_the_same_frame(display, launcher, user, normal):
    app = launcher()
    run, window = start_at_144(display, app)
    outer = window.outer()
    assert (outer.width, outer.height) == OUTER_SIZE, f"at 144 dpi the outer size is {outer}"
    user.park()

    def scaled(picture):
        """Scroll bars, a larger title; the focused first button, now wider
        than the area, scrolled to its left edge."""
        reason = bars(384, 165)(picture)
        if reason:
            return reason
        corner = pixels.percent_not(picture, CREAM, (344, 125, 40, 40))
        if corner < 50:
            return f"the bottom-right 40x40 is only {corner}% non-cream"
        big = title_height(picture, 54)
        if big * 10 < normal.title_height * 13:
            return f"the title is {big} px high, at 96 dpi {normal.title_height}: not scaled up"
        left = buttons_left(picture)
        if left is None or left > 2:
            return f"the buttons' left edge is at {left}, expected at the area's left edge"
        return None
    pixels.wait_picture(window, scaled, "at 144 dpi")

    def scaled_fits(picture):
        """700x400: the controls drawn, no scroll bars, nothing scrolled any
        more: the buttons further right than at 96 dpi."""
        reason = no_bars(700, 400)(picture)
        if reason:
            return reason
        if pixels.count_not(picture, CREAM, (0, 0, 560, 220)) < 1000:
            return "the controls are not drawn"
        left = buttons_left(picture)
        if left is None or not 15 <= left - normal.buttons_left <= 35:
            return f"the buttons' left edge is at {left} (96 dpi: {normal.buttons_left}), " \
                "expected about 1.5 times as far"
        return None
    window.resize_client(700, 400)
    pixels.wait_picture(window, scaled_fits, "144 dpi enlarged to 700x400: the scaled form fits")
    window.close()
    run.expect_exit_zero("closing at 144 dpi")
    # The outer position is saved unscaled.
    assert app.ini_bytes() == ini_position(*centred_position((display.width, display.height)))


# A wheel notch scrolls three lines of 8 pixels.
NOTCH = 24


def node_of(tree, caption):
    main = next(w for w in tree["children"] if w["name"] == CAPTION)
    return next(c for c in main["children"] if c["name"] == caption)


def focused_on(caption):
    return lambda tree: "focused" in node_of(tree, caption)["states"]


def inside(box, area):
    x, y, w, h = box
    ax, ay, aw, ah = area
    return ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah


def test_dpi_144_tab_and_wheel_scroll(display, launcher, user, session_bus, screen_reader,
                                      accessibility_module):
    """At 144 dpi Info starts out of view; Tab to it scrolls it wholly into
    the area inside the scroll bars, and a wheel notch up scrolls back. Where
    Info stands is read as a screen reader reads it."""
    run, window = start_at_144(display, launcher(beside=[accessibility_module]),
                               env=session_bus.program_env(), unset=OTHER_SIGNALS)
    user.park()
    reader = screen_reader.of(run)
    zorpwell, info = CONTROLS["btnOpenZorpwell"].caption, CONTROLS["btnInfo"].caption
    tree = reader.wait_tree(focused_on(zorpwell), "the first focus on Zorpwell")
    # The square between the two bars is left cream: its side is the bars' thickness.
    picture = pixels.wait_picture(window, bars(384, 165), "scroll bars at 144 dpi")
    client = window.client()
    bar = 0
    while pixels.pixel(picture, client.width - 1 - bar, client.height - 1) == CREAM:
        bar += 1
    assert 8 <= bar <= 40, f"the corner between the scroll bars is {bar} px wide"
    area = (client.x, client.y, client.width - bar, client.height - bar)
    assert not inside(node_of(tree, info)["extents"], area), "Info in view from the start"

    user.key("Tab", to=window)
    tree = reader.wait_tree(focused_on(info), "the focus on Info")
    shown = node_of(tree, info)["extents"]
    assert inside(shown, area), f"Info at {shown}, not inside the area {area}"

    user.pointer_to(client.x + client.width // 3, client.y + client.height // 2)
    display.run("xdotool", "click", "4")
    tree = reader.wait_tree(lambda t: node_of(t, info)["extents"] != shown, "the wheel to scroll")
    x, y, w, h = shown
    assert node_of(tree, info)["extents"] == [x, y + NOTCH, w, h], "a notch up: three lines down"
    window.close()
    run.expect_exit_zero("closing after the wheel")


def test_dpi_192_the_information_dialog_fits_the_screen(display, launcher, user, session_bus,
                                                         screen_reader, accessibility_module):
    """At 192 dpi on 1024x768 the Information dialog as designed (wrapped at
    half the screen's width) is taller than the screen: it fits the screen,
    title bar and all, its text scrolls under the wheel and its OK, on the
    screen, dismisses it. Where its parts stand is read as a screen reader
    reads it."""
    display.set_dpi(192)
    run = launcher(beside=[accessibility_module]).start(env=session_bus.program_env(),
                                                        unset=OTHER_SIGNALS)
    window = run.window()
    reader = screen_reader.of(run)
    reader.wait_tree(focused_on(CONTROLS["btnOpenZorpwell"].caption), "the first focus")
    user.key("Tab", "space", to=window)  # Info, and open it
    dialog = run.window(INFO_TITLE)
    screen = (0, 0, display.width, display.height)

    def dialog_read(tree):
        shown = [w for w in tree["children"] if w["name"] == INFO_TITLE]
        return shown and inside(shown[0]["extents"], screen) and shown[0]
    box = dialog_read(reader.wait_tree(dialog_read, "the Information dialog wholly on the screen"))
    outer = dialog.outer()
    assert inside((outer.x, outer.y, outer.width, outer.height), screen), outer
    ok = next(c for c in box["children"] if c["name"] == "OK")
    text = next(c for c in box["children"] if c["role"] == "label")
    assert inside(ok["extents"], screen), f"OK at {ok['extents']}"
    tx, ty, tw, th = text["extents"]
    assert ty + th > ok["extents"][1], "the whole text fits above OK: nothing to scroll"

    # The wheel over the text scrolls it.
    user.pointer_to(tx + tw // 2, box["extents"][1] + box["extents"][3] // 3)
    display.run("xdotool", "click", "5")
    def text_top(tree):
        box = dialog_read(tree)
        return box and next(c for c in box["children"] if c["role"] == "label")["extents"][1]
    wheeled = text_top(reader.wait_tree(lambda t: (text_top(t) or ty) < ty,
                                        "the text to scroll down under the wheel"))
    # And by the keys, the focus staying on OK.
    user.key("End", to=dialog)
    reader.wait_tree(lambda t: (text_top(t) or wheeled) < wheeled, "End to scroll to the end")

    client = dialog.client()
    x, y, w, h = ok["extents"]
    user.click(dialog, x - client.x + w // 2, y - client.y + h // 2)
    run.wait_no_window(INFO_TITLE)
    window.close()
    run.expect_exit_zero("closing at 192 dpi")
