// The main window: the native window built from the form's properties when it
// is first shown, its controls, focus and dialog keys, and how it closes.
#include <algorithm>
#include <utility>
#include <vector>

#include "core/backend.h"
#include "core/tab_order.h"
#include "win32_backend.h"

using namespace vcl::win32;

namespace {

// Dialog keys send IDOK (1) and IDCANCEL (2): the controls' IDs stay clear of them.
constexpr int FirstControlId = 100;
// Sizeable, with the system menu and the close box only.
constexpr DWORD FormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;

// The outer frame in screen coordinates; for a minimised window, where it
// stands when restored.
RECT OuterRect(HWND Window)
{
    if (!IsIconic(Window)) {
        RECT rect;
        Check(GetWindowRect(Window, &rect), "GetWindowRect");
        return rect;
    }
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    Check(GetWindowPlacement(Window, &placement), "GetWindowPlacement");
    // The restored position is kept relative to the work area of its monitor.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    CheckResult(GetMonitorInfoA(MonitorFromWindow(Window, MONITOR_DEFAULTTOPRIMARY), &monitor),
                "GetMonitorInfoA");
    RECT rect = placement.rcNormalPosition;
    CheckResult(OffsetRect(&rect, monitor.rcWork.left - monitor.rcMonitor.left,
                           monitor.rcWork.top - monitor.rcMonitor.top),
                "OffsetRect");
    return rect;
}

void FocusOn(HWND Control)
{
    CheckCleared([&] { return SetFocus(Control); }, "SetFocus");
}

}  // namespace

struct TForm::Impl {
    struct Child {
        HWND Window;
        TControl* Control;
        COLORREF TextColor;
    };

    HWND Window = nullptr;
    OwnedBrush Background;
    OwnedFont WindowFont;
    TColor WindowTextColor = clWindowText;
    std::vector<OwnedFont> ControlFonts;
    std::vector<ImageList> Glyphs;
    std::vector<Child> Children;
    SIZE Extent = {};
    // The control that gets the focus when the window is activated again.
    HWND Focus = nullptr;
    // The control that took the focus last, brought into view then.
    HWND InView = nullptr;

    void Build(TForm& Form);
    void AddControl(TControl& Control, int Id);
    const Child* Find(HWND Control) const;
    bool OnMessage(TForm& Form, UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);
    void FillBackground(HDC Dc) const;
};

void TForm::Impl::Build(TForm& Form)
{
    Background =
        OwnedBrush(CheckResult(CreateSolidBrush(ColorRef(Form.Color)), "CreateSolidBrush"));
    WindowFont = CreateFontFor(Form.Font);
    WindowTextColor = Form.Font.Color;
    // Owned by the application window, which carries the taskbar entry: the
    // form itself gets none.
    Check(
        CreateWindowExA(0, FormClassName, Form.Caption.c_str(), FormStyle, Form.FLeft, Form.FTop,
                        Form.FWidth, Form.FHeight, ApplicationWindow(), nullptr, Instance(), &Form),
        "CreateWindowExA");

    // Tab follows the windows' order: the children are created in tab order,
    // each with the ID of its place in creation order.
    const auto& controls = Form.GetControls();
    for (const std::size_t index : vcl::core::TabOrder(controls))
        AddControl(*controls[index], FirstControlId + static_cast<int>(index));
    for (const auto& control : Form.GetControls()) {
        Extent.cx = std::max(Extent.cx, static_cast<LONG>(control->Left + control->Width));
        Extent.cy = std::max(Extent.cy, static_cast<LONG>(control->Top + control->Height));
    }
    UpdateScrollBars(Window, Extent);
    for (const Child& child : Children)
        if (child.Control == Form.ActiveControl) Focus = child.Window;
}

void TForm::Impl::AddControl(TControl& Control, int Id)
{
    HFONT font = WindowFont.get();
    if (!Control.ParentFont) {
        ControlFonts.push_back(CreateFontFor(Control.Font));
        font = ControlFonts.back().get();
    }
    if (dynamic_cast<TLabel*>(&Control)) {
        // Sized to its text: the layout's box holds the text at design
        // density only, and the label's click area is its text.
        const SIZE text = LabelSize(font, Control.Caption);
        Control.Width = text.cx;
        Control.Height = text.cy;
    }
    NativeControl native = CreateControl(Window, Control, Id, font);
    if (native.Glyph) Glyphs.push_back(std::move(native.Glyph));
    const TColor color = Control.ParentFont ? WindowTextColor : Control.Font.Color;
    Children.push_back({native.Window, &Control, ColorRef(color)});
}

