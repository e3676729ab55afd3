// Looks at the program's windows from outside, as the Wine tests need it:
//   probe window CAPTION   the top-level window: frame, state, and each control
//   probe focus CAPTION    the caption of the control that has the keyboard focus
//   probe texts CAPTION    the texts of the window's controls, one a line
//   probe launch SHOW EXE  starts EXE with that show command, waits for it and
//                          exits with its exit code
//   probe textheight FACE HEIGHT  the height (tmHeight) of a line of text in
//                          that font, as the program measures its window font
//   probe messagefont      the same for the system's message font
//   probe textsize FACE HEIGHT BOLD CHARSET TEXT  width and height of TEXT in
//                          that font (BOLD 0 or 1, CHARSET 0 ANSI or 1 default)
//   probe post CAPTION MESSAGE [WPARAM]  posts MESSAGE (a number) to the window
//   probe pushed CAPTION TEXT   1 when the window's button TEXT shows pressed
//   probe holdclipboard FILE  opens the clipboard and keeps it open until FILE
//                          exists; prints "held" once it holds it
//   probe codepage         the ANSI code page the 8-bit calls use
// CAPTION names the top-level window with that text, one with an area before
// one without; "owner:CAPTION" names that window's owner. A window that does
// not exist prints nothing and exits 1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Text(HWND Window)
{
    char text[4096] = "";
    GetWindowTextA(Window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND Window)
{
    char name[256] = "";
    GetClassNameA(Window, name, sizeof name);
    return name;
}

void PrintControl(HWND Control, HWND Parent)
{
    RECT rect;
    GetWindowRect(Control, &rect);
    POINT origin = {rect.left, rect.top};
    ScreenToClient(Parent, &origin);
    const LONG style = GetWindowLongA(Control, GWL_STYLE);
    std::printf("control %s id=%d at=%ld,%ld size=%ldx%ld tabstop=%d text=%s\n",
                ClassOf(Control).c_str(), GetDlgCtrlID(Control), origin.x, origin.y,
                rect.right - rect.left, rect.bottom - rect.top, (style & WS_TABSTOP) ? 1 : 0,
                Text(Control).c_str());
}

BOOL CALLBACK EachControl(HWND Control, LPARAM Parent)
{
    if (GetParent(Control) == reinterpret_cast<HWND>(Parent))
        PrintControl(Control, reinterpret_cast<HWND>(Parent));
    return TRUE;
}

int ShowWindowState(HWND Window)
{
    RECT rect;
    GetWindowRect(Window, &rect);
    POINT client = {0, 0};
    ClientToScreen(Window, &client);
    RECT inside;
    GetClientRect(Window, &inside);
    const LONG style = GetWindowLongA(Window, GWL_STYLE);
    const HWND owner = GetWindow(Window, GW_OWNER);
    std::printf("title=%s\n", Text(Window).c_str());
    std::printf("owner=%s\n", owner ? Text(owner).c_str() : "(none)");
    std::printf("rect %ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
    std::printf("client %ld %ld %ld %ld\n", client.x, client.y, inside.right, inside.bottom);
    std::printf("caption=%d sysmenu=%d sizeable=%d minbox=%d maxbox=%d hscroll=%d vscroll=%d\n",
                (style & WS_CAPTION) == WS_CAPTION, (style & WS_SYSMENU) != 0,
                (style & WS_THICKFRAME) != 0, (style & WS_MINIMIZEBOX) != 0,
                (style & WS_MAXIMIZEBOX) != 0, (style & WS_HSCROLL) != 0,
                (style & WS_VSCROLL) != 0);
    std::printf("visible=%d enabled=%d iconic=%d zoomed=%d foreground=%d\n",
                IsWindowVisible(Window), IsWindowEnabled(Window), IsIconic(Window),
                IsZoomed(Window), GetForegroundWindow() == Window);
    EnumChildWindows(Window, EachControl, reinterpret_cast<LPARAM>(Window));
    return 0;
}

int ShowFocus(HWND Window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(Window, nullptr), &info)) return 1;
    std::printf("%s\n", info.hwndFocus ? Text(info.hwndFocus).c_str() : "");
    return 0;
}

BOOL CALLBACK EachText(HWND Control, LPARAM)
{
    std::printf("%s\n", Text(Control).c_str());
    return TRUE;
}

int Launch(int Show, char* Exe)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(Show);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, Exe, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return 126;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 125;
    GetExitCodeProcess(process.hProcess, &code);
    return static_cast<int>(code);
}

int ShowTextHeight(const LOGFONTA& Font)
{
    const HFONT handle = CreateFontIndirectA(&Font);
    const HDC dc = GetDC(nullptr);
    if (!handle || !dc) return 1;
    SelectObject(dc, handle);
    TEXTMETRICA metrics;
    if (!GetTextMetricsA(dc, &metrics)) return 1;
    std::printf("%ld\n", metrics.tmHeight);
    return 0;
}

