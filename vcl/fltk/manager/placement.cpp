// Top-level windows placed by their outer frame. A window manager draws its
// frame around the client area and applies the position a client asks for by
// a rule of its own (core/frame_placement.h decides from what it did). The
// frame itself is known before the map only from managers that answer
// _NET_REQUEST_FRAME_EXTENTS; others publish it after the map, and some
// publish none and are measured from the window tree. This side gathers
// those facts from the server and applies the requests.
#include "x11/xlib.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <algorithm>
#include <vector>

#include "fltk_backend.h"
#include "manager/window_manager.h"

namespace vcl::fltk {
namespace {

std::vector<OuterPlacement*>& Following()
{
    static std::vector<OuterPlacement*> following;
    return following;
}

}  // namespace

OuterPlacement::OuterPlacement(Fl_Window& Placed, WindowRole Role) : window(Placed), role(Role)
{
    if (Following().empty()) Fl::add_system_handler(OnEvent, nullptr);
    Following().push_back(this);
}

OuterPlacement::~OuterPlacement()
{
    auto& following = Following();
    following.erase(std::remove(following.begin(), following.end(), this), following.end());
    if (following.empty()) Fl::remove_system_handler(OnEvent);
}

void OuterPlacement::Show(Target Where, unsigned long Owner)
{
    target = std::move(Where);
    hiddenAt.reset();
    state.Frame = PredictFrameExtents(role, Owner);
    const ScreenRect client = core::ClientRequestFor(target(state.Frame), state.Frame, state.Rule);
    window.resize(client.Left, client.Top, client.Width, client.Height);
    settled = false;
    state.Requested = ShowTopLevel(window, role, Owner);
}

void OuterPlacement::MoveTo(const ScreenRect& Outer)
{
    target = [Outer](const FrameExtents&) { return Outer; };
    settled = false;
    Request(core::StartMove(state, ClientArea(), Outer));
}

ScreenRect OuterPlacement::ClientArea() const
{
    // Once the display is gone, the last position FLTK heard is all there is.
    if (window.shown() && !DisplayLost()) return ClientAreaOf(fl_xid(&window));
    if (hiddenAt) return *hiddenAt;
    return {window.x(), window.y(), window.w(), window.h()};
}

void OuterPlacement::Hide()
{
    if (window.shown()) hiddenAt = ClientAreaOf(fl_xid(&window));
    window.hide();
}

ScreenRect OuterPlacement::Outer() const
{
    // Asked of the server: a manager can move the frame without telling the
    // client (weston sends no ConfigureNotify for it), so the toolkit's idea
    // of the position can be stale.
    return core::OuterOf(ClientArea(), state.Frame);
}

void OuterPlacement::Request(const ScreenRect& Client)
{
    // HACK: the request made here, not through FLTK. Works around: FLTK
    // leaves out what matches its idea of the geometry, which follows only
    // the ConfigureNotify events a manager need not send for a frame move.
    // Seen: weston (none), i3 (not always). Goes when FLTK asks the server.
    // A window of fixed size is given its new size hints first, as FLTK does.
    if (!window.shown()) {
        window.resize(Client.Left, Client.Top, Client.Width, Client.Height);
        return;
    }
    if (!window.resizable() && (window.w() != Client.Width || window.h() != Client.Height))
        window.size_range(Client.Width, Client.Height, Client.Width, Client.Height);
    XMoveResizeWindow(fl_display, fl_xid(&window), Client.Left, Client.Top,
                      static_cast<unsigned>(Client.Width), static_cast<unsigned>(Client.Height));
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

int OuterPlacement::OnEvent(void* Event, void*)
{
    // Every event of a placed window, before FLTK takes it: FLTK passes on
    // to its handlers only the events it does not use itself, and the map
    // is one it uses.
    const XEvent& event = *static_cast<const XEvent*>(Event);
    for (OuterPlacement* placement : Following())
        if (placement->window.shown() && fl_xid(&placement->window) == event.xany.window)
            placement->Handle(event.type, event.xproperty.atom);
    return 0;
}

void OuterPlacement::Handle(int Type, unsigned long Property)
{
    const bool extents = Type == PropertyNotify && IsFrameExtentsProperty(Property);
    if (settled) {
        // Placed: only a new frame matters now, to the outer position.
        FrameExtents known;
        if (extents && PublishedFrameExtents(fl_xid(&window), known)) state.Frame = known;
        return;
    }
    // The manager's properties and geometry; the map, and the first
    // exposure, since a window mapped inside a frame not yet shown is not
    // yet viewable.
    if (Type != PropertyNotify && Type != ConfigureNotify && Type != ReparentNotify &&
        Type != MapNotify && Type != Expose)
        return;
    Update();
}

void OuterPlacement::Update()
{
    const unsigned long id = fl_xid(&window);
    if (!mapped) {
        XWindowAttributes attributes;
        mapped =
            XGetWindowAttributes(fl_display, id, &attributes) && attributes.map_state == IsViewable;
        if (!mapped) return;
        measured = !ManagerPublishesFrameExtents();
    }
    core::ManagerAnswer answer;
    FrameExtents known;
    if (PublishedFrameExtents(id, known))
        answer.Published = known;
    else if (measured && !state.FrameKnown && MeasuredFrameExtents(id, known))
        answer.Measured = known;
    answer.Client = ClientAreaOf(id);
    const core::PlacementStep step = core::NextPlacementStep(state, answer, target);
    switch (step.Action) {
        case core::PlacementAction::Done:
            settled = true;
            break;
        case core::PlacementAction::Request:
            Request(step.Request);
            break;
        case core::PlacementAction::Wait:
            break;
    }
}

}  // namespace vcl::fltk
