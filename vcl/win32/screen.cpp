// The primary display: its size and density, and the desktop's monitors.
#include <vector>

#include "win32_backend.h"

using vcl::win32::CheckResult;

namespace {

// Adds one monitor's bounds to the list in Data, the primary one first.
BOOL CALLBACK AddMonitor(HMONITOR Monitor, HDC, LPRECT, LPARAM Data)
{
    // A FALSE return here stops the enumeration early.
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(Monitor, &info)) return FALSE;
    auto* list = reinterpret_cast<std::vector<TRect>*>(Data);
    const TRect bounds{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right,
                       info.rcMonitor.bottom};
    // The primary monitor is inserted at the front, so index 0 is always the primary one.
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        list->insert(list->begin(), bounds);
    else
        list->push_back(bounds);
    return TRUE;
}

std::vector<TRect> Monitors()
{
    std::vector<TRect> monitors;
    CheckResult(
        EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors)),
        "EnumDisplayMonitors");
    return monitors;
}

}  // namespace

int TScreen::Width() const
{
    return CheckResult(GetSystemMetrics(SM_CXSCREEN), "GetSystemMetrics");
}

int TScreen::Height() const
{
    return CheckResult(GetSystemMetrics(SM_CYSCREEN), "GetSystemMetrics");
}

int TScreen::PixelsPerInch() const
{
    vcl::win32::ScreenDC dc;
    // Uses the vertical density of the screen device context.
    return CheckResult(GetDeviceCaps(dc, LOGPIXELSY), "GetDeviceCaps");
}

// Each call enumerates the monitors again, so this count and MonitorBounds agree only while the
// set of monitors stays the same.
int TScreen::MonitorCount() const { return static_cast<int>(Monitors().size()); }

TRect TScreen::MonitorBounds(int Index) const
{
    const std::vector<TRect> monitors = Monitors();
    assert(Index >= 0 && Index < static_cast<int>(monitors.size()));
    return monitors[static_cast<std::size_t>(Index)];
}
