// The form's controls as native child windows: labels as static controls,
// bit buttons as push buttons with their glyph in an image list.
#include "win32_backend.h"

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

}  // namespace

NativeControl CreateControl(HWND Parent, const TControl& Control, int Id, HFONT Face)
{
    NativeControl native;
    if (const auto* button = dynamic_cast<const TBitBtn*>(&Control)) {
        const DWORD tabStop = button->TabOrder >= 0 ? WS_TABSTOP : 0;
        native.Window = CreateChild(Parent, WC_BUTTONA, BS_PUSHBUTTON | tabStop, Control, Id);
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
        // A single line, clicks reported, '&' shown as is; it never takes the focus.
        native.Window = CreateChild(Parent, WC_STATICA, SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY,
                                    Control, Id);
    }
    SendMessageA(native.Window, WM_SETFONT, reinterpret_cast<WPARAM>(Face), FALSE);
    return native;
}

}  // namespace vcl::win32
