// The window manager's frame around a top-level window: asked for before the
// window is mapped, as the manager publishes it, or measured from the window
// tree for a manager that publishes none.
#include "x11/xlib.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <map>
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

namespace {

// The frame window around a client: its ancestor just below the root, with
// its geometry.
struct FrameWindow {
    Window Id = XNone;
    int X = 0, Y = 0;
    int Width = 0, Height = 0;
    int Border = 0;
};

// The frame window around Id, or Id itself when the window was not
// reparented. False when the tree is caught in the middle of a change.
bool FrameWindowOf(Window Id, FrameWindow& Frame)
{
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
    Window rootReturn;
    int x, y;
    unsigned w, h, border, depth;
    if (!XGetGeometry(fl_display, frame, &rootReturn, &x, &y, &w, &h, &border, &depth))
        return false;
    Frame = {frame, x, y, static_cast<int>(w), static_cast<int>(h), static_cast<int>(border)};
    return true;
}

// The frame window's edges around the client area Client; the frame's own
// border belongs to what the manager drew.
FrameExtents GeometryOf(const FrameWindow& Frame, const ScreenRect& Client)
{
    const int outerWidth = Frame.Width + 2 * Frame.Border;
    const int outerHeight = Frame.Height + 2 * Frame.Border;
    return {Client.Left - Frame.X, Frame.X + outerWidth - (Client.Left + Client.Width),
            Client.Top - Frame.Y, Frame.Y + outerHeight - (Client.Top + Client.Height)};
}

// What is seen through around the frame is no frame (weston's shadow), read
// along the lines through the client area's middle once the frame is drawn
// where the server can read it: a manager places and draws it just after it
// shows the window, so the reading waits for that, at most 2 s (a busy
// machine's compositor can take more than a moment). None when it was not
// drawn by then.
std::optional<SeenThrough> ShadowOf(const FrameWindow& Frame, const FrameExtents& Edges,
                                    const ScreenRect& Client)
{
    const int inside = Frame.Border;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        const auto margins = SeenThroughMargins(
            Frame.Id, Frame.Width, Frame.Height, Edges.Top - inside + Client.Height / 2,
            Edges.Left - inside + Client.Width / 2, Edges.Left - inside, Edges.Right - inside,
            Edges.Top - inside, Edges.Bottom - inside);
        if (margins || std::chrono::steady_clock::now() >= deadline) return margins;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

FrameExtents Less(const FrameExtents& Frame, const SeenThrough& Margins)
{
    return {std::max(0, Frame.Left - Margins.Across), std::max(0, Frame.Right - Margins.Across),
            std::max(0, Frame.Top - Margins.Down), std::max(0, Frame.Bottom - Margins.Down)};
}

bool HasAlphaChannel(Window Id)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(fl_display, Id, &attributes) && attributes.depth == 32;
}

// A published frame less its shadow, as last read for a window: the shadow
// is read once for each frame the manager publishes.
struct DrawnFrame {
    FrameExtents Published;
    FrameExtents Drawn;
};
std::map<unsigned long, DrawnFrame>& DrawnFrames()
{
    static std::map<unsigned long, DrawnFrame> frames;
    return frames;
}

}  // namespace

bool PublishedFrameExtents(unsigned long Id, FrameExtents& Extents)
{
    FrameExtents published;
    if (!ReadExtents(Id, published)) return false;
    Extents = published;
    // HACK: the shadow taken out of a published frame, read once a frame.
    // Works around: a manager that counts its frame window's shadow in.
    // Seen: weston 13 and 14, 38, 38, 59, 38 for a frame drawn 6, 6, 27, 6.
    // Goes when weston publishes the frame it draws.
    const auto known = DrawnFrames().find(Id);
    if (known != DrawnFrames().end() && known->second.Published == published) {
        Extents = known->second.Drawn;
        return true;
    }
    FrameWindow frame;
    if (!FrameWindowOf(Id, frame) || frame.Id == Id || !HasAlphaChannel(frame.Id)) return true;
    const ScreenRect client = ClientAreaOf(Id);
    const FrameExtents edges = GeometryOf(frame, client);
    // Caught between moving the client and its frame:
    // read again at the next event.
    if (edges.Left < 0 || edges.Top < 0 || edges.Right < 0 || edges.Bottom < 0) return true;
    // A frame not drawn in time is taken as published, and not waited for
    // again until the manager publishes another.
    const auto shadow = ShadowOf(frame, edges, client);
    if (!shadow) {
        DrawnFrames()[Id] = {published, published};
        return true;
    }
    // What the frame window holds less what is seen through of it, and no
    // more than published: a manager that leaves out a margin it draws
    // nothing in has already.
    const FrameExtents drawn = Less(edges, *shadow);
    Extents = {std::min(published.Left, drawn.Left), std::min(published.Right, drawn.Right),
               std::min(published.Top, drawn.Top), std::min(published.Bottom, drawn.Bottom)};
    DrawnFrames()[Id] = {published, Extents};
    return true;
}

bool IsFrameExtentsProperty(unsigned long Atom) { return Atom == Atoms().NetFrameExtents; }

bool MeasuredFrameExtents(unsigned long Id, FrameExtents& Extents)
{
    FrameWindow frame;
    if (!FrameWindowOf(Id, frame)) return false;
    // Not reparented: no frame around the window.
    if (frame.Id == Id) {
        Extents = FrameExtents{};
        return true;
    }
    const ScreenRect client = ClientAreaOf(Id);
    const FrameExtents measured = GeometryOf(frame, client);
    // A manager that moves the client and then its frame can be caught
    // between the two.
    if (measured.Left < 0 || measured.Top < 0 || measured.Right < 0 || measured.Bottom < 0)
        return false;
    // HACK: the frame's margins that are seen through taken off, read through
    // the client area's middle once drawn (2 s at most). Works around: a
    // frame window that holds a shadow. Seen: weston's 32 pixels a side. Goes
    // when such managers publish _NET_FRAME_EXTENTS (x11/seen_through.* too).
    Extents = Less(measured, ShadowOf(frame, measured, client).value_or(SeenThrough{}));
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
