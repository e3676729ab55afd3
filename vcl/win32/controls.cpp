// The form's controls as native child windows: labels as static controls,
// bit buttons as push buttons with their glyph in an image list.
#include "win32_backend.h"

// After <windows.h>, which it needs.
#include <windowsx.h>

namespace vcl::win32 {

namespace {

HWND CreateChild(HWND Parent, const char* Class, DWORD Style, const TControl& Control, int Id)
{
    return Check(
        CreateWindowExA(0, Class, Control.Caption.c_str(), WS_CHILD | WS_VISIBLE | Style,
                        Control.Left, Control.Top, Control.Width, Control.Height, Parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), Instance(), nullptr),
        "CreateWindowExA");
}

// A static control reports a click on the press. A label here clicks as a
// button does: pressed, then released over it; a press dragged off it and
// released elsewhere does nothing. While pressed it holds the mouse capture.
LRESULT CALLBACK LabelProc(HWND Label, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR,
                           DWORD_PTR)
{
    switch (Message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // The second press of a double click is a press like the first.
            SetCapture(Label);
            return 0;
        case WM_LBUTTONUP: {
            if (GetCapture() != Label) return 0;
            ReleaseCapture();
            RECT inside;
            const POINT at = {GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
            if (!GetClientRect(Label, &inside) || !PtInRect(&inside, at)) return 0;
            SendMessageA(GetParent(Label), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Label), STN_CLICKED),
                         reinterpret_cast<LPARAM>(Label));
            return 0;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(Label, LabelProc, 0);
            break;
        default:
            break;
    }
    return DefSubclassProc(Label, Message, WParam, LParam);
}

// A button tells its parent when it takes the focus, however it came to it
// (Tab, a click, the window activated): the parent brings it into view.
LRESULT CALLBACK ButtonProc(HWND Button, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR,
                            DWORD_PTR)
{
    if (Message == WM_NCDESTROY) RemoveWindowSubclass(Button, ButtonProc, 0);
    const LRESULT result = DefSubclassProc(Button, Message, WParam, LParam);
    if (Message == WM_SETFOCUS)
        SendMessageA(GetParent(Button), ControlFocusedMessage, 0, reinterpret_cast<LPARAM>(Button));
    return result;
}

}  // namespace

SIZE LabelSize(HFONT Face, const std::string& Caption)
{
    ScreenDC dc;
    Selection selected(dc, Face);
    TEXTMETRICA metrics;
    CheckResult(GetTextMetricsA(dc, &metrics), "GetTextMetricsA");
    return {TextWidth(dc, Caption), metrics.tmHeight};
}

NativeControl CreateControl(HWND Parent, const TControl& Control, int Id, HFONT Face)
{
    NativeControl native;
    if (const auto* button = dynamic_cast<const TBitBtn*>(&Control)) {
        const DWORD tabStop = button->TabOrder >= 0 ? WS_TABSTOP : 0;
        native.Window = CreateChild(Parent, WC_BUTTONA, BS_PUSHBUTTON | tabStop, Control, Id);
        CheckResult(SetWindowSubclass(native.Window, ButtonProc, 0, 0), "SetWindowSubclass");
        if (!button->Glyph.empty()) {
            native.Glyph = LoadGlyph(button->Glyph, button->NumGlyphs);
            BUTTON_IMAGELIST glyph = {
                native.Glyph.get(), {1, 1, 1, 1}, BUTTON_IMAGELIST_ALIGN_LEFT};
            CheckResult(
                SendMessageA(native.Window, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&glyph)),
                "BCM_SETIMAGELIST");
        }
    } else {
        assert(dynamic_cast<const TLabel*>(&Control) && "a control kind without a native peer");
        // A single line, mouse input taken (SS_NOTIFY), '&' shown as is; it
        // never takes the focus.
        native.Window = CreateChild(Parent, WC_STATICA, SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY,
                                    Control, Id);
        CheckResult(SetWindowSubclass(native.Window, LabelProc, 0, 0), "SetWindowSubclass");
    }
    SendMessageA(native.Window, WM_SETFONT, reinterpret_cast<WPARAM>(Face), FALSE);
    return native;
}

}  // namespace vcl::win32
