// The modal message dialog and the standard error box.
#include <cstddef>
#include <vector>

#include "core/backend.h"
#include "core/message_dialog_fit.h"
#include "core/message_dialog_layout.h"
#include "win32_backend.h"

using namespace vcl::win32;
using vcl::backend::MessageBoxRequest;

namespace {

// Name under which the dialog's window class is registered once per instance; RegisterDialogClass
// and CreateWindowExA must agree on it.
const char* const DialogClassName = "DivIrozovoMessage";
// Button i gets control ID FirstButtonId + i, which keeps button commands apart from IDOK and
// IDCANCEL.
constexpr int FirstButtonId = 100;
constexpr DWORD DialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD DialogExStyle = WS_EX_DLGMODALFRAME;

// Passed as the creation parameter and kept in GWLP_USERDATA. It is declared before Modal in
// ShowMessageBox, so it outlives the window.
struct Dialog {
    const MessageBoxRequest& Request;
    vcl::core::MessageLayout Place;
    HFONT TextFont;
    HICON Icon;
    // -1 while open. The message loop ends once a handler stores a button index of 0 or more.
    int Result = -1;
    // The button that gets the focus when the dialog is activated again.
    HWND Focus = nullptr;
};

// Every icon but Error, NoIcon included, gets the information icon, so the result is never null
// and an icon is always loaded and drawn.
const char* IconResource(vcl::backend::DialogIcon Icon)
{
    return Icon == vcl::backend::DialogIcon::Error ? IDI_ERROR : IDI_INFORMATION;
}

OwnedFont MessageFont()
{
    NONCLIENTMETRICSA metrics = {};
    // The structure of the API level, Windows XP's, without Vista's padded
    // border: every version takes that size.
    metrics.cbSize = sizeof metrics;
    Check(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0),
          "SystemParametersInfoA");
    return OwnedFont(
        CheckResult(CreateFontIndirectA(&metrics.lfMessageFont), "CreateFontIndirectA"));
}

// The screen the dialog is shown on: its size, the work area the taskbar
// leaves and the frame of the dialog's style.
vcl::core::MessageScreen DialogScreen()
{
    // Gathers the screen size, the work area and the frame thickness that the layout and
    // PlaceMessage share.
    vcl::core::MessageScreen screen;
    screen.Width = CheckResult(GetSystemMetrics(SM_CXSCREEN), "GetSystemMetrics");
    screen.Height = CheckResult(GetSystemMetrics(SM_CYSCREEN), "GetSystemMetrics");
    RECT work = {};
    Check(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0), "SystemParametersInfoA");
    screen.WorkArea = {work.left, work.top, work.right, work.bottom};
    // AdjustWindowRectEx around an empty client rectangle leaves left and top negative. Negated,
    // each of the four numbers is how far the frame reaches past the client area on that side.
    RECT frame = {0, 0, 0, 0};
    Check(AdjustWindowRectEx(&frame, DialogStyle, FALSE, DialogExStyle), "AdjustWindowRectEx");
    screen.Frame = {-frame.left, frame.right, -frame.top, frame.bottom};
    // The width a vertical scroll bar takes, for when the text does not fit and scrolls.
    screen.ScrollBarWidth = CheckResult(GetSystemMetrics(SM_CXVSCROLL), "GetSystemMetrics");
    return screen;
}

// The portable layout, measured in the message font on the screen.
vcl::core::MessageLayout LayOut(const MessageBoxRequest& Request, HFONT TextFont,
                                const vcl::core::MessageScreen& Screen)
{
    const SIZE unit = MeasureFont(TextFont);
    ScreenDC dc;
    Selection selected(dc, TextFont);
    // The text may be at most half the screen width. The dc and its selected font stay alive while
    // FitMessage measures through the lambda.
    const vcl::core::MessageMetrics metrics{
        unit.cx, unit.cy, CheckResult(GetSystemMetrics(SM_CXICON), "GetSystemMetrics"),
        Screen.Width / 2};
    return vcl::core::FitMessage(Request.Text, Request.Buttons, metrics, Screen,
                                 [&](const std::string& s) { return TextWidth(dc, s); });
}

// True when the area given to the text is smaller than the text in either direction. For example,
// an area 400 wide with text 520 wide scrolls.
bool Scrolls(const vcl::core::MessageLayout& Layout)
{
    return Layout.Text.Right - Layout.Text.Left < Layout.TextWidth ||
           Layout.Text.Bottom - Layout.Text.Top < Layout.TextHeight;
}

