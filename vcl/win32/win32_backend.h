// Declarations shared by the files of the Win32 backend, grouped by the file
// that defines them. The only folder of the layer that includes <windows.h>.
#pragma once

#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>

#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/earlier_keys.h"
#include "vcl/forms.h"

namespace vcl::win32 {

// wide_text.cpp
// Text between the program's 8-bit forms (the ANSI code page for texts,
// UTF-8 for paths) and the system's wide one. Wide text is a vector ending in
// a null, not a std::wstring: one use of that class links all of its members
// from the C++ runtime, 34 KB of the release.
using WideText = std::vector<wchar_t>;
WideText WideFromAnsi(const std::string& Text);
std::string AnsiFromWide(const wchar_t* Text, std::size_t Length);
WideText WideFromUtf8(const std::string& Text);
std::string Utf8FromWide(const wchar_t* Text, std::size_t Length);

// application_window.cpp
// Registers the application window's class and creates the window, with
// Title as its text; it shows nothing until ShowAtStart.
void CreateApplicationWindow(const std::string& Title);
// The application window: owner of the main window and of shell requests.
HWND ApplicationWindow();
// Shows the application window, then the main window Main as the starter
// asked: maximised (3), the application minimised without activation (7),
// otherwise normally.
void ShowAtStart(HWND Main);
// Minimises the application: only its taskbar entry stays.
void MinimiseApplication();

// check.cpp
// The text of a failure of Call with the error Code: the call's name and the
// system's own words for the error; the name alone when Code is 0.
std::string FailureText(const char* Call, DWORD Code);
// Throws Exception naming the failed call and the thread's last error.
[[noreturn]] void ThrowLastError(const char* Call);
// Throws Exception naming a failed call that does not set the last error.
[[noreturn]] void ThrowFailed(const char* Call);
// Value, unless it is zero or null: then throws for Call, with the last error.
template <class T>
T Check(T Value, const char* Call)
{
    if (!Value) ThrowLastError(Call);
    return Value;
}
// The same for calls that report failure without setting the last error (most
// of the GDI's, for one): a stale code from an earlier call would mislead.
template <class T>
T CheckResult(T Value, const char* Call)
{
    if (!Value) ThrowFailed(Call);
    return Value;
}
// For calls whose zero result is also a valid answer: Value, unless it is zero
// and the call set an error (the last error is cleared before Call runs).
template <class F>
auto CheckCleared(F&& Call, const char* Name)
{
    SetLastError(ERROR_SUCCESS);
    auto value = Call();
    if (!value && GetLastError() != ERROR_SUCCESS) ThrowLastError(Name);
    return value;
}

// GDI objects and image lists owned by the program, freed when dropped.
struct GdiDeleter {
    void operator()(void* Object) const
    {
        const BOOL deleted = DeleteObject(static_cast<HGDIOBJ>(Object));
        assert(deleted && "a GDI object was freed twice or while selected");
        (void)deleted;
    }
};
template <class H>
using GdiObject = std::unique_ptr<std::remove_pointer_t<H>, GdiDeleter>;
using OwnedFont = GdiObject<HFONT>;
using OwnedBrush = GdiObject<HBRUSH>;
using OwnedBitmap = GdiObject<HBITMAP>;

struct ImageListDeleter {
    void operator()(_IMAGELIST* List) const
    {
        const BOOL destroyed = ImageList_Destroy(List);
        assert(destroyed && "an image list was destroyed twice");
        (void)destroyed;
    }
};
using ImageList = std::unique_ptr<_IMAGELIST, ImageListDeleter>;

// The screen's device context for measuring, released when dropped.
class ScreenDC {
public:
    ScreenDC() : dc(CheckResult(GetDC(nullptr), "GetDC")) {}
    ~ScreenDC()
    {
        const int released = ReleaseDC(nullptr, dc);
        assert(released && "the screen's device context was released twice");
        (void)released;
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    operator HDC() const { return dc; }

private:
    HDC dc;
};

// A memory device context compatible with the screen, deleted when dropped.
class MemoryDC {
public:
    MemoryDC() : dc(CheckResult(CreateCompatibleDC(nullptr), "CreateCompatibleDC")) {}
    ~MemoryDC()
    {
        const BOOL deleted = DeleteDC(dc);
        assert(deleted && "a memory device context was deleted twice");
        (void)deleted;
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    operator HDC() const { return dc; }

private:
    HDC dc;
};

// Selects Object into Dc until dropped.
class Selection {
public:
    Selection(HDC Dc, HGDIOBJ Object) : dc(Dc), old(SelectObject(Dc, Object))
    {
        if (!old || old == HGDI_ERROR) ThrowFailed("SelectObject");
    }
    ~Selection() { SelectObject(dc, old); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc;
    HGDIOBJ old;
};

// clipboard.cpp
// Replaces the clipboard's content with Text, as 8-bit text (CF_TEXT); false,
// with nothing copied, when another program keeps the clipboard open.
bool CopyToClipboard(HWND Owner, const std::string& Text);

// controls.cpp
// Sent by a button to its parent when it has taken the focus; LPARAM is the button.
constexpr UINT ControlFocusedMessage = WM_APP + 1;
struct NativeControl {
    HWND Window = nullptr;
    ImageList Glyph;  // a button's glyph, owned by whoever keeps the button
};
// The size of a label showing Caption in Face: its text's width and one line's height.
SIZE LabelSize(HFONT Face, const std::string& Caption);
// The control as a child window of Parent, with the given ID and font.
NativeControl CreateControl(HWND Parent, const TControl& Control, int Id, HFONT Face);

// display.cpp
// The executable's module, owner of its resources and window classes.
HINSTANCE Instance();
// Registers a window class of this program, with its icon and the arrow cursor.
void RegisterWindowClass(const char* Name, WNDPROC Procedure, UINT Style);
// The main window's class name.
extern const char* const FormClassName;

// earlier_keys.cpp
// Notes a close request of one of the program's windows (the message's time
// and the keys down then), for the dialog that may follow: a window manager
// that binds a key to its close (under Wine) sends it, and the program sees
// no key. Called from the window's WM_CLOSE.
void NoteCloseRequest();
// While it lives, the dialogs of this thread (the message dialog, the
// system's error box) ignore the presses of keys that were already down when
// it was made, and close requests while one of them is still down: they were
// meant for the window before (the rule is core::EarlierKeys). It watches
// the messages of every modal loop that calls CallMsgFilter with
// MSGF_DIALOGBOX, the system's and the message dialog's own.
class EarlierKeysFilter {
public:
    EarlierKeysFilter();
    ~EarlierKeysFilter();
    EarlierKeysFilter(const EarlierKeysFilter&) = delete;
    EarlierKeysFilter& operator=(const EarlierKeysFilter&) = delete;

private:
    static LRESULT CALLBACK Hook(int Code, WPARAM WParam, LPARAM LParam);
    bool Drops(const MSG& Message);
    EarlierKeysFilter* previous;
    HHOOK hook;
    core::EarlierKeys rule;
};

// fonts.cpp
// A new font as Font describes it.
OwnedFont CreateFontFor(const TFont& Font);
// The colour as the GDI takes it: system colours resolved.
COLORREF ColorRef(TColor Color);
// Height and average character width of a line of text in Font, in pixels.
SIZE MeasureFont(HFONT Face);
// Width in pixels of Text drawn in the font selected into Dc.
int TextWidth(HDC Dc, const std::string& Text);

// form.cpp
// The main window's procedure.
LRESULT CALLBACK FormProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
// Lets the main window handle its dialog keys (Tab, Enter, Escape);
// true when Message was consumed.
bool FormDialogMessage(MSG& Message);
// The main form's window, or null when it has none.
HWND MainWindow();

// resources.cpp
// The first of Count side-by-side images of a bitmap resource, its
// bottom-left pixel's colour transparent.
ImageList LoadGlyph(const std::string& Name, int Count);
// The application icon at the given size.
HICON LoadAppIcon(int Size);

// scrolling.cpp
// Sets the scroll bars of Window for controls spanning Extent: shown only
// when the client area is smaller, keeping the controls in view.
void UpdateScrollBars(HWND Window, SIZE Extent);
// Scrolls the client area for a WM_HSCROLL (Bar SB_HORZ) or WM_VSCROLL.
void Scroll(HWND Window, int Bar, WPARAM Request);
// Scrolls the client area of Window, whose controls span Extent, as little
// as brings its child Control wholly into view (its top left when it is
// larger than the area).
void ScrollIntoView(HWND Window, HWND Control, SIZE Extent);
// Scrolls the client area up or down for a turn of the mouse wheel of Delta
// (WM_MOUSEWHEEL's), by the system's setting of lines per notch.
void ScrollByWheel(HWND Window, int Delta, SIZE Extent);

}  // namespace vcl::win32
