"""The Windows program itself under Wine, driven from outside: each test is
one case with a display, a prefix and a Wine server of its own."""

from toolkit import pixels
import subprocess

from toolkit.books import BOOKS

from toolkit.layout import AUTHOR_MAIL, CAPTION, CONTROLS, CREAM, ERROR_TITLE, INFO_TITLE, \
    LABEL_FONTS, OUTER_SIZE, TAB_ORDER, centred_position, control_id, info_message, \
    ini_position, message_box_clipboard, muldiv, scaled
from toolkit.dialogs import expect_staying, held, save_error_text
from toolkit.clipboard import Clipboard
from toolkit.keyboard_mouse import Input
from toolkit.waits import wait_for
from toolkit.windows import find_windows
from toolkit.wine import windows_path

CENTRE = centred_position((1024, 768))
ZORPWELL, INFO, FUMBLETON = (CONTROLS[name].caption for name in TAB_ORDER)
# Wine's clipboard bridge turns CR LF into LF on the X side. No marker is put
# on the clipboard first: Wine takes over a foreign owner's text, and under
# load its bridge then once served nothing for a minute.
INFO_ON_THE_CLIPBOARD = message_box_clipboard(INFO_TITLE, info_message()).replace(b"\r\n", b"\n")
NORMAL_STATE = {"visible": 1, "enabled": 1, "iconic": 0, "zoomed": 0}


def label_size(case, name, numerator, denominator):
    """The label's text size as Wine measures it, in the label's font scaled
    by numerator/denominator."""
    font = LABEL_FONTS[name]
    height = -muldiv(-font.height, numerator, denominator)
    size = case.probe("textsize", font.face, height, int(font.bold), int(not font.ansi),
                      CONTROLS[name].caption)
    return tuple(map(int, size.split()))


def expected_controls(case, numerator, denominator):
    """The probe's controls of the main window, the layout scaled by
    numerator/denominator (at 13/13, the design): the buttons first, in their
    Tab order, then the labels in the order they are made, each sized to its
    text."""
    names = list(TAB_ORDER) + [n for n in CONTROLS if n not in TAB_ORDER]
    rows = []
    for name in names:
        button = name in TAB_ORDER
        bounds = scaled(name, numerator, denominator)
        if not button:
            bounds = (*bounds[:2], *label_size(case, name, numerator, denominator))
        rows.append(("Button" if button else "Static", control_id(name), *bounds, int(button),
                     CONTROLS[name].caption))
    return rows


def controls_of(view):
    return [tuple(c) for c in view.controls]


def subset(flags, wanted):
    return {k: flags.get(k) for k in wanted}