// Text too large for the screen: a read-only edit control that scrolls over
// the lines as the dialog wrapped them.
void AddScrolledText(HWND Dialog, const vcl::core::MessageLayout& Layout, HFONT TextFont)
{
    // The rows are joined with CR LF, the line break a multiline edit control expects, so it shows
    // the same rows the dialog wrapped.
    std::string text;
    for (std::size_t i = 0; i < Layout.Lines.size(); ++i)
        text += (i ? "\r\n" : "") + Layout.Lines[i];
    // A horizontal scroll bar only when the rows are too wide. ES_AUTOHSCROLL then keeps the edit
    // control from wrapping them again.
    const bool across = Layout.Text.Right - Layout.Text.Left < Layout.TextWidth;
    const TRect& at = Layout.Text;
    const HWND edit =
        Check(CreateWindowExA(0, "EDIT", text.c_str(),
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                                  (across ? WS_HSCROLL | ES_AUTOHSCROLL : 0),
                              at.Left, at.Top, at.Right - at.Left, at.Bottom - at.Top, Dialog,
                              nullptr, Instance(), nullptr),
              "CreateWindowExA");
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont), FALSE);
    // Zero margins on both sides, so the text starts at the left of the area given to it.
    SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
}

void Paint(HWND Window, const Dialog& State)
{
    PAINTSTRUCT paint;
    const HDC dc = CheckResult(BeginPaint(Window, &paint), "BeginPaint");
    struct End {
        HWND Window;
        PAINTSTRUCT* Paint;
        ~End() { EndPaint(Window, Paint); }
    } end{Window, &paint};
    if (State.Icon)
        Check(DrawIconEx(dc, State.Place.Icon.Left, State.Place.Icon.Top, State.Icon, 0, 0, 0,
                         nullptr, DI_NORMAL | DI_DEFAULTSIZE),
              "DrawIconEx");
    // The icon is still painted when the text scrolls.
    if (Scrolls(State.Place)) return;  // the edit control shows the text
    Selection selected(dc, State.TextFont);
    if (!SetBkMode(dc, TRANSPARENT)) ThrowFailed("SetBkMode");
    if (SetTextColor(dc, GetSysColor(COLOR_BTNTEXT)) == CLR_INVALID) ThrowFailed("SetTextColor");
    int y = State.Place.Text.Top;
    for (const std::string& line : State.Place.Lines) {
        CheckResult(
            TextOutA(dc, State.Place.Text.Left, y, line.c_str(), static_cast<int>(line.size())),
            "TextOutA");
        y += State.Place.LineHeight;
    }
}

LRESULT CALLBACK DialogProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    if (Message == WM_NCCREATE) {
        auto* created = reinterpret_cast<CREATESTRUCTA*>(LParam);
        SetLastError(ERROR_SUCCESS);
        if (!SetWindowLongPtrA(Window, GWLP_USERDATA,
                               reinterpret_cast<LONG_PTR>(created->lpCreateParams)) &&
            GetLastError() != ERROR_SUCCESS)
            return FALSE;
    }
    auto* state = reinterpret_cast<Dialog*>(GetWindowLongPtrA(Window, GWLP_USERDATA));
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
                if (id == IDOK) state->Result = state->Request.DefaultButton;
                if (id == IDCANCEL) state->Result = state->Request.CancelButton;
                if (id >= FirstButtonId &&
                    id < FirstButtonId + static_cast<int>(state->Request.Buttons.size()))
                    state->Result = id - FirstButtonId;
                break;
            }
            case WM_ACTIVATE:
                // Switched away and back (Alt+Tab, the taskbar entry, the
                // application restored), the focus returns to its button.
                if (LOWORD(WParam) == WA_INACTIVE) {
                    // Only a control inside the dialog is remembered, and default handling still
                    // runs on deactivation.
                    const HWND focus = GetFocus();
                    if (focus && IsChild(Window, focus)) state->Focus = focus;
                    handled = false;
                } else if (state->Focus && !HIWORD(WParam)) {
                    // The nonzero high word means minimized; in that case the focus is not set and
                    // default handling runs. Otherwise the saved control gets the focus, and the
                    // message is marked handled so that DefWindowProcA does not move the focus.
                    CheckCleared([&] { return SetFocus(state->Focus); }, "SetFocus");
                } else {
                    handled = false;
                }
                break;
            // Asked by IsDialogMessageA when Enter is pressed; DC_HASDEFID marks the answer as
            // valid.
            case DM_GETDEFID:
                result = MAKELRESULT(FirstButtonId + state->Request.DefaultButton, DC_HASDEFID);
                break;
            // The close box and Alt+F4 count as the cancel button. Marked handled, so
            // DefWindowProcA does not destroy the window; Modal does.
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
    if (GetClassInfoExA(Instance(), DialogClassName, &existing)) return;
    WNDCLASSEXA dialog = {};
    dialog.cbSize = sizeof dialog;
    dialog.lpfnWndProc = DialogProc;
    dialog.hInstance = Instance();
    dialog.hCursor = Check(LoadCursorA(nullptr, IDC_ARROW), "LoadCursorA");
    dialog.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    dialog.lpszClassName = DialogClassName;
    Check(RegisterClassExA(&dialog), "RegisterClassExA");
}