const TForm::Impl::Child* TForm::Impl::Find(HWND Control) const
{
    for (const Child& child : Children)
        if (child.Window == Control) return &child;
    return nullptr;
}

void TForm::Impl::FillBackground(HDC Dc) const
{
    RECT client;
    Check(GetClientRect(Window, &client), "GetClientRect");
    CheckResult(FillRect(Dc, &client, Background.get()), "FillRect");
}

bool TForm::Impl::OnMessage(TForm& Form, UINT Message, WPARAM WParam, LPARAM LParam,
                            LRESULT& Result)
{
    switch (Message) {
        case WM_ERASEBKGND:
            FillBackground(reinterpret_cast<HDC>(WParam));
            Result = 1;
            return true;
        case WM_PRINTCLIENT:
            // Themed buttons ask for the background behind their corners.
            FillBackground(reinterpret_cast<HDC>(WParam));
            return true;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            const HDC dc = reinterpret_cast<HDC>(WParam);
            // Labels are transparent: their text goes straight onto the form's colour.
            if (const Child* child = Find(reinterpret_cast<HWND>(LParam))) {
                if (!SetBkMode(dc, TRANSPARENT)) ThrowFailed("SetBkMode");
                if (SetTextColor(dc, child->TextColor) == CLR_INVALID) ThrowFailed("SetTextColor");
            }
            Result = reinterpret_cast<LRESULT>(Background.get());
            return true;
        }
        case WM_COMMAND:
            if (LParam != 0) {
                const Child* child = Find(reinterpret_cast<HWND>(LParam));
                // BN_CLICKED from a button, STN_CLICKED from a label: both 0.
                if (child && HIWORD(WParam) == BN_CLICKED) child->Control->Click();
            } else if (LOWORD(WParam) == IDOK) {
                // Enter: the window has no default button, so the focused one runs.
                const Child* child = Find(GetFocus());
                if (child && dynamic_cast<TBitBtn*>(child->Control)) child->Control->Click();
            }
            // IDCANCEL (Escape) does nothing: it does not close the window.
            return true;
        case WM_ACTIVATE:
            if (LOWORD(WParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (Find(focus)) Focus = focus;
                return false;
            }
            if (HIWORD(WParam) || !Focus) return false;
            FocusOn(Focus);
            return true;
        case WM_SETFOCUS:
            if (!Focus) return false;
            FocusOn(Focus);
            return true;
        case WM_SIZE:
            if (WParam != SIZE_MINIMIZED) UpdateScrollBars(Window, Extent);
            return true;
        case WM_HSCROLL:
        case WM_VSCROLL:
            Scroll(Window, Message == WM_HSCROLL ? SB_HORZ : SB_VERT, WParam);
            return true;
        case WM_MOUSEWHEEL:
            ScrollByWheel(Window, GET_WHEEL_DELTA_WPARAM(WParam), Extent);
            return true;
        case ControlFocusedMessage: {
            // The focus coming back to the same control (the window activated
            // again, a dialog closed) leaves the view where the user put it.
            const HWND control = reinterpret_cast<HWND>(LParam);
            if (control == InView) return true;
            InView = control;
            ScrollIntoView(Window, control, Extent);
            return true;
        }
        case WM_SYSCOMMAND:
            // Minimising the window minimises the application: the taskbar
            // entry is the application window's.
            if ((WParam & 0xFFF0) != SC_MINIMIZE) return false;
            MinimiseApplication();
            return true;
        case WM_CLOSE:
            NoteCloseRequest();
            Form.Close();
            return true;
        case WM_DESTROY: {
            // The position is saved after the window is gone: keep where it was.
            const RECT rect = OuterRect(Window);
            Form.FLeft = rect.left;
            Form.FTop = rect.top;
            Form.FWidth = rect.right - rect.left;
            Form.FHeight = rect.bottom - rect.top;
            return false;
        }
        case WM_NCDESTROY:
            Window = nullptr;
            return false;
        case WM_QUERYENDSESSION:
            Result = TRUE;
            return true;
        case WM_ENDSESSION:
            // The system ends the process once this message returns: save
            // now, then end as the program would after its loop. Close() is
            // not called: the quit message it posts would end the error box of
            // a failed save before anyone saw it. The box holds the session's
            // end until it is dismissed, as the system lets a program do; the
            // message for the other top-level window, or one that comes while
            // the save of an ordinary close is showing its box, waits in that
            // box's loop and leaves the ending to the save under way.
            if (WParam && !Form.Destroying) {
                Application->Terminate();
                Form.DoDestroy();
                ExitProcess(0);
            }
            return true;
        default:
            return false;
    }
}

