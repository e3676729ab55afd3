// The modal message dialog and the standard error box.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/backend.h"
#include "core/dialog_text.h"
#include "core/scaling.h"
#include "win32_backend.h"

using namespace vcl::win32;
using vcl::backend::MessageBoxRequest;

namespace {

// Name under which the dialog's window class is registered once per instance; RegisterDialogClass
// and both CreateWindowExA calls in ShowMessageBox must use the same name.
const char* const DialogClassName = "DivIrozovoMessage";
// Button i gets control ID FirstButtonId + i, which keeps button commands apart from IDOK and
// IDCANCEL. For example, the third button sends ID 102, and DialogProc turns that into Result 2.
constexpr int FirstButtonId = 100;
// The same style and extended style go to AdjustWindowRectEx and to CreateWindowExA. Without that,
// the outer size computed from the client size would not fit the window that is actually made.
constexpr DWORD DialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD DialogExStyle = WS_EX_DLGMODALFRAME;

// Where everything goes, in client pixels.
struct Layout {
    // The wrapped message, one entry per row drawn.
    std::vector<std::string> Lines;
    int LineHeight = 0;
    POINT IconAt = {};
    POINT TextAt = {};
    // One rectangle per button in the request, in the same order, so index i is the button with ID
    // FirstButtonId + i.
    std::vector<RECT> Buttons;
    SIZE Client = {};
};

// Handed to CreateWindowExA as the creation parameter and kept in GWLP_USERDATA. It lives on
// ShowMessageBox's stack, so it must outlive the window.
struct Dialog {
    const MessageBoxRequest& Request;
    Layout Place;
    HFONT TextFont;
    HICON Icon;
    // -1 while the dialog is open. Any value of 0 or more ends the message loop in ShowMessageBox.
    int Result = -1;
};

// Null for NoIcon, so no icon is loaded and LayOut leaves no room for one.
const char* IconResource(vcl::backend::DialogIcon Icon)
{
    using vcl::backend::DialogIcon;
    switch (Icon) {
        case DialogIcon::Warning:
            return IDI_WARNING;
        case DialogIcon::Error:
            return IDI_ERROR;
        case DialogIcon::Information:
            return IDI_INFORMATION;
        case DialogIcon::Confirmation:
            return IDI_QUESTION;
        case DialogIcon::NoIcon:
            break;
    }
    return nullptr;
}

OwnedFont MessageFont()
{
    NONCLIENTMETRICSA metrics = {};
    // Without the padded border (Vista's addition): every version takes that size.
    metrics.cbSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);
    Check(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0),
          "SystemParametersInfoA");
    return OwnedFont(Check(CreateFontIndirectA(&metrics.lfMessageFont), "CreateFontIndirectA"));
}

