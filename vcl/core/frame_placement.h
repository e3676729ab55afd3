// Placing a top-level window by its outer frame, when the frame belongs to a
// window manager that applies the program's requests by a rule of its own.
// The backend gathers what the manager did with the last request and applies
// the answer; what to ask next is decided here, without a display.
#pragma once

#include <functional>
#include <optional>

#include "core/bounds.h"

namespace vcl::core {

// The frame a window manager draws around a top-level window.
struct FrameExtents {
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
    bool operator==(const FrameExtents& o) const
    {
        return Left == o.Left && Right == o.Right && Top == o.Top && Bottom == o.Bottom;
    }
};

// A rectangle in root coordinates: a client area or an outer frame.
using ScreenRect = Bounds;

// How the manager applied a position the program asked for: how far right
// and down of it the client area landed. The ICCCM's StaticGravity, which
// FLTK declares, puts the client area where asked (0, 0); NorthWestGravity
// puts the frame's corner there (the frame's left and top); Window Maker
// puts a mapped window it moves one pixel right of and below the request.
// Static until a request shows otherwise.
struct PositionRule {
    int Left = 0, Top = 0;
    bool operator==(const PositionRule& o) const { return Left == o.Left && Top == o.Top; }
};
constexpr PositionRule StaticRule{0, 0};
inline PositionRule NorthWestRule(const FrameExtents& Frame) { return {Frame.Left, Frame.Top}; }

// The client area to ask for so that the outer frame stands at Outer, for
// Frame, by Rule.
ScreenRect ClientRequestFor(const ScreenRect& Outer, const FrameExtents& Frame, PositionRule Rule);

// The largest frame a manager plausibly draws: borders of a few pixels and a
// title bar. A measured frame is never taken larger, so that it never shrinks
// the client area below the design's outer size less a plausible frame.
// HACK: a bound guessed, not known. Works around: a frame window with margins
// the manager draws nothing in, not all seen through. Seen: weston's 32-pixel
// shadow. Goes when every supported manager publishes _NET_FRAME_EXTENTS.
constexpr FrameExtents PlausibleFrame{16, 16, 64, 16};
// Frame, each side at most PlausibleFrame's.
FrameExtents PlausibleFrameOf(const FrameExtents& Frame);

// The outer frame around Client.
ScreenRect OuterOf(const ScreenRect& Client, const FrameExtents& Frame);

// The outer bounds wanted, for a frame (a dialog is centred by its own).
using OuterTarget = std::function<ScreenRect(const FrameExtents&)>;

// What one window's placement has learned, kept from one answer to the next.
struct PlacementState {
    // Predicted before the map (all zero when the manager would not say),
    // then the real frame.
    FrameExtents Frame;
    bool FrameKnown = false;
    PositionRule Rule = StaticRule;
    // The client area last asked for, against which the answer is read, and
    // where the client area stood when it was asked (none for the map): the
    // manager has applied the request once the client area is elsewhere.
    ScreenRect Requested;
    std::optional<ScreenRect> Before;
    // Requests made since the target was last set.
    int Tries = 0;
};

// A manager that still puts the window elsewhere after this many requests
// (a tiling manager, or one that pulls the window onto the screen) keeps it
// where it wants.
// HACK: a count, as no manager says it refuses. Works around: requests a
// manager ignores or applies by its own rule. Seen: i3, and managers that
// keep a window on the screen. Goes when managers answer with a refusal.
constexpr int PlacementTries = 3;

// What the manager has done with the last request, as the server has it now.
struct ManagerAnswer {
    // The frame the manager publishes (_NET_FRAME_EXTENTS), once it has.
    std::optional<FrameExtents> Published;
    // The frame measured from the window tree, for a manager that publishes
    // none: its frame window less the margins of it that are seen through,
    // so it may still include margins the manager draws nothing in (taken
    // at most as PlausibleFrame). Taken once, when first framed: a later
    // measurement can catch the manager between moving the client and
    // moving the frame.
    std::optional<FrameExtents> Measured;
    // Where the client area stands.
    ScreenRect Client;
};

enum class PlacementAction {
    Done,     // the outer frame stands where wanted, or the tries are spent
    Wait,     // the request already made is still to be answered
    Request,  // ask for Request's client area
};
struct PlacementStep {
    PlacementAction Action = PlacementAction::Wait;
    ScreenRect Request;
};

// The next step of a placement under way, after Answer, toward Target.
// Learns the real frame into State, and the manager's rule from each request
// once the manager has applied it (a manager may apply its first placement
// by one rule and later moves by another); counts the request it returns.
PlacementStep NextPlacementStep(PlacementState& State, const ManagerAnswer& Answer,
                                const OuterTarget& Target);

// Starts a move of a placed window, whose client area stands at Client, to
// the outer frame Outer: the request to make, by the rule learned so far,
// with the tries counted anew.
ScreenRect StartMove(PlacementState& State, const ScreenRect& Client, const ScreenRect& Outer);

}  // namespace vcl::core