namespace vcl::win32 {

// Every message goes through Guard: an exception in a handler is shown in
// the error box and never crosses into the system's code.
LRESULT CALLBACK FormProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    if (Message == WM_NCCREATE) {
        auto* form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTA*>(LParam)->lpCreateParams);
        SetLastError(ERROR_SUCCESS);
        if (!SetWindowLongPtrA(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form)) &&
            GetLastError() != ERROR_SUCCESS)
            return FALSE;
        form->Native().Window = Window;
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrA(Window, GWLP_USERDATA));
    if (!form) return DefWindowProcA(Window, Message, WParam, LParam);
    LRESULT result = 0;
    bool handled = false;
    Application->Guard(
        [&] { handled = form->Native().OnMessage(*form, Message, WParam, LParam, result); });
    return handled ? result : DefWindowProcA(Window, Message, WParam, LParam);
}

HWND MainWindow()
{
    const TForm* form = Application->MainForm();
    return form ? form->Native().Window : nullptr;
}

bool FormDialogMessage(MSG& Message)
{
    const HWND window = MainWindow();
    return window && IsDialogMessageA(window, &Message);
}

}  // namespace vcl::win32

TForm::TForm() : impl(std::make_unique<Impl>()) {}

TForm::~TForm()
{
    if (!impl->Window) return;
    const BOOL destroyed = DestroyWindow(impl->Window);
    assert(destroyed && "the form's window belongs to another thread");
    (void)destroyed;
}

int TForm::Left() const { return impl->Window ? OuterRect(impl->Window).left : FLeft; }

int TForm::Top() const { return impl->Window ? OuterRect(impl->Window).top : FTop; }

int TForm::Width() const
{
    if (!impl->Window) return FWidth;
    const RECT rect = OuterRect(impl->Window);
    return rect.right - rect.left;
}

int TForm::Height() const
{
    if (!impl->Window) return FHeight;
    const RECT rect = OuterRect(impl->Window);
    return rect.bottom - rect.top;
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (impl->Window) {
        Check(SetWindowPos(impl->Window, nullptr, ALeft, ATop, AWidth, AHeight,
                           SWP_NOZORDER | SWP_NOACTIVATE),
              "SetWindowPos");
        return;
    }
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
}

void TForm::Show()
{
    // ShowWindow answers whether the window was visible before: not a failure.
    if (!impl->Window) {
        impl->Build(*this);
        if (this == Application->MainForm())
            ShowAtStart(impl->Window);
        else
            ShowWindow(impl->Window, SW_SHOWNORMAL);
    } else {
        ShowWindow(impl->Window, SW_SHOW);
    }
    CheckResult(UpdateWindow(impl->Window), "UpdateWindow");
}

void TForm::Close()
{
    if (this != Application->MainForm()) {
        if (impl->Window) Check(DestroyWindow(impl->Window), "DestroyWindow");
        return;
    }
    // The main window stays until the application destroys it after its loop.
    // Destroyed now, it would take an open dialog with it and leave that
    // dialog's loop waiting for ever; the quit message ends such a loop (the
    // Info message's, the error box's), then the application's own.
    Application->Terminate();
    PostQuitMessage(0);
}

THandle TForm::Handle() const { return reinterpret_cast<THandle>(impl->Window); }