// Margins and spacing in dialog units: a quarter of the average character
// width across, an eighth of the text height down.
Layout LayOut(const MessageBoxRequest& Request, HFONT TextFont, bool HasIcon)
{
    using vcl::core::MulDiv;
    // With a unit of 7 by 16 pixels, the margins come to 8*7/4 = 14 across and 8*16/8 = 16 down,
    // and a button is 14*16/8 = 28 pixels high.
    const SIZE unit = MeasureFont(TextFont);
    const int horzMargin = MulDiv(8, unit.cx, 4);
    const int vertMargin = MulDiv(8, unit.cy, 8);
    const int horzSpacing = MulDiv(10, unit.cx, 4);
    const int vertSpacing = MulDiv(10, unit.cy, 8);
    const int buttonSpacing = MulDiv(4, unit.cx, 4);
    const int buttonHeight = MulDiv(14, unit.cy, 8);

    Layout place;
    ScreenDC dc;
    Selection selected(dc, TextFont);
    // Lines are wrapped at half the screen width, so on a screen 1920 pixels wide a row holds at
    // most 960 pixels of text.
    const int maxWidth = Check(GetSystemMetrics(SM_CXSCREEN), "GetSystemMetrics") / 2;
    place.Lines = vcl::core::WrapDialogText(Request.Text, maxWidth,
                                            [&](const std::string& s) { return TextWidth(dc, s); });
    place.LineHeight = unit.cy;
    int textWidth = 0;
    for (const std::string& line : place.Lines)
        textWidth = std::max(textWidth, TextWidth(dc, line));
    const int textHeight = place.LineHeight * static_cast<int>(place.Lines.size());

    const int iconSize = HasIcon ? Check(GetSystemMetrics(SM_CXICON), "GetSystemMetrics") : 0;
    place.IconAt = {horzMargin, vertMargin};
    place.TextAt = {horzMargin + (HasIcon ? iconSize + horzSpacing : 0), vertMargin};

    std::vector<int> widths;
    int buttonsWidth = 0;
    for (const std::string& caption : Request.Buttons) {
        // Each button is at least 50 dialog units wide (87 pixels for a unit 7 wide), or its
        // caption plus 8 pixels if that is wider.
        widths.push_back(std::max(MulDiv(50, unit.cx, 4), TextWidth(dc, caption) + 8));
        buttonsWidth += widths.back();
    }
    // n buttons have n-1 gaps between them; the max with 0 keeps an empty list from subtracting a
    // gap.
    buttonsWidth += buttonSpacing * std::max<int>(0, static_cast<int>(widths.size()) - 1);

    // The client is as wide as the wider of two rows: icon plus text, or the buttons with a margin
    // on each side.
    place.Client.cx =
        std::max<LONG>(place.TextAt.x + textWidth + horzMargin, buttonsWidth + 2 * horzMargin);
    // The buttons sit below whichever is taller, the icon or the text block.
    const int buttonTop = vertMargin + std::max(iconSize, textHeight) + vertSpacing;
    place.Client.cy = buttonTop + buttonHeight + vertMargin;
    // The button row is centred, so when the text is wider the buttons start past the left margin.
    int x = (place.Client.cx - buttonsWidth) / 2;
    for (int width : widths) {
        place.Buttons.push_back({x, buttonTop, x + width, buttonTop + buttonHeight});
        x += width + buttonSpacing;
    }
    return place;
}

void Paint(HWND Window, const Dialog& State)
{
    PAINTSTRUCT paint;
    // The End object calls EndPaint even when a later Check throws out of this function.
    const HDC dc = Check(BeginPaint(Window, &paint), "BeginPaint");
    struct End {
        HWND Window;
        PAINTSTRUCT* Paint;
        ~End() { EndPaint(Window, Paint); }
    } end{Window, &paint};
    // Drawn at the system's default icon size, the same size LayOut reserved through SM_CXICON.
    if (State.Icon)
        Check(DrawIconEx(dc, State.Place.IconAt.x, State.Place.IconAt.y, State.Icon, 0, 0, 0,
                         nullptr, DI_NORMAL | DI_DEFAULTSIZE),
              "DrawIconEx");
    Selection selected(dc, State.TextFont);
    if (!SetBkMode(dc, TRANSPARENT)) ThrowLastError("SetBkMode");
    if (SetTextColor(dc, GetSysColor(COLOR_BTNTEXT)) == CLR_INVALID) ThrowLastError("SetTextColor");
    int y = State.Place.TextAt.y;
    for (const std::string& line : State.Place.Lines) {
        Check(TextOutA(dc, State.Place.TextAt.x, y, line.c_str(), static_cast<int>(line.size())),
              "TextOutA");
        y += State.Place.LineHeight;
    }
}

