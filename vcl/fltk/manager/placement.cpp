// Top-level windows placed by their outer frame. A window manager draws its
// frame around the client area and applies the position a client asks for by
// the ICCCM's window gravity: FLTK declares StaticGravity, so the client area
// should stand where it was asked; some managers apply NorthWestGravity
// instead and put the frame's corner there. The frame itself is known before
// the map only from managers that answer _NET_REQUEST_FRAME_EXTENTS; others
// publish it after the map, and some publish none and are measured from the
// window tree. Once the real frame is known, the window is placed again, by
// the rule the manager was seen to follow.
#include "x11/xlib.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <algorithm>
#include <vector>

#include "manager/window_manager.h"

namespace vcl::fltk {
namespace {

std::vector<OuterPlacement*>& Following()
{
    static std::vector<OuterPlacement*> following;
    return following;
}

bool SameRect(const ScreenRect& a, const ScreenRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

}  // namespace

OuterPlacement::OuterPlacement(Fl_Window& Placed, WindowRole Role) : window(Placed), role(Role)
{
    if (Following().empty()) Fl::add_handler(OnEvent);
    Following().push_back(this);
}

OuterPlacement::~OuterPlacement()
{
    auto& following = Following();
    following.erase(std::remove(following.begin(), following.end(), this), following.end());
    if (following.empty()) Fl::remove_handler(OnEvent);
}

void OuterPlacement::Show(Target Where, unsigned long Owner)
{
    target = std::move(Where);
    frame = PredictFrameExtents(role, Owner);
    const ScreenRect client = ClientRequest(target(frame));
    window.resize(client.Left, client.Top, client.Width, client.Height);
    settled = false;
    requested = ShowTopLevel(window, role, Owner);
}

void OuterPlacement::MoveTo(const ScreenRect& Outer)
{
    target = [Outer](const FrameExtents&) { return Outer; };
    settled = false;
    corrections = 0;
    Request(ClientRequest(Outer));
}

ScreenRect OuterPlacement::ClientRequest(const ScreenRect& Outer) const
{
    // The manager puts the client area where asked, or the frame's corner.
    const bool northWest = rule == Rule::NorthWest;
    return {Outer.Left + (northWest ? 0 : frame.Left), Outer.Top + (northWest ? 0 : frame.Top),
            std::max(1, Outer.Width - frame.Left - frame.Right),
            std::max(1, Outer.Height - frame.Top - frame.Bottom)};
}

void OuterPlacement::Request(const ScreenRect& Client)
{
    requested = Client;
    // FLTK sends a request only for a change from what it last heard; its
    // idea can be behind the server's (a window it created elsewhere).
    if (window.x() == Client.Left && window.y() == Client.Top && window.w() == Client.Width &&
        window.h() == Client.Height)
        XMoveResizeWindow(fl_display, fl_xid(&window), Client.Left, Client.Top,
                          static_cast<unsigned>(Client.Width),
                          static_cast<unsigned>(Client.Height));
    else
        window.resize(Client.Left, Client.Top, Client.Width, Client.Height);
}

bool ReadFrameExtents(Fl_Window& Window, FrameExtents& Extents)
{
    if (!Window.shown()) return false;
    for (const OuterPlacement* placement : Following())
        if (placement->Places(Window)) {
            Extents = placement->Frame();
            return true;
        }
    return PublishedFrameExtents(fl_xid(&Window), Extents);
}

int OuterPlacement::OnEvent(int)
{
    if (!fl_xevent) return 0;
    const unsigned long id = fl_xevent->xany.window;
    for (OuterPlacement* placement : Following())
        if (placement->window.shown() && fl_xid(&placement->window) == id) placement->Handle();
    return 0;
}

void OuterPlacement::Handle()
{
    // FLTK keeps the map itself to itself: whether the window is mapped is
    // asked at the events that follow it (the manager's properties and
    // geometry).
    const XEvent& event = *fl_xevent;
    const bool extents =
        event.type == PropertyNotify && IsFrameExtentsProperty(event.xproperty.atom);
    const unsigned long id = fl_xid(&window);
    FrameExtents known;
    if (settled) {
        // Placed: only a new frame matters now, to the outer position.
        if (extents && PublishedFrameExtents(id, known)) frame = known;
        return;
    }
    if (event.type != PropertyNotify && event.type != ConfigureNotify &&
        event.type != ReparentNotify)
        return;
    Update();
}

void OuterPlacement::CatchUp()
{
    if (!settled && window.shown()) Update();
}

void CatchUpPlacements()
{
    for (OuterPlacement* placement : Following()) placement->CatchUp();
}

void OuterPlacement::Update()
{
    const unsigned long id = fl_xid(&window);
    FrameExtents known;
    if (!mapped) {
        XWindowAttributes attributes;
        mapped =
            XGetWindowAttributes(fl_display, id, &attributes) && attributes.map_state == IsViewable;
        if (!mapped) return;
        measured = !ManagerPublishesFrameExtents();
    }
    if (PublishedFrameExtents(id, known)) {
        frame = known;
        frameKnown = true;
    } else if (measured && !frameKnown && MeasuredFrameExtents(id, known)) {
        // Measured once, as the manager first framed the window: its
        // decorations keep their size, and a later measurement can catch
        // the manager between moving the client and moving the frame.
        frame = known;
        frameKnown = true;
    }
    Settle();
}

void OuterPlacement::Settle()
{
    if (settled || !mapped || !frameKnown) return;
    const ScreenRect client = ClientAreaOf(fl_xid(&window));
    const ScreenRect outer{client.Left - frame.Left, client.Top - frame.Top,
                           client.Width + frame.Left + frame.Right,
                           client.Height + frame.Top + frame.Bottom};
    const ScreenRect wanted = target(frame);
    if (SameRect(outer, wanted)) {
        settled = true;
        return;
    }
    // Which rule the manager applied to the last request: the client area
    // where asked (StaticGravity), or the frame's corner there
    // (NorthWestGravity). Anything else is the manager's own placement, or a
    // request not yet answered, and says nothing about its rule.
    if (client.Left == requested.Left && client.Top == requested.Top)
        rule = Rule::Static;
    else if (client.Left == requested.Left + frame.Left && client.Top == requested.Top + frame.Top)
        rule = Rule::NorthWest;
    const ScreenRect next = ClientRequest(wanted);
    // A request already made is not made again: it waits for the manager's
    // answer, and a window that stands elsewhere after it was put there by
    // the manager or by the user.
    if (corrections > 0 && SameRect(next, requested)) return;
    // A few tries: a manager that still puts the window elsewhere keeps it
    // where it wants.
    if (corrections >= 3) {
        settled = true;
        return;
    }
    ++corrections;
    Request(next);
}

}  // namespace vcl::fltk