// Ctrl+C alone, pressed in the dialog.
bool IsCopyKey(const MSG& Message, HWND Dialog)
{
    auto down = [](int Key) { return (GetKeyState(Key) & 0x8000) != 0; };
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
    // Kept until the function returns, so it spans every pass of the message loop below.
    const EarlierKeysFilter earlierKeys;
    RegisterDialogClass();
    const OwnedFont textFont = MessageFont();
    const HICON icon = Check(LoadIconA(nullptr, IconResource(Request.Icon)), "LoadIconA");
    // Measured once, for both the layout and the window's position.
    const vcl::core::MessageScreen screen = DialogScreen();
    Dialog state{Request, LayOut(Request, textFont.get(), screen), textFont.get(), icon};

    // Centred on the screen, not on the window that opened it, and within
    // the work area.
    const auto& frame = screen.Frame;
    // The outer size is the client size plus the frame on both sides. For example, a 300 by 120
    // client with frames of 3 and 3 across and 26 and 3 down gives 306 by 149.
    const TRect outer =
        vcl::core::PlaceMessage(screen, state.Place.ClientWidth + frame.Left + frame.Right,
                                state.Place.ClientHeight + frame.Top + frame.Bottom);
    const int left = outer.Left, top = outer.Top;
    const int width = outer.Right - outer.Left, height = outer.Bottom - outer.Top;
    HWND owner = MainWindow();
    if (!owner) owner = reinterpret_cast<HWND>(ApplicationHandle());
    const HWND dialog =
        Check(CreateWindowExA(DialogExStyle, DialogClassName, Request.Caption.c_str(), DialogStyle,
                              left, top, width, height, owner, nullptr, Instance(), &state),
              "CreateWindowExA");
    // From here on, any throw destroys the dialog and enables the owner again through Modal's
    // destructor.
    Modal modal(owner, dialog);

    HWND defaultButton = nullptr;
    for (std::size_t i = 0; i < Request.Buttons.size(); ++i) {
        const bool isDefault = static_cast<int>(i) == Request.DefaultButton;
        const TRect& at = state.Place.Buttons[i];
        const HWND button =
            Check(CreateWindowExA(0, WC_BUTTONA, Request.Buttons[i].c_str(),
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                                      (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                  at.Left, at.Top, at.Right - at.Left, at.Bottom - at.Top, dialog,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(FirstButtonId + i)),
                                  Instance(), nullptr),
                  "CreateWindowExA");
        // FALSE asks for no redraw, since the dialog is not yet shown.
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(textFont.get()), FALSE);
        if (isDefault) defaultButton = button;
    }
    // The edit control is made without WS_TABSTOP, so Tab still cycles through the buttons only.
    if (Scrolls(state.Place)) AddScrolledText(dialog, state.Place, textFont.get());
    // Seeded with the default button, so the first reactivation puts the focus there.
    state.Focus = defaultButton;
    ShowWindow(dialog, SW_SHOWNORMAL);
    if (defaultButton) CheckCleared([&] { return SetFocus(defaultButton); }, "SetFocus");

    while (state.Result < 0) {
        MSG message;
        // GetMessageA with no window reads messages for every window of the thread, so the
        // disabled owner still repaints.
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == -1) ThrowLastError("GetMessageA");
        if (got == 0) {
            // Leave the quit request for the application's own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            return Request.CancelButton;
        }
        // Through the modal loops' filter, as the system's own dialogs do:
        // EarlierKeysFilter drops there what was meant for the window before.
        if (CallMsgFilterA(&message, MSGF_DIALOGBOX)) continue;
        if (IsCopyKey(message, dialog)) {
            // A copy that fails is reported over the dialog, which stays open;
            // one that finds the clipboard busy is skipped, after the beep.
            Application->Guard([&] {
                Check(MessageBeep(MB_OK), "MessageBeep");
                CopyToClipboard(dialog, Request.ClipboardText);
            });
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
    const EarlierKeysFilter earlierKeys;
    // The filter object lives while MessageBoxA runs its own loop.
    Check(MessageBoxA(nullptr, Text.c_str(), Caption.c_str(), MB_ICONERROR | MB_OK | MB_TASKMODAL),
          "MessageBoxA");
}

}  // namespace vcl::backend