def click(case, window, text, caption=CAPTION):
    """Clicks the middle of the control showing `text`, where the probe sees it."""
    control = case.view(caption).control(text)
    case.user.click(window, control.x + control.width // 2, control.y + control.height // 2)


def start(wine, **kwargs):
    case = wine(**kwargs)
    case.user = Input(case.server)
    case.clipboard = Clipboard(case.server)
    return case


def error_boxes(case):
    """The error boxes on the screen. The application window has the same
    text, the title, but no area (Wine maps it 1x1)."""
    return [w for w in find_windows(case.server, name=ERROR_TITLE)
            if (w.client() or (0, 0, 0, 0))[2] > 1]


def error_box(case):
    return wait_for(lambda: next(iter(error_boxes(case)), None), "the error box")


def start_read_only(case, seed):
    """Starts the program over a settings file holding `seed`, made
    read-only as Windows marks it (attrib +r)."""
    case.ini.write_bytes(seed)
    if case.unprivileged:
        case.chown()
    case.run("wine", "cmd", "/c", "attrib", "+r", "DivIrozovo.INI")
    assert not case.ini.stat().st_mode & 0o222, "attrib +r left write bits"
    return case.start()


def test_first_start(wine):
    """The first start centres the window; its frame, icon, controls and
    focus; closing saves the position into a new settings file."""
    case = start(wine)
    process = case.start()
    window = case.window()
    view = case.view()
    assert view.rect == (*CENTRE, *OUTER_SIZE), "outer frame at the centred default"
    assert subset(view.flags, ("caption", "sysmenu", "sizeable", "minbox", "maxbox", "hscroll",
                               "vscroll")) == \
        dict(caption=1, sysmenu=1, sizeable=1, minbox=0, maxbox=0, hscroll=0, vscroll=0)
    assert subset(view.flags, NORMAL_STATE) == NORMAL_STATE
    # Laid out by the window font's measured height over 13: Windows measures
    # 13 for "MS Sans Serif" -11 (no change), Wine's own font 12.
    height = int(case.probe("textheight", "MS Sans Serif", -11))
    assert controls_of(view) == expected_controls(case, height, 13), \
        "controls, buttons first in tab order, IDs clear of IDOK and IDCANCEL"
    case.wait_focus(ZORPWELL)
    icons = window.property("_NET_WM_ICON") or []
    sizes, i = [], 0
    while i + 1 < len(icons):
        sizes.append((icons[i], icons[i + 1]))
        i += 2 + icons[i] * icons[i + 1]
    assert (32, 32) in sizes, f"no 32x32 window icon (icons: {sizes})"
    assert not case.ini.exists(), "a settings file before the end"

    # The Info glyph: its first image (a red mark), olive shown as transparent.
    info = view.control(INFO)
    def glyph(picture):
        colours = {pixels.hex_of(c) for _, c in
                   picture.crop((info.x, info.y, info.x + info.width, info.y + info.height))
                   .getcolors(1 << 16)}
        if "FF0000" not in colours:
            return "the Info button shows no red glyph"
        if "808000" in colours:
            return "the glyph's transparent olive shows"
        if pixels.pixel(picture, 3, 3) != CREAM:
            return "the background is not cream"
        if pixels.pixel(picture, 46, 8) != CREAM:
            return "the title label's box is not cream inside"
        return None
    pixels.wait_picture(window, glyph, "the Info glyph and the cream background")

    window.close()
    case.expect_exit_zero(process, "after the close")
    assert case.ini.read_bytes() == ini_position(*CENTRE)


def test_keyboard(wine):
    """Tab and Shift+Tab cycle Zorpwell -> Info -> Fumbleton; Space and Enter
    run the focused button; Escape does not close the window."""
    case = start(wine)
    process = case.start()
    window = case.window()
    window.activate()
    case.wait_focus(ZORPWELL)
    for key, focus in [("Tab", INFO), ("Tab", FUMBLETON), ("Tab", ZORPWELL),
                       ("shift+Tab", FUMBLETON), ("shift+Tab", INFO), ("shift+Tab", ZORPWELL),
                       ("Escape", ZORPWELL), ("Tab", INFO), ("Tab", FUMBLETON)]:
        case.user.key(key, to=window)
        case.wait_focus(focus)
    assert case.view().flags.get("visible") == 1, "Escape closed the window"
    case.user.key("space", to=window)
    case.wait_requests(1, "Space to open the second book")
    case.user.key("Return", to=window)
    case.wait_requests(2, "Enter to open the second book again")
    case.user.key("shift+Tab", "shift+Tab", to=window)
    case.wait_focus(ZORPWELL)
    case.user.key("KP_Enter", to=window)
    case.wait_requests(3, "keypad Enter to open the first book")
    # The registered command quotes the document's full path ("%1").
    first, second = (f'"{case.app_windows_path}\\{book}"' for book in BOOKS)
    assert [r.args for r in case.requests()] == [second, second, first]
    case.user.key("Tab", to=window)
    case.wait_focus(INFO)
    case.user.key("space", to=window)
    dialog = case.window(INFO_TITLE)
    case.user.key("Escape", to=dialog)
    case.wait_gone(INFO_TITLE)
    case.wait_focus(INFO)
    window.close()
    case.expect_exit_zero(process, "closing after the keyboard steps")


def test_shell_requests(wine):
    """Each button and the link ask the shell to open their target from the
    program's folder; the labels do nothing. Without the books nothing opens
    and no error shows."""
    case = start(wine)
    process = case.start()
    window = case.window()
    for n, text in enumerate([ZORPWELL, FUMBLETON, ZORPWELL], 1):
        click(case, window, text)
        case.wait_requests(n, f"the request of {text}")
    for name in ("Label1", "Label2", "Label3"):
        click(case, window, CONTROLS[name].caption)
    click(case, window, CONTROLS["lblemailAuthor"].caption)
    requests = case.wait_requests(4, "the mail request")
    folder = case.app_windows_path
    first, second = (f'"{folder}\\{book}"' for book in BOOKS)
    assert [(r.args, r.cwd) for r in requests] == [
        (first, folder), (second, folder), (first, folder), (f'"mailto:{AUTHOR_MAIL}"', folder)]
    window.close()
    case.expect_exit_zero(process, "closing after the requests")

    # Started where the books are missing.
    for book in BOOKS:
        (case.app / book).unlink()
    case.shell_log.unlink()
    process = case.start()
    window = case.window()
    click(case, window, ZORPWELL)
    click(case, window, FUMBLETON)
    click(case, window, CONTROLS["lblemailAuthor"].caption)
    requests = case.wait_requests(1, "the mail request")
    assert [r.args for r in requests] == [f'"mailto:{AUTHOR_MAIL}"'], \
        "only the mail request was carried out"
    assert not error_boxes(case), "an error box appeared"
    view = case.view()
    assert (view.flags.get("visible"), view.flags.get("enabled")) == (1, 1), \
        "the window is not ready for input"
    window.close()
    case.expect_exit_zero(process, "closing without the books")


def test_info_dialog(wine):
    """The Info message: modal, centred on the screen, one OK button; Ctrl+C
    copies its text; Escape, Enter and the close box dismiss it."""
    case = start(wine)
    process = case.start()
    window = case.window()
    for how in ("Escape", "Return", "close"):
        click(case, window, INFO)
        dialog = case.window(INFO_TITLE)
        view = case.view(INFO_TITLE)
        main = case.view()
        assert (main.flags.get("visible"), main.flags.get("enabled")) == (1, 0), \
            "the main window takes input while the message shows"
        assert [c.text for c in view.controls] == ["OK"], "one OK button"
        left, top, width, height = view.rect
        assert (left, top) == ((1024 - width) // 2, (768 - height) // 2), "centred on the screen"
        assert height > 30 * 12 and width < 1024, f"not sized to its 30 lines ({width}x{height})"
        case.wait_focus("OK", INFO_TITLE)
        if how == "Escape":
            case.user.key("ctrl+c", to=dialog)
            case.clipboard.wait_for(INFO_ON_THE_CLIPBOARD, "Ctrl+C in the message")
            assert case.view(INFO_TITLE).flags.get("visible") == 1, "Ctrl+C closed the message"
        if how == "close":
            dialog.close()
        else:
            case.user.key(how, to=dialog)
        case.wait_gone(INFO_TITLE)
        case.wait_view(lambda v: (v.flags.get("visible"), v.flags.get("enabled")) == (1, 1),
                       f"the main window to take input again after {how}")
    window.close()
    case.expect_exit_zero(process, "closing after the messages")
    assert case.ini.read_bytes() == ini_position(*CENTRE)


def test_info_dialog_wrapped(wine):
    """On a 640x480 screen lines wider than 320 pixels wrap: the message grows
    taller and no wider than the screen; it is still centred, and Ctrl+C
    still copies the text as it is, unwrapped."""
    case = start(wine, size=(640, 480))
    process = case.start()
    window = case.window()
    click(case, window, INFO)
    dialog = case.window(INFO_TITLE)
    view = case.view(INFO_TITLE)
    left, top, width, height = view.rect
    assert (left, top) == ((640 - width) // 2, (480 - height) // 2), "centred on the small screen"
    # Unwrapped, the 30 lines and the margin above them put the button's top
    # at about 32 lines; a wrapped line moves it down one more.
    line = int(case.probe("messagefont"))
    button_top = view.controls[0].y
    assert button_top >= 33 * line, f"OK at {button_top} with {line}-pixel lines: no line wrapped"
    assert width < 640, "the message is wider than the screen"
    case.user.key("ctrl+c", to=dialog)
    case.clipboard.wait_for(INFO_ON_THE_CLIPBOARD, "the unwrapped text")
    case.user.key("Escape", to=dialog)
    case.wait_gone(INFO_TITLE)
    window.close()
    case.expect_exit_zero(process, "closing after the wrapped message")


def move_outer(case, window, x, y):
    """Moves the Win32 outer frame to x,y: the X window is the client area,
    so the move adds the client's offset inside the frame."""
    view = case.view()
    dx, dy = view.client[0] - view.rect[0], view.client[1] - view.rect[1]
    case.server.run("xdotool", "windowmove", str(window.id), str(x + dx), str(y + dy))
    case.wait_view(lambda v: v.rect[:2] == (x, y), f"the window at {x},{y}")


def test_stored_position(wine):
    """A stored position is where the window opens; a move is saved; a
    missing top is centred. Closed once through the window manager, once
    with Alt+F4."""
    case = start(wine)
    case.ini.write_bytes(b"[Metrics]\r\nLeft=$7B\r\nTop=77\r\n")
    process = case.start()
    window = case.window()
    assert case.view().rect == (123, 77, *OUTER_SIZE), "opened at the stored position ($7B is 123)"
    move_outer(case, window, 200, 150)
    window.close()
    case.expect_exit_zero(process, "closing after the move")
    assert case.ini.read_bytes() == ini_position(200, 150)

    # Left stored, top missing.
    case.ini.write_bytes(b"[Metrics]\r\nLeft=40\r\n")
    process = case.start()
    window = case.window()
    assert case.view().rect == (40, CENTRE[1], *OUTER_SIZE), "left from the file, top centred"
    case.user.key("alt+F4", to=window)
    case.expect_exit_zero(process, "after Alt+F4")
    assert case.ini.read_bytes() == ini_position(40, CENTRE[1])


def test_scroll_bars(wine):
    """Scroll bars appear when the window is smaller than its controls and go
    when it is large enough again; the controls stay where they were."""
    case = start(wine)
    process = case.start()
    window = case.window()
    before = controls_of(case.view())
    case.server.run("xdotool", "windowsize", str(window.id), "200", "100")
    case.wait_view(lambda v: (v.flags["hscroll"], v.flags["vscroll"]) == (1, 1), "both scroll bars")
    case.server.run("xdotool", "windowsize", str(window.id), "500", "300")
    view = case.wait_view(lambda v: (v.flags["hscroll"], v.flags["vscroll"]) == (0, 0),
                          "no scroll bars")
    assert controls_of(view) == before, "the controls moved"
    window.close()
    case.expect_exit_zero(process, "closing after the resizes")


def test_maximised(wine):
    """Started maximised (wine start /max): the maximised corner is saved, and
    the next start opens there, not maximised."""
    case = start(wine)
    process = case.start("start", "/max", "/wait", "DivIrozovo.exe")
    window = case.window()
    view = case.wait_view(lambda v: v.flags.get("zoomed") == 1, "the window maximised")
    left, top = view.rect[:2]
    window.close()
    case.expect_exit_zero(process, "closing the maximised window")
    assert case.ini.read_bytes() == ini_position(left, top), "the maximised corner saved"
    process = case.start()
    window = case.window()
    assert subset(case.view().flags, NORMAL_STATE) == NORMAL_STATE, "maximised the next time"
    window.close()
    case.expect_exit_zero(process, "closing the next start")


# System commands (WM_SYSCOMMAND, 274) as the taskbar entry and the window
# menus send them.
SYSCOMMAND, SC_MINIMIZE, SC_CLOSE, SC_RESTORE = 274, 0xF020, 0xF060, 0xF120
APPLICATION = "owner:" + CAPTION
SHOWN = dict(visible=1, iconic=0, zoomed=0, foreground=1)
MAXIMISED = dict(SHOWN, zoomed=1)
HIDDEN = dict(visible=0, iconic=0, zoomed=0, foreground=0)


def start_shown(case, show):
    """Starts the program with `show` as the STARTUPINFO show command."""
    return case.start(windows_path(case.probe_exe), "launch", str(show), "DivIrozovo.exe")


def system_command(case, window, command):
    case.run("wine", str(case.probe_exe), "post", window, str(SYSCOMMAND), str(command),
             check=True)


def application_state(iconic, foreground=0):
    """The application window, as the probe sees it: the title as its text,
    unowned, shown; no size unless minimised. Unless minimised it passes the
    activation on; minimised by the user, it may keep it when no other
    program's window is there to take it (`foreground` None)."""
    wanted = dict(visible=1, iconic=iconic, zoomed=0, foreground=foreground)
    if foreground is None:
        del wanted["foreground"]
    def holds(view):
        return (view.title, view.owner, subset(view.flags, wanted)) == \
            (ERROR_TITLE, "(none)", wanted) and (iconic or view.rect[2:] == (0, 0))
    return holds


def test_show_commands(wine):
    """Whatever show command the starter passes, 3 opens the window maximised,
    7 minimises the application without activating it (only its entry
    shows), and every other value shows the window normally and active. The
    application window owns the main window in every case; its entry's Close
    ends the program, which saves where the window stands (or would stand,
    restored)."""
    case = start(wine)
    for show in range(12):
        main = {3: MAXIMISED, 7: HIDDEN}.get(show, SHOWN)
        case.ini.unlink(missing_ok=True)
        process = start_shown(case, show)
        case.wait_view(application_state(int(show == 7)),
                       f"the application window after show command {show}", APPLICATION)
        view = case.wait_view(lambda v: subset(v.flags, main) == main,
                              f"the window {main} after show command {show}")
        assert view.owner == ERROR_TITLE, f"owned by {view.owner!r} (show command {show})"
        system_command(case, APPLICATION, SC_CLOSE)
        case.expect_exit_zero(process, f"the entry's Close after show command {show}")
        saved = view.rect[:2] if show == 3 else CENTRE
        assert case.ini.read_bytes() == ini_position(*saved), f"saved (show command {show})"


def test_minimise_and_restore(wine):
    """Started minimised, restoring the entry shows the window, active, its
    focus on the first button. Minimising the window minimises the
    application, and takes the Info message with it; restored, the message is
    back over the window, active, its focus on OK, the window still disabled
    until the message is dismissed."""
    case = start(wine)
    process = start_shown(case, 7)
    case.wait_view(application_state(1), "the application minimised", APPLICATION)
    system_command(case, APPLICATION, SC_RESTORE)
    case.wait_view(lambda v: subset(v.flags, SHOWN) == SHOWN, "the window shown, active")
    case.wait_view(application_state(0), "the application restored", APPLICATION)
    case.wait_focus(ZORPWELL)
    window = case.window()
    case.user.key("Tab", to=window)
    case.wait_focus(INFO)

    system_command(case, CAPTION, SC_MINIMIZE)
    case.wait_view(application_state(1, None), "the window's Minimize minimising the application",
                   APPLICATION)
    case.wait_view(lambda v: subset(v.flags, HIDDEN) == HIDDEN, "the window hidden")
    system_command(case, APPLICATION, SC_RESTORE)
    case.wait_view(lambda v: subset(v.flags, SHOWN) == SHOWN, "the window back, active")
    case.wait_focus(INFO)

    case.user.key("space", to=window)
    case.window(INFO_TITLE)
    case.wait_view(lambda v: v.flags.get("foreground") == 1, "the message active", INFO_TITLE)
    system_command(case, APPLICATION, SC_MINIMIZE)
    case.wait_view(application_state(1, None), "the entry's Minimize during the message",
                   APPLICATION)
    for caption in (CAPTION, INFO_TITLE):
        case.wait_view(lambda v: v.flags.get("visible") == 0, "hidden while minimised", caption)
    system_command(case, APPLICATION, SC_RESTORE)
    active = dict(visible=1, foreground=1)
    case.wait_view(lambda v: subset(v.flags, active) == active, "the message back, active",
                   INFO_TITLE)
    case.wait_focus("OK", INFO_TITLE)
    view = case.view()
    assert (view.flags.get("visible"), view.flags.get("enabled")) == (1, 0), \
        "the window takes input while the message shows"
    dialog = case.window(INFO_TITLE)
    case.user.key("Escape", to=dialog)
    case.wait_gone(INFO_TITLE)
    case.wait_view(lambda v: subset(v.flags, SHOWN) == SHOWN and v.flags.get("enabled") == 1,
                   "the window active again after the message")
    case.wait_focus(INFO)
    window.close()
    case.expect_exit_zero(process, "closing after the restores")
    assert case.ini.read_bytes() == ini_position(*CENTRE)


def test_read_only_settings(wine):
    """A read-only settings file: the window opens where it says; at the end
    the write error shows once, the file keeps its bytes and the program
    exits 0."""
    case = start(wine, unprivileged=True)
    seed = ini_position(100, 60)
    process = start_read_only(case, seed)
    window = case.window()
    assert case.view().rect == (100, 60, *OUTER_SIZE), "opened at the stored position"
    move_outer(case, window, 150, 90)
    window.close()
    box = error_box(case)
    texts = case.probe("texts", ERROR_TITLE).splitlines()
    assert save_error_text(f"{case.app_windows_path}\\DivIrozovo.INI") in texts, \
        f"the error box does not name the settings file: {texts}"
    case.user.key("Return", to=box)
    case.expect_exit_zero(process, "after OK in the error box")
    assert case.ini.read_bytes() == seed, "the file changed"


def test_end_session(wine):
    """The session ends while the program runs: it saves its position and exits."""
    case = start(wine)
    process = case.start()
    case.window()
    case.run("wineboot", "--end-session")
    case.expect_exit_zero(process, "at the end of the session")
    assert case.ini.read_bytes() == ini_position(*CENTRE)


def test_end_session_with_read_only_settings(wine):
    """The session ends while the settings file is read-only, with nothing
    open and with the Info message open: the write error shows, naming the
    file, and the session's end waits for it; after OK the program exits 0
    and the file keeps its bytes."""
    case = start(wine, unprivileged=True)
    seed = ini_position(100, 60)
    for info_open in (False, True):
        process = start_read_only(case, seed)
        window = case.window()
        if info_open:
            click(case, window, INFO)
            case.window(INFO_TITLE)
        session = case.start("wineboot", "--end-session")
        box = error_box(case)
        texts = case.probe("texts", ERROR_TITLE).splitlines()
        assert save_error_text(f"{case.app_windows_path}\\DivIrozovo.INI") in texts, \
            f"the error box does not name the settings file: {texts}"
        assert process.poll() is None, "the program ended with its error box open"
        assert len(error_boxes(case)) == 1, "the error was shown more than once"
        case.user.key("Return", to=box)
        case.expect_exit_zero(process, f"after OK at the end of the session (Info open: {info_open})")
        case.expect_exit_zero(session, "wineboot --end-session")
        assert case.ini.read_bytes() == seed, "the file changed"


def start_dense(wine, dpi):
    """A case whose screen has `dpi` dots per inch, the program started on it
    and its first focus given: (case, process, window, the controls as laid
    out, unscrolled)."""
    case = start(wine)
    case.run("wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
             "/t", "REG_DWORD", "/d", str(dpi), "/f")
    # The density is read when the session starts.
    case.stop_server()
    case.start_server()
    process = case.start()
    window = case.window()
    case.wait_focus(ZORPWELL)
    # The window font, -11 at 96 dots per inch, scaled by MulDiv (half away
    # from zero: -14 at 120); the layout by its text height over 13.
    height = int(case.probe("textheight", "MS Sans Serif", -muldiv(11, dpi, 96)))
    laid_out = {row[-1]: row for row in expected_controls(case, height, 13)}
    return case, process, window, laid_out


def scrolled(view, laid_out, text):
    """How far the window is scrolled (right, down), from where the control
    showing `text` stands and where the layout puts it. The probe cannot ask
    Wine for another program's scroll positions."""
    control = view.control(text)
    return laid_out[text][2] - control.x, laid_out[text][3] - control.y


def in_view(control, view):
    """The control wholly inside the client area (without its scroll bars)."""
    width, height = view.client[2:]
    return control.x >= 0 and control.y >= 0 and control.x + control.width <= width and \
        control.y + control.height <= height


def test_dense_screen(wine):
    """A denser screen (120 dots per inch): the window keeps its outer size
    and the controls, scaled by the larger font's height, outgrow it: scroll
    bars show, scrolled as far as brings the focused first button into view."""
    case, process, window, laid_out = start_dense(wine, 120)
    view = case.view()
    assert view.rect == (*CENTRE, *OUTER_SIZE), "outer size kept"
    assert view.flags["hscroll"] or view.flags["vscroll"], "no scroll bar over the larger controls"
    left, top = scrolled(view, laid_out, ZORPWELL)
    assert controls_of(view) == [(kind, cid, x - left, y - top, *rest) for kind, cid, x, y, *rest
                                 in laid_out.values()], \
        f"controls scaled by the text height over 13, all scrolled by {left},{top}"
    zorpwell = view.control(ZORPWELL)
    assert in_view(zorpwell, view), f"the focused {zorpwell} is not in {view.client}"
    _, _, x, _, width, *_ = laid_out[ZORPWELL]
    assert (left, top) == (max(x + width - view.client[2], 0), 0), \
        "scrolled other than as little as brings the focused button into view"
    window.close()
    case.expect_exit_zero(process, "closing on the dense screen")


# A wheel notch scrolls three lines of 8 pixels (Wine's setting of lines per notch is 3).
NOTCH = 24


def test_dense_screen_tab_and_wheel(wine):
    """At 144 dots per inch Info starts out of view: Tab to it scrolls it
    wholly into the client area, as little as needed, and a notch of the
    wheel up scrolls back."""
    case, process, window, laid_out = start_dense(wine, 144)
    view = case.view()
    assert not in_view(view.control(INFO), view), "Info in view from the start"
    case.user.key("Tab", to=window)
    case.wait_focus(INFO)
    # The focus and the scrolling are one step of the program.
    shown = case.view()
    info = shown.control(INFO)
    x, y, width, height = shown.client
    assert in_view(info, shown), f"{info} is not inside the client area {shown.client}"
    assert (info.x + info.width, info.y + info.height) == (width, height), \
        f"{info} scrolled further than into the corner of {shown.client}"
    left, top = scrolled(shown, laid_out, INFO)
    assert top >= NOTCH, f"scrolled down by {top} only"

    case.user.pointer_to(x + width // 3, y + height // 2)
    case.server.run("xdotool", "click", "4")
    moved = case.wait_view(lambda v: v.control(INFO) != info, "the wheel to scroll")
    assert scrolled(moved, laid_out, INFO) == (left, top - NOTCH), "a notch up: three lines"
    assert scrolled(moved, laid_out, ZORPWELL) == (left, top - NOTCH), "the controls move together"
    window.close()
    case.expect_exit_zero(process, "closing after the wheel")


def test_information_fits_a_dense_small_screen(wine):
    """At 192 dots per inch on 1024x768 the Information message as designed
    (wrapped at half the screen's width) is taller than the screen: it fits
    the screen, title bar and all, its text in an area that scrolls above
    OK, which is on the screen and dismisses it."""
    case, process, window, _ = start_dense(wine, 192)
    case.user.key("Tab", to=window)
    case.wait_focus(INFO)
    case.user.key("space", to=window)
    dialog = case.window(INFO_TITLE)
    view = case.view(INFO_TITLE)
    left, top, width, height = view.rect
    assert left >= 0 and top >= 0 and left + width <= 1024 and top + height <= 768, \
        f"the message at {view.rect} is not on the 1024x768 screen"
    ok = view.control("OK")
    assert in_view(ok, view), f"OK at {ok} is not in the client area {view.client}"
    text = [c for c in view.controls if c.kind.lower() == "edit"]
    assert len(text) == 1, f"no scrolling text area in {view.controls}"
    assert in_view(text[0], view) and text[0].y + text[0].height <= ok.y, \
        f"the text area {text[0]} is not above OK {ok} in {view.client}"
    case.wait_focus("OK", INFO_TITLE)
    case.user.key("Return", to=dialog)
    case.wait_gone(INFO_TITLE)
    window.close()
    case.expect_exit_zero(process, "closing after the dense message")


def close_from_outside(case, how):
    """Tells the main window to close as other programs do: WM_CLOSE (16)
    posted to it, or the end of the session."""
    if how == "post":
        case.run("wine", str(case.probe_exe), "post", CAPTION, "16", check=True)
    else:
        case.run("wineboot", "--end-session")


def test_close_during_dialog(wine):
    """Told to close while the Info message is open, the program ends the
    message, saves its position and exits with 0."""
    case = start(wine)
    for how in ("post", "session"):
        case.ini.unlink(missing_ok=True)
        process = case.start()
        window = case.window()
        click(case, window, INFO)
        case.window(INFO_TITLE)
        close_from_outside(case, how)
        case.expect_exit_zero(process, f"closed from outside ({how}) during the message")
        assert case.ini.read_bytes() == ini_position(*CENTRE), f"position not saved ({how})"


def test_close_during_error_box(wine):
    """Told to close while the error box of a failed save is open, the
    program ends the box and exits with 0."""
    case = start(wine, unprivileged=True)
    seed = ini_position(100, 60)
    process = start_read_only(case, seed)
    window = case.window()
    window.close()
    error_box(case)
    close_from_outside(case, "post")
    case.expect_exit_zero(process, "closed from outside during the error box")
    assert case.ini.read_bytes() == seed, "the file changed"


def running(process):
    """None while the program runs, else its exit code, for expect_staying."""
    code = process.poll()
    return None if code is None else f"exit code {code}"


def test_information_stays_while_return_is_held(wine):
    """Return held on the Info button opens the message, and its auto-repeat
    does not dismiss it, held or after; a new Return does."""
    case = start(wine)
    process = case.start()
    window = case.window()
    window.activate()
    case.user.key("Tab", to=window)
    case.wait_focus(INFO)
    with held(case.server, "Return"):
        dialog = case.window(INFO_TITLE)
        expect_staying(lambda: running(process), dialog.viewable,
                       "the Information dialog (Return still held)")
    expect_staying(lambda: running(process), dialog.viewable,
                   "the Information dialog (Return released)")
    case.user.key("Return", to=dialog)
    case.wait_gone(INFO_TITLE)
    window.close()
    case.expect_exit_zero(process, "closing after the Information dialog")


def test_error_box_stays_while_alt_f4_is_held(wine):
    """Alt+F4 held on the main window closes it; the error box of the failed
    save that takes its place stays, held or after; a new Alt+F4 closes it.
    Without a window manager, so that the keys reach the program and the
    system turns them into closes, as on Windows (under openbox the binding
    is the manager's, which no Windows program sees)."""
    case = start(wine, unprivileged=True, wm="none")
    seed = ini_position(100, 60)
    process = start_read_only(case, seed)
    window = case.window()
    window.activate()
    with held(case.server, "alt+F4"):
        box = error_box(case)
        expect_staying(lambda: running(process), box.viewable, "the error box (Alt+F4 still held)")
    expect_staying(lambda: running(process), box.viewable, "the error box (Alt+F4 released)")
    case.user.key("alt+F4", to=box)
    case.expect_exit_zero(process, "after Alt+F4 in the error box")
    assert case.ini.read_bytes() == seed, "the file changed"


def press_and_release(case, window, points):
    """A left press at the first of `points` (client coordinates of
    `window`), the pointer moved through the others, released at the last."""
    client = window.client()
    (x, y), *moves = points
    case.user.pointer_to(client.x + x, client.y + y)
    case.server.run("xdotool", "mousedown", "1")
    for x, y in moves:
        case.user.pointer_to(client.x + x, client.y + y)
    case.server.run("xdotool", "mouseup", "1")


def test_link_release(wine):
    """The e-mail link acts on a release over its text, not on the press. A
    book button's request, made after each try, shows that the try was
    handled."""
    case = start(wine)
    process = case.start()
    window = case.window()
    link = case.view().control(CONTROLS["lblemailAuthor"].caption)
    on = (link.x + link.width // 2, link.y + link.height // 2)
    off = (on[0], link.y + link.height + 6)
    mail, book = f'"mailto:{AUTHOR_MAIL}"', f'"{case.app_windows_path}\\{BOOKS[0]}"'
    expected = []
    for name, points, requested in [("dragged off", (on, off), False),
                                    ("pressed beside, released on it", (off, on), False),
                                    ("dragged off and back", (on, off, on), True),
                                    ("clicked", (on,), True)]:
        press_and_release(case, window, points)
        expected += [mail] if requested else []
        click(case, window, ZORPWELL)
        expected.append(book)
        case.wait_requests(len(expected), f"the book's request after the try {name!r}")
        assert [r.args for r in case.requests()] == expected, f"requests after {name!r}"
    window.close()
    case.expect_exit_zero(process, "closing after the link")


def test_clipboard_busy(wine):
    """Ctrl+C while another program holds the clipboard: the copy is skipped
    and the message stays open; once the clipboard is free, Ctrl+C copies."""
    case = start(wine)
    process = case.start()
    window = case.window()
    click(case, window, INFO)
    dialog = case.window(INFO_TITLE)
    release, held = case.folder / "release", case.folder / "holder.log"
    with open(held, "wb") as log:
        holder = subprocess.Popen([*case.as_user, "wine", str(case.probe_exe), "holdclipboard",
                                   windows_path(release)], cwd=case.app, env=case.env,
                                  stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.DEVNULL)
    case.runs.append(holder)
    wait_for(lambda: b"held" in held.read_bytes(), "the other program to hold the clipboard")
    case.user.key("ctrl+c", to=dialog)
    # The press on OK is handled after the key: once OK shows pressed, the
    # copy has been tried. The press is then dragged off OK: no dismissal.
    ok = case.view(INFO_TITLE).control("OK")
    client = dialog.client()
    case.user.pointer_to(client.x + ok.x + ok.width // 2, client.y + ok.y + ok.height // 2)
    case.server.run("xdotool", "mousedown", "1")
    wait_for(lambda: case.probe("pushed", INFO_TITLE, "OK").strip() == "1", "OK to show pressed")
    case.user.pointer_to(client.x + 4, client.y + 4)
    case.server.run("xdotool", "mouseup", "1")
    assert case.view(INFO_TITLE).flags.get("visible") == 1, \
        "the message closed when the clipboard was busy"
    assert not error_boxes(case), "an error box appeared"
    release.touch()
    assert holder.wait(timeout=60) == 0, "the other program failed to hold the clipboard"
    case.clipboard.set_stale()
    case.user.key("ctrl+c", to=dialog)
    case.clipboard.wait_for(INFO_ON_THE_CLIPBOARD, "Ctrl+C once the clipboard is free")
    case.user.key("Escape", to=dialog)
    case.wait_gone(INFO_TITLE)
    window.close()
    case.expect_exit_zero(process, "closing after the copies")


def test_settings_in_a_folder_the_code_page_cannot_name(wine):
    """The program in a folder whose name code page 1252 has no letters for
    (C:\\Книги\\Pindle as Wine shows it): a book opens; the position is saved
    into the settings file in that folder, as the profile functions write it,
    and the next start opens there; no error box."""
    case = start(wine, app_folder="Книги/Pindle")
    assert case.probe("codepage").strip() == "1252", "Wine runs another code page"
    process = case.start()
    window = case.window()
    # The books beside it open too.
    click(case, window, ZORPWELL)
    (request,) = case.wait_requests(1, "the request of the first book")
    assert request.args.endswith(f'\\{BOOKS[0]}"'), request
    move_outer(case, window, 210, 140)
    window.close()
    case.expect_exit_zero(process, "closing in a Cyrillic folder")
    assert not error_boxes(case)
    assert case.ini.read_bytes() == ini_position(210, 140)
    assert sorted(p.name for p in case.app.iterdir()) == \
        sorted(["DivIrozovo.INI", "DivIrozovo.exe", *BOOKS])

    process = case.start()
    window = case.window()
    assert case.view().rect == (210, 140, *OUTER_SIZE), "not opened at the saved position"
    window.close()
    case.expect_exit_zero(process, "closing the second run")