LRESULT CALLBACK DialogProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    // WM_NCCREATE is the first message that carries the creation parameter, the Dialog.
    // SetLastError is cleared first because a previous value of 0 from SetWindowLongPtrA only
    // means failure when an error is also set. Returning FALSE makes CreateWindowExA fail.
    if (Message == WM_NCCREATE) {
        auto* created = reinterpret_cast<CREATESTRUCTA*>(LParam);
        SetLastError(ERROR_SUCCESS);
        if (!SetWindowLongPtrA(Window, GWLP_USERDATA,
                               reinterpret_cast<LONG_PTR>(created->lpCreateParams)) &&
            GetLastError() != ERROR_SUCCESS)
            return FALSE;
    }
    auto* state = reinterpret_cast<Dialog*>(GetWindowLongPtrA(Window, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE find no state and get default handling.
    if (!state) return DefWindowProcA(Window, Message, WParam, LParam);
    bool handled = true;
    LRESULT result = 0;
    Application->Guard([&] {
        switch (Message) {
            case WM_PAINT:
                Paint(Window, *state);
                break;
            case WM_COMMAND: {
                const int id = LOWORD(WParam);
                // Escape arrives from IsDialogMessageA as IDCANCEL. An ID outside the button range
                // and not IDOK or IDCANCEL leaves Result unchanged, so the dialog stays open.
                if (id == IDOK) state->Result = state->Request.DefaultButton;
                if (id == IDCANCEL) state->Result = state->Request.CancelButton;
                if (id >= FirstButtonId &&
                    id < FirstButtonId + static_cast<int>(state->Request.Buttons.size()))
                    state->Result = id - FirstButtonId;
                break;
            }
            // IsDialogMessageA asks the dialog which control is the default when Enter is pressed.
            // The high word DC_HASDEFID marks the answer as valid.
            case DM_GETDEFID:
                result = MAKELRESULT(FirstButtonId + state->Request.DefaultButton, DC_HASDEFID);
                break;
            // The close box and Alt+F4 count as the cancel button. This case is marked handled, so
            // DefWindowProcA does not destroy the window; Modal destroys it instead.
            case WM_CLOSE:
                state->Result = state->Request.CancelButton;
                break;
            default:
                handled = false;
        }
    });
    return handled ? result : DefWindowProcA(Window, Message, WParam, LParam);
}

void RegisterDialogClass()
{
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    // Registration happens only on the first call; later calls find the class and reuse it.
    if (GetClassInfoExA(Instance(), DialogClassName, &existing)) return;
    WNDCLASSEXA dialog = {};
    dialog.cbSize = sizeof dialog;
    dialog.lpfnWndProc = DialogProc;
    dialog.hInstance = Instance();
    dialog.hCursor = Check(LoadCursorA(nullptr, IDC_ARROW), "LoadCursorA");
    // A system colour index plus one is the form the class background takes for a system colour
    // brush.
    dialog.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    dialog.lpszClassName = DialogClassName;
    Check(RegisterClassExA(&dialog), "RegisterClassExA");
}

// Ctrl+C alone, pressed in the dialog.
bool IsCopyKey(const MSG& Message, HWND Dialog)
{
    // The high bit is set while the key is down, as of the message being read, so Ctrl+Shift+C and
    // Ctrl+Alt+C do not match.
    auto down = [](int Key) { return (GetKeyState(Key) & 0x8000) != 0; };
    // The keystroke usually goes to the focused button, a child of the dialog, rather than to the
    // dialog itself.
    return Message.message == WM_KEYDOWN && Message.wParam == 'C' && down(VK_CONTROL) &&
           !down(VK_SHIFT) && !down(VK_MENU) &&
           (Message.hwnd == Dialog || IsChild(Dialog, Message.hwnd));
}

// The owner stays disabled and the dialog exists while this is alive.
class Modal {
public:
    Modal(HWND Owner, HWND Dialog) : owner(Owner), dialog(Dialog)
    {
        if (owner) EnableWindow(owner, FALSE);
    }
    ~Modal()
    {
        // Enabled first, so that the system gives the owner the activation back.
        if (owner) EnableWindow(owner, TRUE);
        // DestroyWindow runs in the destructor, so a throw anywhere after Modal is built still
        // removes the dialog and enables the owner again.
        const BOOL destroyed = DestroyWindow(dialog);
        assert(destroyed && "the dialog was destroyed twice");
        (void)destroyed;
    }
    Modal(const Modal&) = delete;
    Modal& operator=(const Modal&) = delete;

private:
    HWND owner;
    HWND dialog;
};

}  // namespace

