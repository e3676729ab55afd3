"""What the program shows, in one place: its texts, read from the project's
resource files (resources/texts.tsv, the Info texts), and its window's
layout table (client coordinates at 96 dots per inch, as the form declares
them).

Tests take click points, probe points and expected texts from here instead
of retyping them.
"""

from collections import namedtuple
from pathlib import Path

from toolkit.books import BOOKS

RESOURCES = Path(__file__).resolve().parents[2] / "resources"


def _texts():
    """resources/texts.tsv: the main window's texts by name."""
    rows = (RESOURCES / "texts.tsv").read_text(encoding="utf-8").splitlines()
    return dict(row.split("\t", 1) for row in rows if row and not row.startswith("#"))


TEXTS = _texts()
CAPTION = TEXTS["Caption"]
# The layer's: a message box's title, and the error box's (the executable's
# name, its first letter alone upper-case).
INFO_TITLE = "Information"
ERROR_TITLE = "Divirozovo"
AUTHOR_MAIL = TEXTS["AuthorMailAddress"]

# The form's background and the buttons' faces, as RRGGBB.
CREAM = "FFFBF0"
BUTTON_FACE = "C0C0C0"

Control = namedtuple("Control", "x y width height caption")

# The main window's controls (client coordinates, 96 dpi) and their texts.
CONTROLS = {
    "lblemailAuthor": Control(143, 123, 92, 13, TEXTS["lblemailAuthor"]),
    "btnOpenZorpwell": Control(49, 38, 280, 25, TEXTS["btnOpenZorpwell"]),
    "btnInfo": Control(290, 116, 75, 25, TEXTS["btnInfo"]),
    "Label1": Control(48, 7, 283, 26, TEXTS["Label1"]),
    "btnOpenFumbleton": Control(49, 78, 280, 25, TEXTS["btnOpenFumbleton"]),
    "Label2": Control(6, 81, 42, 18, TEXTS["Label2"]),
    "Label3": Control(330, 81, 42, 18, TEXTS["Label3"]),
}

# The labels' own fonts: face, height in pixels at 96 dpi, bold, and whether
# they ask for the ANSI character set (else the default one). A label is
# sized to its text in its font.
LabelFont = namedtuple("LabelFont", "face height bold ansi")
LABEL_FONTS = {
    "lblemailAuthor": LabelFont("MS Sans Serif", -11, True, False),
    "Label1": LabelFont("Book Antiqua", -21, False, True),
    "Label2": LabelFont("Comic Sans MS", -13, False, True),
    "Label3": LabelFont("Comic Sans MS", -13, False, True),
}

# The Windows build gives the controls the IDs 100, 101, ... in the order
# above (clear of IDOK 1 and IDCANCEL 2).
FIRST_CONTROL_ID = 100

# The buttons in their Tab order.
TAB_ORDER = ("btnOpenZorpwell", "btnInfo", "btnOpenFumbleton")

# What each clickable control asks the desktop to open (None: the Info dialog).
OPENS = {
    "btnOpenZorpwell": BOOKS[0],
    "btnOpenFumbleton": BOOKS[1],
    "lblemailAuthor": f"mailto:{AUTHOR_MAIL}",
    "btnInfo": None,
}

# The window's outer size (frame included) as the form declares it.
OUTER_SIZE = (386, 190)

# Where the settings file's position lives.
SECTION, LEFT, TOP = "Metrics", "Left", "Top"


def muldiv(number, numerator, denominator):
    """MulDiv for a number not below 0: number * numerator / denominator,
    rounded half up, as the layer scales the design."""
    return (2 * number * numerator + denominator) // (2 * denominator)


def scaled(name, numerator=1, denominator=1):
    """A control's (x, y, width, height) at the design scaled by
    numerator/denominator: its edges are scaled, so the size is what lies
    between them."""
    c = CONTROLS[name]
    left, top = muldiv(c.x, numerator, denominator), muldiv(c.y, numerator, denominator)
    return (left, top, muldiv(c.x + c.width, numerator, denominator) - left,
            muldiv(c.y + c.height, numerator, denominator) - top)


def control_id(name):
    return FIRST_CONTROL_ID + list(CONTROLS).index(name)


def centre(name):
    """The middle of a control, in client coordinates."""
    c = CONTROLS[name]
    return c.x + c.width // 2, c.y + c.height // 2


def centred_position(screen, outer=OUTER_SIZE):
    """The outer top-left of a window centred on a screen (width, height)."""
    return (screen[0] - outer[0]) // 2, (screen[1] - outer[1]) // 2


def resource_bytes(name):
    return (RESOURCES / name).read_bytes()


def info_message():
    """The Info message: the series text followed by the reading tips."""
    return resource_bytes("SeriesText.txt") + resource_bytes("ReadingTipsText.txt")


def message_box_clipboard(title, message, buttons=("OK",)):
    """What Ctrl+C in a message box copies (the layout Windows uses): rules of
    27 dashes around the title, the message and the buttons, CR LF ends."""
    if isinstance(message, str):
        message = message.encode()
    rule = b"-" * 27 + b"\r\n"
    row = b"".join(button.encode() + b"   " for button in buttons)
    return rule + title.encode() + b"\r\n" + rule + message + b"\r\n" + rule + row + b"\r\n" + rule


def ini_position(left, top):
    """A settings file holding just the position, as the program writes it."""
    return f"[{SECTION}]\r\n{LEFT}={left}\r\n{TOP}={top}\r\n".encode()
