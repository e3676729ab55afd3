// The window manager's frame around a top-level window: asked for before the
// window is mapped, as the manager publishes it, or measured from the window
// tree for a manager that publishes none.
#include "x11/xlib.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "manager/window_manager.h"
#include "x11/atoms.h"
#include "x11/properties.h"
#include "x11/seen_through.h"

namespace vcl::fltk {
namespace {

// The window of the running window manager that follows the desktop's
// conventions, or None.
Window WindowManagerCheck()
{
    const auto check =
        ReadProperty(RootWindow(fl_display, fl_screen), Atoms().NetSupportingWmCheck, XA_WINDOW, 1);
    return check.size() == 1 ? check[0] : XNone;
}

bool WindowManagerSupports(Atom Feature)
{
    if (WindowManagerCheck() == XNone) return false;
    const auto supported =
        ReadProperty(RootWindow(fl_display, fl_screen), Atoms().NetSupported, XA_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), Feature) != supported.end();
}

bool ReadExtents(Window Id, FrameExtents& Extents)
{
    const auto v = ReadProperty(Id, Atoms().NetFrameExtents, XA_CARDINAL, 4);
    if (v.size() != 4) return false;
    Extents = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
               static_cast<int>(v[3])};
    return true;
}

}  // namespace

FrameExtents PredictFrameExtents(WindowRole Role, unsigned long Owner)
{
    FrameExtents extents;
    const Atom request = Atoms().NetRequestFrameExtents;
    if (!WindowManagerSupports(request)) return extents;

    // HACK: a never-mapped probe with the same hints, its frame awaited 300 ms
    // at most. Works around: FLTK 1.3 maps a window as it creates it, and
    // fluxbox lists the request but never answers (placement corrects later).
    // Seen: fluxbox 1.3.5. Goes when the real window can be created unmapped,
    // the bound when no manager leaves the request unanswered.
    const Window root = RootWindow(fl_display, fl_screen);
    const Window probe = XCreateSimpleWindow(fl_display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(fl_display, probe, PropertyChangeMask);
    SetManagerHints(probe, Role, Owner);
    if (Role == WindowRole::Dialog) {
        // Window managers draw no resize handles around a window of fixed size.
        XSizeHints fixed{};
        fixed.flags = PMinSize | PMaxSize;
        fixed.min_width = fixed.max_width = 1;
        fixed.min_height = fixed.max_height = 1;
        XSetWMNormalHints(fl_display, probe, &fixed);
    }
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = probe;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    XSendEvent(fl_display, root, False, SubstructureNotifyMask | SubstructureRedirectMask,
               &message);
    XFlush(fl_display);

    const Atom property = Atoms().NetFrameExtents;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (;;) {
        XEvent event;
        bool answered = false;
        while (XCheckTypedWindowEvent(fl_display, probe, PropertyNotify, &event))
            answered = answered || event.xproperty.atom == property;
        if (answered && ReadExtents(probe, extents)) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd connection{ConnectionNumber(fl_display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    XDestroyWindow(fl_display, probe);
    return extents;
}

bool ManagerPublishesFrameExtents() { return WindowManagerSupports(Atoms().NetFrameExtents); }

bool PublishedFrameExtents(unsigned long Id, FrameExtents& Extents)
{
    return ReadExtents(Id, Extents);
}

bool IsFrameExtentsProperty(unsigned long Atom) { return Atom == Atoms().NetFrameExtents; }

bool MeasuredFrameExtents(unsigned long Id, FrameExtents& Extents)
{
    // The frame is the window's ancestor just below the root; the frame's
    // own border belongs to what the manager drew.
    const Window root = RootWindow(fl_display, fl_screen);
    Window frame = Id;
    for (;;) {
        Window rootReturn, parent;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(fl_display, frame, &rootReturn, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root || parent == XNone) break;
        frame = parent;
    }
    // Not reparented: no frame around the window.
    if (frame == Id) {
        Extents = FrameExtents{};
        return true;
    }
    const ScreenRect client = ClientAreaOf(Id);
    Window rootReturn;
    int x, y;
    unsigned w, h, border, depth;
    if (!XGetGeometry(fl_display, frame, &rootReturn, &x, &y, &w, &h, &border, &depth))
        return false;
    const int outerWidth = static_cast<int>(w + 2 * border);
    const int outerHeight = static_cast<int>(h + 2 * border);
    FrameExtents measured;
    measured.Left = client.Left - x;
    measured.Top = client.Top - y;
    measured.Right = x + outerWidth - (client.Left + client.Width);
    measured.Bottom = y + outerHeight - (client.Top + client.Height);
    // A manager that moves the client and then its frame can be caught
    // between the two.
    if (measured.Left < 0 || measured.Top < 0 || measured.Right < 0 || measured.Bottom < 0)
        return false;
    // HACK: the frame's margins that are seen through taken off, read through
    // the client area's middle once drawn (300 ms at most). Works around: a
    // frame window that holds a shadow. Seen: weston's 32 pixels a side. Goes
    // when such managers publish _NET_FRAME_EXTENTS (x11/seen_through.* too).
    const int inside = static_cast<int>(border);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    std::optional<SeenThrough> clear;
    while (!(clear = SeenThroughMargins(frame, static_cast<int>(w), static_cast<int>(h),
                                        measured.Top - inside + client.Height / 2,
                                        measured.Left - inside + client.Width / 2,
                                        measured.Left - inside, measured.Right - inside,
                                        measured.Top - inside, measured.Bottom - inside)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const SeenThrough margins = clear.value_or(SeenThrough{});
    Extents = {measured.Left - margins.Across, measured.Right - margins.Across,
               measured.Top - margins.Down, measured.Bottom - margins.Down};
    return true;
}

ScreenRect ClientAreaOf(unsigned long Id)
{
    const Window root = RootWindow(fl_display, fl_screen);
    ScreenRect bounds;
    Window rootReturn, child;
    int x, y;
    unsigned w, h, border, depth;
    if (!XGetGeometry(fl_display, Id, &rootReturn, &x, &y, &w, &h, &border, &depth)) return bounds;
    XTranslateCoordinates(fl_display, Id, root, 0, 0, &bounds.Left, &bounds.Top, &child);
    bounds.Width = static_cast<int>(w);
    bounds.Height = static_cast<int>(h);
    return bounds;
}

}  // namespace vcl::fltk