namespace vcl::backend {

int ShowMessageBox(const MessageBoxRequest& Request)
{
    assert(!Request.Buttons.empty() && "a dialog needs a button to dismiss it");
    RegisterDialogClass();
    const OwnedFont textFont = MessageFont();
    const char* iconName = IconResource(Request.Icon);
    const HICON icon = iconName ? Check(LoadIconA(nullptr, iconName), "LoadIconA") : nullptr;
    // state is declared before modal, so it is destroyed after Modal's destructor has destroyed
    // the window that points to it.
    Dialog state{Request, LayOut(Request, textFont.get(), icon != nullptr), textFont.get(), icon};

    // AdjustWindowRectEx grows the client rectangle by the caption and frame, giving the window
    // size to create.
    RECT outer = {0, 0, state.Place.Client.cx, state.Place.Client.cy};
    Check(AdjustWindowRectEx(&outer, DialogStyle, FALSE, DialogExStyle), "AdjustWindowRectEx");
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // Centred on the screen, not on the window that opened it.
    const int left = (Check(GetSystemMetrics(SM_CXSCREEN), "GetSystemMetrics") - width) / 2;
    const int top = (Check(GetSystemMetrics(SM_CYSCREEN), "GetSystemMetrics") - height) / 2;
    // The owner is the main window or, when there is none, the application window. Modal disables
    // it so that only the dialog takes input.
    HWND owner = MainWindow();
    if (!owner) owner = reinterpret_cast<HWND>(ApplicationHandle());
    const HWND dialog =
        Check(CreateWindowExA(DialogExStyle, DialogClassName, Request.Caption.c_str(), DialogStyle,
                              left, top, width, height, owner, nullptr, Instance(), &state),
              "CreateWindowExA");
    Modal modal(owner, dialog);

    HWND defaultButton = nullptr;
    for (std::size_t i = 0; i < Request.Buttons.size(); ++i) {
        const bool isDefault = static_cast<int>(i) == Request.DefaultButton;
        const RECT& at = state.Place.Buttons[i];
        const HWND button =
            Check(CreateWindowExA(0, WC_BUTTONA, Request.Buttons[i].c_str(),
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                                      (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                  at.left, at.top, at.right - at.left, at.bottom - at.top, dialog,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(FirstButtonId + i)),
                                  Instance(), nullptr),
                  "CreateWindowExA");
        // FALSE asks for no redraw, since the dialog is not yet shown.
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(textFont.get()), FALSE);
        if (isDefault) defaultButton = button;
    }
    // Shown only after every button exists, so it appears complete.
    ShowWindow(dialog, SW_SHOWNORMAL);
    if (defaultButton) CheckCleared([&] { return SetFocus(defaultButton); }, "SetFocus");

    // GetMessageA with no window pulls messages for every window of the thread, so the owner still
    // repaints while it is disabled.
    while (state.Result < 0) {
        MSG message;
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == -1) ThrowLastError("GetMessageA");
        if (got == 0) {
            // Leave the quit request for the application's own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            // The quit is reposted, and the dialog reports the cancel button.
            return Request.CancelButton;
        }
        // Ctrl+C is taken before IsDialogMessageA sees it. The dialog stays open, and
        // ClipboardText is copied rather than the drawn lines.
        if (IsCopyKey(message, dialog)) {
            Check(MessageBeep(MB_OK), "MessageBeep");
            CopyToClipboard(dialog, Request.ClipboardText);
            continue;
        }
        // IsDialogMessageA handles Tab, Enter and Escape; all other messages are dispatched as
        // usual.
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return state.Result;
}

void ShowErrorBox(const std::string& Text, const std::string& Caption)
{
    // Task-modal: every window of the program waits until it is dismissed.
    Check(MessageBoxA(nullptr, Text.c_str(), Caption.c_str(), MB_ICONERROR | MB_OK | MB_TASKMODAL),
          "MessageBoxA");
}

}  // namespace vcl::backend
