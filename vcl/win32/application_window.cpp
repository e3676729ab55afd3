// The application window: a top-level window of no size with the application
// title as its text. It carries the program's taskbar entry and Alt+Tab item,
// owns the main window and the shell's requests, and minimises for the
// program: the windows it owns hide while it is minimised.
#include <vector>

#include "win32_backend.h"

namespace vcl::win32 {

namespace {

const char* const ApplicationClassName = "DivIrozovoApplication";
// A caption and a system menu with a minimise command give it a taskbar
// entry whose menu restores, minimises and closes the program.
constexpr DWORD ApplicationStyle =
    WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
// Posted when the window is activated: the activation goes on to the main
// window once the system has finished giving it to this one.
constexpr UINT PassActivationMessage = WM_APP;

HWND TheWindow = nullptr;
// The program's windows hidden while the application is minimised, shown
// again when it is restored; the first one hidden comes first.
std::vector<HWND> Hidden;

// Whether this window owns Window, directly or through its owners. (The
// system's root owner follows only pop-up windows' owners; the main window
// is not one.)
bool OwnedByThis(HWND Window)
{
    for (HWND owner = GetWindow(Window, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
        if (owner == TheWindow) return true;
    return false;
}

BOOL CALLBACK HideIfOwned(HWND Window, LPARAM)
{
    if (IsWindowVisible(Window) && OwnedByThis(Window)) {
        // ShowWindow answers whether the window was visible before: not a failure.
        ShowWindow(Window, SW_HIDE);
        Hidden.push_back(Window);
    }
    return TRUE;
}

void HideOwnedWindows() { EnumThreadWindows(GetCurrentThreadId(), HideIfOwned, 0); }

void ShowHiddenWindows()
{
    // The lowest first, so that they keep their order, the Info message
    // over the main window; the activation is passed on separately.
    for (auto window = Hidden.rbegin(); window != Hidden.rend(); ++window)
        if (IsWindow(*window)) ShowWindow(*window, SW_SHOWNA);
    Hidden.clear();
}

// Search holds the owner on the way in, the window found on the way out.
BOOL CALLBACK FindEnabledOwned(HWND Window, LPARAM Search)
{
    auto* found = reinterpret_cast<HWND*>(Search);
    if (GetWindow(Window, GW_OWNER) != *found || !IsWindowVisible(Window) ||
        !IsWindowEnabled(Window))
        return TRUE;
    *found = Window;
    return FALSE;
}

// The window that takes the application's activation: the main window, or
// the dialog that keeps it disabled; null when there is none to take it.
HWND ActivationTarget()
{
    const HWND main = MainWindow();
    if (!main || !IsWindowVisible(main)) return nullptr;
    if (IsWindowEnabled(main)) return main;
    HWND found = main;
    EnumThreadWindows(GetCurrentThreadId(), FindEnabledOwned, reinterpret_cast<LPARAM>(&found));
    return found == main ? nullptr : found;
}

// True when Message was handled here; the answer is then 0.
bool OnMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
        case WM_GETMINMAXINFO:
            // Maximised, as a starter may ask of the first window shown, it
            // still has no size.
            reinterpret_cast<MINMAXINFO*>(LParam)->ptMaxSize = {0, 0};
            return true;
        case WM_ACTIVATE:
            // Alt+Tab and the taskbar entry activate this window; the user
            // expects the main window, or its open dialog, to take the keys.
            if (LOWORD(WParam) != WA_INACTIVE && !HIWORD(WParam))
                Check(PostMessageA(Window, PassActivationMessage, 0, 0), "PostMessageA");
            return false;
        case PassActivationMessage:
            if (GetActiveWindow() == Window && !IsIconic(Window))
                if (const HWND target = ActivationTarget())
                    CheckCleared([&] { return SetActiveWindow(target); }, "SetActiveWindow");
            return true;
        case WM_SYSCOMMAND:
            // The program's windows hide before this one minimises, so that
            // the activation, which comes to this window as they go, moves
            // on to the next program as a minimised window's does.
            if ((WParam & 0xFFF0) == SC_MINIMIZE) HideOwnedWindows();
            return false;
        case WM_SIZE:
            // However it was minimised or restored: by its system commands
            // or by another program's ShowWindow.
            if (WParam == SIZE_MINIMIZED) HideOwnedWindows();
            if (WParam == SIZE_RESTORED || WParam == SIZE_MAXIMIZED) ShowHiddenWindows();
            return false;
        case WM_CLOSE:
            // The taskbar entry's Close closes the main window, as its own
            // close box does; this window stays until the program ends.
            if (const HWND main = MainWindow()) SendMessageA(main, WM_CLOSE, 0, 0);
            return true;
        case WM_ENDSESSION:
            // The main window saves and ends the program, whichever of the
            // two windows the system tells first.
            if (const HWND main = MainWindow()) SendMessageA(main, WM_ENDSESSION, WParam, LParam);
            return true;
        default:
            return false;
    }
}

LRESULT CALLBACK ApplicationProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    bool handled = false;
    Application->Guard([&] { handled = OnMessage(Window, Message, WParam, LParam); });
    return handled ? 0 : DefWindowProcA(Window, Message, WParam, LParam);
}

// What the starter asked in its STARTUPINFO; SW_SHOWNORMAL when it asked nothing.
int StarterShowCommand()
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
}

}  // namespace

