// The window manager's side of top-level windows: what it is told, the frame
// it draws, where it puts a window and how the program places it, its pings.
// Grouped by the file that defines them.
#pragma once

#include <optional>

#include "core/frame_placement.h"

class Fl_Window;

namespace vcl::fltk {

// What a top-level window is to the window manager.
enum class WindowRole { Main, Dialog };
// The frame and rectangles, as the portable placement rule has them.
using core::FrameExtents;
using core::ScreenRect;

// manager_hints.cpp
// Tells the window manager about the X window Id: the frame's functions (a
// main window moves, resizes and closes, a dialog moves and closes), the
// program's class, the window's type, and for a dialog its Owner (the main
// window, or 0 when there is none shown).
void SetManagerHints(unsigned long Id, WindowRole Role, unsigned long Owner);
// Shows Window for the first time, with those hints in place before the
// window manager first looks at it. Returns where the client area was
// created, in root coordinates.
ScreenRect ShowTopLevel(Fl_Window& Window, WindowRole Role, unsigned long Owner);

// manager_ping.cpp
// Answers the window manager's pings from now on.
void AnswerManagerPings();

// frame.cpp
// The window manager's frame around a new top-level window of that role,
// asked of it before the window is mapped; all zero when it does not answer.
FrameExtents PredictFrameExtents(WindowRole Role, unsigned long Owner);
// Whether the running window manager publishes the frames it draws.
bool ManagerPublishesFrameExtents();
// The frame the manager says it put around the X window Id, once it has,
// less the margins of it that are seen through (a shadow some managers count
// in).
bool PublishedFrameExtents(unsigned long Id, FrameExtents& Extents);
bool IsFrameExtentsProperty(unsigned long Atom);
// The frame around Id measured from the window tree: its ancestor just below
// the root, or none when the window was not reparented. False when the tree
// is caught in the middle of a change.
bool MeasuredFrameExtents(unsigned long Id, FrameExtents& Extents);
// Id's client area in root coordinates, as the X server has it now.
ScreenRect ClientAreaOf(unsigned long Id);

// placement.cpp
// The frame the window manager has put around a shown top-level window, as
// far as it is known: as its placement knows it (published or measured),
// else as published. False when nothing is known.
bool ReadFrameExtents(Fl_Window& Window, FrameExtents& Extents);
// Places a top-level window by its outer frame, as the design's windows are
// placed, whatever the window manager's frame and rules: the client area is
// sized and placed for the frame predicted before the map, then again once
// the real frame is known.
class OuterPlacement {
public:
    using Target = core::OuterTarget;

    OuterPlacement(Fl_Window& Placed, WindowRole Role);
    ~OuterPlacement();
    OuterPlacement(const OuterPlacement&) = delete;
    OuterPlacement& operator=(const OuterPlacement&) = delete;

    // Shows the window (ShowTopLevel) with its outer frame at Where.
    void Show(Target Where, unsigned long Owner);
    // Moves and sizes a shown window's outer frame.
    void MoveTo(const ScreenRect& Outer);
    // The frame as last known: predicted, then real.
    const FrameExtents& Frame() const { return state.Frame; }
    // The outer frame around the client area where the X server has it now,
    // for that frame; once hidden, where it stood then.
    ScreenRect Outer() const;
    // Hides the window, keeping where the X server had it.
    void Hide();
    bool Places(const Fl_Window& Window) const { return &window == &Window; }

    // Follows the X events of the placed windows (an FLTK system handler).
    static int OnEvent(void* Event, void* Data);

private:
    // An event of type Type about the window (Property: the property a
    // PropertyNotify is about).
    void Handle(int Type, unsigned long Property);
    // Gathers what the manager has done and applies the next step.
    void Update();
    void Request(const ScreenRect& Client);
    // The client area where the X server has it now (where it stood when
    // hidden; FLTK's idea before the window is shown).
    ScreenRect ClientArea() const;

    Fl_Window& window;
    WindowRole role;
    Target target;
    core::PlacementState state;
    std::optional<ScreenRect> hiddenAt;
    bool mapped = false;
    bool settled = true;
    // The manager publishes no frames: the frame is measured.
    bool measured = false;
};

}  // namespace vcl::fltk
