// Keeps the dialogs from acting on keys that were already down when they
// appeared: the thread's keyboard and the dialogs' messages, fed to the rule
// of core/earlier_keys.h. Return held on the Info button repeats as key-down
// messages into the dialog, whose dialog manager presses its default button
// on each; Alt+F4 held on the main window repeats as a close of the error box
// that takes its place.
#include <cstddef>

#include "win32_backend.h"

namespace vcl::win32 {
namespace {

using Keys = core::EarlierKeys::Keys;

EarlierKeysFilter* Current = nullptr;

// Mouse buttons and modifiers are no keys a dialog acts on alone: with Alt
// still held, a new press of F4 is a new close.
bool Counts(std::size_t Key)
{
    switch (Key) {
        case VK_LBUTTON:
        case VK_RBUTTON:
        case VK_MBUTTON:
        case VK_XBUTTON1:
        case VK_XBUTTON2:
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return false;
        default:
            return true;
    }
}

// The keys down, as the physical keyboard has them now.
Keys HeldKeys()
{
    Keys keys;
    for (std::size_t key = 1; key < keys.size(); ++key)
        if (Counts(key) && (GetAsyncKeyState(static_cast<int>(key)) & 0x8000)) keys.set(key);
    return keys;
}

// The keys down as of the message being handled: the thread's key state
// follows the messages taken from its queue, so a late auto-repeat still
// finds its key down.
Keys KeyboardNow()
{
    Keys keys;
    BYTE state[256];
    if (!GetKeyboardState(state)) return keys;
    for (std::size_t key = 0; key < keys.size(); ++key)
        if (state[key] & 0x80) keys.set(key);
    return keys;
}

// The interval of the keyboard's auto-repeat, in milliseconds: its speed
// setting runs from 0 (about 2.5 repeats a second) to 31 (about 30). Under
// Wine the X server repeats at its own rate, which the setting does not
// show (Xvfb's 40 ms against 33 for the setting's 31), and a busy machine
// spreads the repeats further: never less than 100 ms is taken.
unsigned long RepeatInterval()
{
    DWORD speed = 31;
    if (!SystemParametersInfoA(SPI_GETKEYBOARDSPEED, 0, &speed, 0)) speed = 31;
    const auto interval = static_cast<unsigned long>(1000.0 / (2.5 + 27.5 * speed / 31.0));
    return interval < 100 ? 100 : interval;
}

// The delay before the first auto-repeat, in milliseconds. Under Wine the
// X server repeats by its own delay, which the system's setting does not
// show: the longest the setting allows (one second) is taken.
constexpr unsigned long RepeatDelay = 1000;

core::EarlierKeys::CloseBefore LastClose;

}  // namespace

void NoteCloseRequest() { LastClose = {static_cast<unsigned long>(GetMessageTime()), HeldKeys()}; }

EarlierKeysFilter::EarlierKeysFilter()
    : previous(Current), hook(nullptr), rule(HeldKeys(), RepeatInterval(), RepeatDelay, LastClose)
{
    // Without the hook the dialogs still work, only without this rule: showing
    // them must not fail for it.
    hook = SetWindowsHookExA(WH_MSGFILTER, Hook, nullptr, GetCurrentThreadId());
    Current = this;
}

EarlierKeysFilter::~EarlierKeysFilter()
{
    Current = previous;
    if (hook) UnhookWindowsHookEx(hook);
}

LRESULT CALLBACK EarlierKeysFilter::Hook(int Code, WPARAM WParam, LPARAM LParam)
{
    if (Code == MSGF_DIALOGBOX && Current && Current->Drops(*reinterpret_cast<MSG*>(LParam)))
        return TRUE;
    return CallNextHookEx(nullptr, Code, WParam, LParam);
}

bool EarlierKeysFilter::Drops(const MSG& Message)
{
    const auto key = static_cast<std::size_t>(Message.wParam);
    switch (Message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Bit 30 clear: the key was up before this press, so it went up
            // meanwhile (while another window had the focus): a new press.
            if (!(Message.lParam & (LPARAM{1} << 30))) rule.DropsRelease(key, false);
            return rule.DropsPress(key);
        case WM_KEYUP:
        case WM_SYSKEYUP:
            return rule.DropsRelease(key, false);
        case WM_SYSCOMMAND:
            if ((Message.wParam & 0xFFF0) != SC_CLOSE) return false;
            [[fallthrough]];
        case WM_CLOSE:
            // A window manager's close binding (under Wine) shows its keys
            // in the physical keyboard only, never in the thread's.
            rule.KeyboardNow(KeyboardNow() | HeldKeys());
            return rule.DropsClose(Message.time);
        default:
            return false;
    }
}

}  // namespace vcl::win32
