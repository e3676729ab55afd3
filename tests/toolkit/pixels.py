"""Pictures of windows (python-xlib's GetImage into Pillow) and the few
statistics the tests ask of them. Colours are "RRGGBB" strings; regions are
(x, y, width, height) in the picture's coordinates."""

import functools
import subprocess

from PIL import Image, ImageChops

from .layout import CREAM
from .waits import WAIT_LIMIT, NotYet, wait_for


def shot(window):
    """A picture of the window's client area (None when it cannot be taken:
    the window is gone, unmapped or partly off the screen)."""
    with window.server.grabbed():
        client = window.client()
        if client is None or client.width == 0:
            return None
        try:
            image = window.x.get_image(0, 0, client.width, client.height, 2, 0xFFFFFFFF)
        except Exception:
            return None
    return Image.frombytes("RGB", (client.width, client.height), image.data, "raw", "BGRX")


def hex_of(rgb):
    return "%02X%02X%02X" % rgb[:3]


def rgb_of(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))


def pixel(image, x, y):
    return hex_of(image.getpixel((x, y)))


def _points(image, region):
    x0, y0, w, h = region if region else (0, 0, image.width, image.height)
    x0, y0 = max(x0, 0), max(y0, 0)
    x1, y1 = min(x0 + w, image.width), min(y0 + h, image.height)
    px = image.load()
    for y in range(y0, y1):
        for x in range(x0, x1):
            yield x, y, px[x, y]


def count_not(image, colour=CREAM, region=None):
    """How many pixels of the region are not `colour`."""
    rgb = rgb_of(colour)
    return sum(1 for _, _, p in _points(image, region) if p != rgb)


def percent_not(image, colour=CREAM, region=None):
    """The share (0-100, rounded down) of the region's pixels that are not `colour`."""
    _, _, w, h = region
    return count_not(image, colour, region) * 100 // (w * h)


def ink_box(image, region, background=CREAM):
    """(x0, y0, x1, y1, count) bounding the pixels of the region that are not
    the background; (None, None, None, None, 0) when there are none."""
    rgb = rgb_of(background)
    xs, ys = [], []
    for x, y, p in _points(image, region):
        if p != rgb:
            xs.append(x)
            ys.append(y)
    if not xs:
        return None, None, None, None, 0
    return min(xs), min(ys), max(xs), max(ys), len(xs)


@functools.lru_cache(maxsize=None)
def subpixel_spread(family="Liberation Sans"):
    """(across, down): how far, in pixels, text of `family` is inked past
    its glyphs' own pixels by sub-pixel rendering, as this system's
    fontconfig sets it up (Ubuntu turns it on: 10-sub-pixel-rgb.conf): the
    LCD filter spreads a glyph's edge one pixel into its neighbours along
    the sub-pixels' direction, horizontal (rgb, bgr) or vertical (vrgb,
    vbgr). (0, 0) where text is rendered in grey."""
    try:
        rgba = subprocess.run(["fc-match", "-f", "%{rgba}", family], capture_output=True,
                              text=True, timeout=WAIT_LIMIT).stdout.strip()
    except (OSError, subprocess.TimeoutExpired):
        return 0, 0
    # fontconfig's FC_RGBA: 1 rgb, 2 bgr, 3 vrgb, 4 vbgr (0 unknown, 5 none).
    return {"1": (1, 0), "2": (1, 0), "3": (0, 1), "4": (0, 1)}.get(rgba, (0, 0))


def colour_box(image, colour, min_run=20, region=None):
    """(x0, y0, x1, y1) bounding the pixels of `colour` in rows holding at
    least `min_run` of them (stray anti-aliased pixels of text do not count);
    None when there are none."""
    rgb = rgb_of(colour)
    rows = {}
    for x, y, p in _points(image, region):
        if p == rgb:
            rows.setdefault(y, []).append(x)
    rows = {y: xs for y, xs in rows.items() if len(xs) >= min_run}
    if not rows:
        return None
    return (min(min(xs) for xs in rows.values()), min(rows),
            max(max(xs) for xs in rows.values()), max(rows))


def colourful_box(image, region, spread=100):
    """(x0, y0, x1, y1, count) bounding the clearly coloured (not grey)
    pixels of the region (the largest and smallest channel differ by at
    least `spread`) that make its largest patch of colour, pixels touching
    at a side or a corner: a picture's, not the coloured fringes that
    sub-pixel rendering gives the edges of letters beside it (Ubuntu's
    default), which are patches of their own."""
    coloured = {(x, y) for x, y, p in _points(image, region) if max(p[:3]) - min(p[:3]) >= spread}
    largest = []
    while coloured:
        patch = [coloured.pop()]
        for x, y in patch:
            for near in ((x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                if near in coloured:
                    coloured.remove(near)
                    patch.append(near)
        if len(patch) > len(largest):
            largest = patch
    if not largest:
        return None, None, None, None, 0
    xs = [x for x, _ in largest]
    ys = [y for _, y in largest]
    return min(xs), min(ys), max(xs), max(ys), len(largest)


def longest_run(image, region, background=CREAM):
    """The longest unbroken horizontal run of non-background pixels."""
    rgb = rgb_of(background)
    best = run = 0
    last_y = None
    for _, y, p in _points(image, region):
        if y != last_y:
            run, last_y = 0, y
        run = 0 if p == rgb else run + 1
        best = max(best, run)
    return best


def same_region(a, b, region):
    """The region is pixel for pixel equal in both pictures."""
    x, y, w, h = region
    box = (x, y, x + w, y + h)
    return ImageChops.difference(a.crop(box), b.crop(box)).getbbox() is None


def wait_picture(window, check, what):
    """Takes pictures of the window until `check(picture)` passes (the
    program may still be drawing) and returns the picture. `check` returns
    None when the picture passes, else why it does not."""
    def passes():
        picture = shot(window)
        if picture is None:
            raise NotYet(f"no picture of {window!r}")
        reason = check(picture)
        if reason:
            raise NotYet(reason)
        return picture
    return wait_for(passes, what, poll=0.1)


def shot_settled(window):
    """A picture taken once two pictures in a row agree (the program has
    finished drawing after a change)."""
    previous = [shot(window)]

    def settled():
        picture = shot(window)
        if picture is None or previous[0] is None:
            previous[0] = picture
            raise NotYet(f"no picture of {window!r}")
        if ImageChops.difference(picture, previous[0]).getbbox() is None:
            return picture
        previous[0] = picture
        raise NotYet("it kept changing")
    return wait_for(settled, f"{window!r} to stop changing", poll=0)
