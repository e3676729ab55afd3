// The main window's scroll bars: shown when the client area is smaller than
// the controls' extent; scrolling moves the controls.
#include <algorithm>
#include <climits>

#include "core/scrolling.h"
#include "win32_backend.h"

namespace vcl::win32 {

namespace {

using vcl::core::ScrollAxis;

int Position(HWND Window, int Bar)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    // A window whose bar was never set has none to ask about: it stands at 0.
    if (!GetScrollInfo(Window, Bar, &info)) return 0;
    return info.nPos;
}

// Moves the controls by as much as the bar has moved since it stood at Old.
void FollowBar(HWND Window, int Bar, int Old)
{
    const int moved = Position(Window, Bar) - Old;
    if (moved == 0) return;
    const int dx = Bar == SB_HORZ ? -moved : 0;
    const int dy = Bar == SB_VERT ? -moved : 0;
    if (ScrollWindowEx(Window, dx, dy, nullptr, nullptr, nullptr, nullptr,
                       SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE) == ERROR)
        ThrowLastError("ScrollWindowEx");
}

void SetRange(HWND Window, int Bar, int Extent, int ClientSize)
{
    const int old = Position(Window, Bar);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = Extent - 1;
    info.nPage = static_cast<UINT>(std::max(ClientSize, 0));
    // With the page as large as the range, the system hides the bar.
    SetScrollInfo(Window, Bar, &info, TRUE);
    // A larger client area may leave the bar at a smaller position.
    FollowBar(Window, Bar, old);
}

// Moves Bar's position to Target (the system keeps it within the range).
void ScrollTo(HWND Window, int Bar, int Target)
{
    const int old = Position(Window, Bar);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = Target;
    SetScrollInfo(Window, Bar, &info, TRUE);
    FollowBar(Window, Bar, old);
}

RECT ClientRect(HWND Window)
{
    RECT client;
    Check(GetClientRect(Window, &client), "GetClientRect");
    return client;
}

}  // namespace

void UpdateScrollBars(HWND Window, SIZE Extent)
{
    RECT client;
    Check(GetClientRect(Window, &client), "GetClientRect");
    SetRange(Window, SB_HORZ, Extent.cx, client.right);
    // Showing or hiding one bar changes the other's room: measure again.
    Check(GetClientRect(Window, &client), "GetClientRect");
    SetRange(Window, SB_VERT, Extent.cy, client.bottom);
    Check(GetClientRect(Window, &client), "GetClientRect");
    SetRange(Window, SB_HORZ, Extent.cx, client.right);
}

void Scroll(HWND Window, int Bar, WPARAM Request)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(Window, Bar, &info)) return;
    const int line = vcl::core::ScrollLine;
    int target = info.nPos;
    switch (LOWORD(Request)) {
        case SB_LINEUP:
            target -= line;
            break;
        case SB_LINEDOWN:
            target += line;
            break;
        case SB_PAGEUP:
            target -= static_cast<int>(info.nPage);
            break;
        case SB_PAGEDOWN:
            target += static_cast<int>(info.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            target = info.nTrackPos;
            break;
        case SB_TOP:
            target = info.nMin;
            break;
        case SB_BOTTOM:
            target = info.nMax;
            break;
        default:
            return;
    }
    ScrollTo(Window, Bar, target);
}

void ScrollIntoView(HWND Window, HWND Control, SIZE Extent)
{
    RECT rect;
    Check(GetWindowRect(Control, &rect), "GetWindowRect");
    CheckCleared(
        [&] { return MapWindowPoints(nullptr, Window, reinterpret_cast<POINT*>(&rect), 2); },
        "MapWindowPoints");
    const RECT client = ClientRect(Window);
    // The content's coordinates are the client area's plus the position.
    const ScrollAxis horizontal{Extent.cx, client.right, Position(Window, SB_HORZ)};
    const ScrollAxis vertical{Extent.cy, client.bottom, Position(Window, SB_VERT)};
    ScrollTo(Window, SB_HORZ,
             PositionShowing(horizontal, rect.left + horizontal.Position, rect.right - rect.left));
    ScrollTo(Window, SB_VERT,
             PositionShowing(vertical, rect.top + vertical.Position, rect.bottom - rect.top));
}

void ScrollByWheel(HWND Window, int Delta, SIZE Extent)
{
    UINT lines = vcl::core::WheelLinesPerNotch;
    Check(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0), "SystemParametersInfoA");
    const int perNotch = lines == WHEEL_PAGESCROLL || lines > INT_MAX ? vcl::core::WheelPagePerNotch
                                                                      : static_cast<int>(lines);
    const ScrollAxis vertical{Extent.cy, ClientRect(Window).bottom, Position(Window, SB_VERT)};
    ScrollTo(Window, SB_VERT, PositionAfterWheel(vertical, Delta, perNotch));
}

}  // namespace vcl::win32
