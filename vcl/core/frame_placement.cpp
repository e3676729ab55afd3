#include "core/frame_placement.h"

#include <algorithm>

namespace vcl::core {

ScreenRect ClientRequestFor(const ScreenRect& Outer, const FrameExtents& Frame, PositionRule Rule)
{
    return {Outer.Left + Frame.Left - Rule.Left, Outer.Top + Frame.Top - Rule.Top,
            std::max(1, Outer.Width - Frame.Left - Frame.Right),
            std::max(1, Outer.Height - Frame.Top - Frame.Bottom)};
}

FrameExtents PlausibleFrameOf(const FrameExtents& Frame)
{
    return {std::min(Frame.Left, PlausibleFrame.Left), std::min(Frame.Right, PlausibleFrame.Right),
            std::min(Frame.Top, PlausibleFrame.Top), std::min(Frame.Bottom, PlausibleFrame.Bottom)};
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
        State.Frame = PlausibleFrameOf(*Answer.Measured);
        State.FrameKnown = true;
    }
    if (!State.FrameKnown) return {};

    const ScreenRect& client = Answer.Client;
    const ScreenRect wanted = Target(State.Frame);
    if (OuterOf(client, State.Frame) == wanted) return {PlacementAction::Done, {}};

    // The last request is read once the manager has applied it: until the
    // client area leaves where it stood, the answer is still to come.
    const ScreenRect& asked = State.Requested;
    if (State.Before && client == *State.Before) return {};
    // The rule it applied: the client area between where asked and where
    // the frame's corner would put it. Anything else is the manager's own
    // placement, or the user's move, and says nothing about its rule.
    const int right = client.Left - asked.Left, down = client.Top - asked.Top;
    if (right >= 0 && right <= State.Frame.Left && down >= 0 && down <= State.Frame.Top)
        State.Rule = {right, down};

    const ScreenRect next = ClientRequestFor(wanted, State.Frame, State.Rule);
    // A request already made is not made again: a window that stands
    // elsewhere after it was put there by the manager or by the user.
    if (State.Tries > 0 && next == asked) return {};
    if (State.Tries >= PlacementTries) return {PlacementAction::Done, {}};
    ++State.Tries;
    State.Requested = next;
    State.Before = client;
    return {PlacementAction::Request, next};
}

ScreenRect StartMove(PlacementState& State, const ScreenRect& Client, const ScreenRect& Outer)
{
    State.Tries = 0;
    State.Requested = ClientRequestFor(Outer, State.Frame, State.Rule);
    State.Before = Client;
    return State.Requested;
}

}  // namespace vcl::core