void CreateApplicationWindow(const std::string& Title)
{
    RegisterWindowClass(ApplicationClassName, ApplicationProc, 0);

    // With no size it shows nowhere; it stands at the primary screen's
    // centre, on screen whatever the monitors' layout.
    const int x = CheckResult(GetSystemMetrics(SM_CXSCREEN), "GetSystemMetrics") / 2;
    const int y = CheckResult(GetSystemMetrics(SM_CYSCREEN), "GetSystemMetrics") / 2;
    TheWindow = Check(CreateWindowExA(0, ApplicationClassName, Title.c_str(), ApplicationStyle, x,
                                      y, 0, 0, nullptr, nullptr, Instance(), nullptr),
                      "CreateWindowExA");
    // Moving, sizing and maximising mean nothing for a window of no size:
    // the entry's menu keeps Restore, Minimize and Close.
    const HMENU menu = CheckResult(GetSystemMenu(TheWindow, FALSE), "GetSystemMenu");
    for (const UINT command : {SC_MAXIMIZE, SC_SIZE, SC_MOVE})
        Check(DeleteMenu(menu, command, MF_BYCOMMAND), "DeleteMenu");
}

HWND ApplicationWindow() { return TheWindow; }

void ShowAtStart(HWND Main)
{
    const int asked = StarterShowCommand();
    // When the starter passes a show command in its STARTUPINFO, Windows
    // uses it in place of the argument of the process's first ShowWindow.
    // This window takes that first call, so that the rule below, not the
    // starter's raw value, decides how the main window shows.
    // HACK: the calls below assume nothing of what SW_SHOWDEFAULT did.
    // Works around: a system that shows the window normally, not as the
    // starter asked. Seen: Wine. Goes when Wine honours the starter's value.
    ShowWindow(TheWindow, SW_SHOWDEFAULT);
    if (asked == SW_SHOWMINNOACTIVE) {
        // Minimised without activation: only the taskbar entry shows, and
        // restoring it shows the main window for the first time. Where the
        // system left the starter's value aside, the first call showed the
        // window and activated it: hidden, it gives the activation up.
        if (GetActiveWindow() == TheWindow) ShowWindow(TheWindow, SW_HIDE);
        ShowWindow(TheWindow, SW_SHOWMINNOACTIVE);
        Hidden.push_back(Main);
        return;
    }
    // Whatever the first call made of it (hidden, minimised, maximised), the
    // window is shown, restored, without taking the activation.
    ShowWindow(TheWindow, SW_SHOWNOACTIVATE);
    ShowWindow(Main, asked == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

void MinimiseApplication() { SendMessageA(TheWindow, WM_SYSCOMMAND, SC_MINIMIZE, 0); }

}  // namespace vcl::win32