int ShowTextSize(const LOGFONTA& Font, const char* Text)
{
    const HFONT handle = CreateFontIndirectA(&Font);
    const HDC dc = GetDC(nullptr);
    if (!handle || !dc) return 1;
    SelectObject(dc, handle);
    TEXTMETRICA metrics;
    SIZE size;
    if (!GetTextMetricsA(dc, &metrics) ||
        !GetTextExtentPoint32A(dc, Text, static_cast<int>(std::strlen(Text)), &size))
        return 1;
    std::printf("%ld %ld\n", size.cx, metrics.tmHeight);
    return 0;
}

// A window looked for by its text, for the enumerations below.
struct TextSearch {
    const char* Text;
    HWND Found;
};

BOOL CALLBACK FindChild(HWND Control, LPARAM Data)
{
    auto* search = reinterpret_cast<TextSearch*>(Data);
    if (Text(Control) != search->Text) return TRUE;
    search->Found = Control;
    return FALSE;
}

BOOL CALLBACK FindCaption(HWND Window, LPARAM Data)
{
    auto* search = reinterpret_cast<TextSearch*>(Data);
    if (Text(Window) != search->Text) return TRUE;
    RECT rect;
    GetWindowRect(Window, &rect);
    if (!search->Found) search->Found = Window;
    if (IsRectEmpty(&rect)) return TRUE;
    search->Found = Window;
    return FALSE;
}

// The window that a CAPTION argument names.
HWND FindNamed(const char* Name)
{
    const char* const ownerPrefix = "owner:";
    const bool owner = std::strncmp(Name, ownerPrefix, std::strlen(ownerPrefix)) == 0;
    TextSearch search = {owner ? Name + std::strlen(ownerPrefix) : Name, nullptr};
    EnumWindows(FindCaption, reinterpret_cast<LPARAM>(&search));
    if (!owner || !search.Found) return search.Found;
    return GetWindow(search.Found, GW_OWNER);
}

// Holds the clipboard, as a program that is slow to close it would.
int HoldClipboard(const char* ReleaseFile)
{
    if (!OpenClipboard(nullptr)) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    while (GetFileAttributesA(ReleaseFile) == INVALID_FILE_ATTRIBUTES) Sleep(20);
    CloseClipboard();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Sees the windows in the screen's own pixels, as the program (which
    // declares itself DPI aware) draws them: a process that is not aware is
    // shown them scaled to 96 dpi (Wine 10 does so).
    SetProcessDPIAware();
    if (argc == 7 && std::strcmp(argv[1], "textsize") == 0) {
        LOGFONTA font = {};
        font.lfHeight = std::atoi(argv[3]);
        font.lfWeight = std::atoi(argv[4]) ? FW_BOLD : FW_NORMAL;
        font.lfCharSet = std::atoi(argv[5]) ? DEFAULT_CHARSET : ANSI_CHARSET;
        lstrcpynA(font.lfFaceName, argv[2], LF_FACESIZE);
        return ShowTextSize(font, argv[6]);
    }
    if (argc == 3 && std::strcmp(argv[1], "holdclipboard") == 0) return HoldClipboard(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "codepage") == 0) {
        std::printf("%u\n", GetACP());
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "launch") == 0)
        return Launch(std::atoi(argv[2]), argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "textheight") == 0) {
        LOGFONTA font = {};
        font.lfHeight = std::atoi(argv[3]);
        font.lfCharSet = DEFAULT_CHARSET;
        lstrcpynA(font.lfFaceName, argv[2], LF_FACESIZE);
        return ShowTextHeight(font);
    }
    if (argc == 2 && std::strcmp(argv[1], "messagefont") == 0) {
        NONCLIENTMETRICSA metrics = {};
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 1;
        return ShowTextHeight(metrics.lfMessageFont);
    }
    if (argc < 3) return 2;
    const HWND window = FindNamed(argv[2]);
    if (!window) return 1;
    const std::string command = argv[1];
    if ((argc == 4 || argc == 5) && command == "post") {
        const WPARAM wparam = argc == 5 ? std::strtoul(argv[4], nullptr, 0) : 0;
        return PostMessageA(window, static_cast<UINT>(std::atoi(argv[3])), wparam, 0) ? 0 : 1;
    }
    if (argc == 4 && command == "pushed") {
        TextSearch search = {argv[3], nullptr};
        EnumChildWindows(window, FindChild, reinterpret_cast<LPARAM>(&search));
        if (!search.Found) return 1;
        const LRESULT state = SendMessageA(search.Found, BM_GETSTATE, 0, 0);
        std::printf("%d\n", (state & BST_PUSHED) ? 1 : 0);
        return 0;
    }
    if (argc != 3) return 2;
    if (command == "window") return ShowWindowState(window);
    if (command == "focus") return ShowFocus(window);
    if (command == "texts") {
        EnumChildWindows(window, EachText, 0);
        return 0;
    }
    return 2;
}
