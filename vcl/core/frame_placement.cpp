#include "core/frame_placement.h"

#include <algorithm>

namespace vcl::core {

ScreenRect ClientRequestFor(const ScreenRect& Outer, const FrameExtents& Frame, PositionRule Rule)
{
    const bool northWest = Rule == PositionRule::NorthWest;
    return {Outer.Left + (northWest ? 0 : Frame.Left), Outer.Top + (northWest ? 0 : Frame.Top),
            std::max(1, Outer.Width - Frame.Left - Frame.Right),
            std::max(1, Outer.Height - Frame.Top - Frame.Bottom)};
}

ScreenRect OuterOf(const ScreenRect& Client, const FrameExtents& Frame)
{
    return {Client.Left - Frame.Left, Client.Top - Frame.Top,
            Client.Width + Frame.Left + Frame.Right, Client.Height + Frame.Top + Frame.Bottom};
}

PlacementStep NextPlacementStep(PlacementState& State, const ManagerAnswer& Answer,
                                const OuterTarget& Target)
{
    if (Answer.Published) {
        State.Frame = *Answer.Published;
        State.FrameKnown = true;
    } else if (Answer.Measured && !State.FrameKnown) {
        State.Frame = *Answer.Measured;
        State.FrameKnown = true;
    }
    if (!State.FrameKnown) return {};

    const ScreenRect& client = Answer.Client;
    const ScreenRect wanted = Target(State.Frame);
    if (OuterOf(client, State.Frame) == wanted) return {PlacementAction::Done, {}};

    // Which rule the manager applied to the last request. Anything else is
    // the manager's own placement, or a request not yet answered, and says
    // nothing about its rule.
    const ScreenRect& asked = State.Requested;
    if (client.Left == asked.Left && client.Top == asked.Top)
        State.Rule = PositionRule::Static;
    else if (client.Left == asked.Left + State.Frame.Left &&
             client.Top == asked.Top + State.Frame.Top)
        State.Rule = PositionRule::NorthWest;

    const ScreenRect next = ClientRequestFor(wanted, State.Frame, State.Rule);
    // A request already made is not made again: it waits for the manager's
    // answer, and a window that stands elsewhere after it was put there by
    // the manager or by the user.
    if (State.Tries > 0 && next == asked) return {};
    if (State.Tries >= PlacementTries) return {PlacementAction::Done, {}};
    ++State.Tries;
    State.Requested = next;
    return {PlacementAction::Request, next};
}

ScreenRect StartMove(PlacementState& State, const ScreenRect& Outer)
{
    State.Tries = 0;
    State.Requested = ClientRequestFor(Outer, State.Frame, State.Rule);
    return State.Requested;
}

}  // namespace vcl::core
