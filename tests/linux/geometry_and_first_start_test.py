"""First start without a settings file: caption, outer size with the frame,
centred position on two screen sizes, the cream background, where the
controls are drawn, and the settings file written at the first close."""

import pytest

from toolkit import pixels
from toolkit.launcher import EXE_NAME
from toolkit.layout import CAPTION, CONTROLS, CREAM, OUTER_SIZE, centre, centred_position, \
    ini_position

SCREENS = [(1024, 768), (1280, 1024)]


# The sides of each button that stand clear of other controls (Label2 and
# Label3 flank the Fumbleton button; the Info button is probed on its own
# row only).
CLEAR_SIDES = {
    "btnOpenZorpwell": ("left", "right", "above", "below"),
    "btnOpenFumbleton": ("above", "below"),
    "btnInfo": ("left", "right"),
}


def probes():
    """Client points that must be cream or not: the background, inside each
    button's corners (their faces are grey) and 3 px out from its clear sides."""
    points = [(10, 150, True, "background"), (300, 150, True, "background"),
              (383, 164, True, "background, bottom-right corner")]
    for name, sides in CLEAR_SIDES.items():
        c = CONTROLS[name]
        mid_x, mid_y = centre(name)
        # Above and below on a column clear of the labels.
        column = 150
        outside = {
            "left": (c.x - 3, mid_y), "right": (c.x + c.width + 3, mid_y),
            "above": (column, c.y - 3), "below": (column, c.y + c.height + 3),
        }
        points += [(c.x + 2, c.y + 2, False, f"{name}, top-left inside"),
                   (c.x + c.width - 3, c.y + c.height - 3, False, f"{name}, bottom-right inside")]
        points += [(*outside[side], True, f"{side} {name}") for side in sides]
    return points


# Ink of the labels: the region searched and the box the ink must stay within.
LABELS = [
    ((0, 0, 384, 36), (46, 5, 340, 35), 'Label1 ("THE FIRST TWO PINDLES")'),
    ((0, 70, 48, 40), (5, 79, 47, 100), "Label2 (New-->)"),
    ((330, 70, 54, 40), (330, 79, 384, 100), "Label3 (<--New)"),
    ((130, 112, 150, 30), (143, 121, 240, 137), "the email link"),
]


def form_as_expected(picture):
    """None when the picture shows the form as it should be, else the first
    difference."""
    for x, y, cream, what in probes():
        got = pixels.pixel(picture, x, y)
        if cream and got != CREAM:
            return f"client pixel {x},{y} ({what}) is #{got}, expected cream #{CREAM}"
        if not cream and got == CREAM:
            return f"client pixel {x},{y} ({what}) is cream, expected a control there"
    # Sub-pixel rendering inks a pixel past a glyph's edge: still its text.
    across, down = pixels.subpixel_spread()
    for region, (x0, y0, x1, y1), what in LABELS:
        x0, y0, x1, y1 = x0 - across, y0 - down, x1 + across, y1 + down
        bx0, by0, bx1, by1, n = pixels.ink_box(picture, region)
        if n <= 20:
            return f"{what}: no text drawn in {region}"
        if not (bx0 >= x0 and by0 >= y0 and bx1 <= x1 and by1 <= y1):
            return f"{what}: ink spans {bx0},{by0}-{bx1},{by1}, expected within {x0},{y0}-{x1},{y1}"
    # The link is underlined: below its letters one unbroken run of ink spans
    # most of its width (rows through the letters have gaps between them).
    best = pixels.longest_run(picture, (140, 122, 100, 16))
    if best < 75:
        return f"the email link has no underline (longest unbroken inked run: {best} px)"
    # The Info button carries a coloured glyph left of its caption.
    info = CONTROLS["btnInfo"]
    _, _, gx1, _, n = pixels.colourful_box(picture, (info.x, info.y, info.width, info.height))
    if n < 30:
        return "the Info button shows no coloured glyph"
    if gx1 >= centre("btnInfo")[0]:
        return f"the Info button's glyph reaches x {gx1}, expected left of its middle"
    return None


@pytest.mark.parametrize("xserver", [{"size": s} for s in SCREENS], indirect=True,
                         ids=[f"{w}x{h}" for w, h in SCREENS])
def test_first_start(xserver, display, launcher, user):
    screen = (xserver.width, xserver.height)
    want = centred_position(screen)
    app = launcher()
    run = app.start()
    window = run.window()
    assert window.name() == CAPTION

    window.wait_outer_at(*want, f"first start on {screen} is centred")
    outer = window.outer()
    assert (outer.width, outer.height) == OUTER_SIZE, \
        f"outer size {outer} (client {window.client()}, frame {window.extents()})"

    if screen == SCREENS[0]:
        user.park()
        pixels.wait_picture(window, form_as_expected, "the form as drawn")

    window.close()
    run.expect_exit_zero("after the window manager's close")
    assert app.ini.exists(), "no settings file after the close"
    assert app.ini_bytes() == ini_position(*want)
    assert app.files() == [EXE_NAME, app.ini.name], "unexpected files beside the program"
