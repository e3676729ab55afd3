// The placement by the outer frame against the window managers' rules seen so
// far (docs/window-managers.md): each manager is modelled by its frame,
// whether it says the frame before the map, whether it publishes it, and the
// rule it applies to the first map and to each request after it.
#include "core/frame_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using vcl::core::FrameExtents;
using vcl::core::ManagerAnswer;
using vcl::core::PlacementAction;
using vcl::core::PlacementState;
using vcl::core::PositionRule;
using vcl::core::ScreenRect;

// The window opens 386x190 with the frame, centred on 1024x768, and moves.
constexpr ScreenRect Opens{319, 289, 386, 190};
constexpr ScreenRect Moved{100, 120, 386, 190};

// What a manager does with a request.
enum class Applies {
    Static,     // the client area where asked
    NorthWest,  // the frame's corner where asked
    Own,        // a place of its own (a tiling manager's), whatever was asked
    OnePixel,   // the client area one pixel right of and below where asked
};

struct Manager {
    const char* Name;
    FrameExtents Frame;
    bool SaysBeforeMap;  // answers _NET_REQUEST_FRAME_EXTENTS
    bool Publishes;      // _NET_FRAME_EXTENTS after the map; else measured
    // The first map's rule, then each later request's; the last repeats.
    std::vector<Applies> Rules;
    // What the program then does: the requests it makes after the map, how
    // the placement ends, and whether the outer frame ends where wanted.
    int Requests;
    PlacementAction Ends;
    bool AtTarget;
    // The requests after a move's own (-1: no move is tried).
    int MoveRequests;
};

ScreenRect Apply(Applies Rule, const ScreenRect& Request, const FrameExtents& Frame)
{
    switch (Rule) {
        case Applies::Static:
            return Request;
        case Applies::NorthWest:
            return {Request.Left + Frame.Left, Request.Top + Frame.Top, Request.Width,
                    Request.Height};
        case Applies::OnePixel:
            return {Request.Left + 1, Request.Top + 1, Request.Width, Request.Height};
        case Applies::Own:
            break;
    }
    return {0, 0, 1024 - Frame.Left - Frame.Right, 768 - Frame.Top - Frame.Bottom};
}

// Runs the placement toward Target against the manager whose window stands at
// Client, until it ends or waits; returns the requests it made. Each request
// is first answered by the events from before the manager applied it, with
// the window where it stood: the placement waits for the real answer.
int Settle(const Manager& M, PlacementState& State, ScreenRect& Client, std::size_t& RuleIndex,
           const ScreenRect& Target, PlacementAction& Ended)
{
    int requests = 0;
    const auto answer = [&](const ScreenRect& Where) {
        ManagerAnswer a;
        if (M.Publishes)
            a.Published = M.Frame;
        else
            a.Measured = M.Frame;
        a.Client = Where;
        return vcl::core::NextPlacementStep(State, a, [&](const FrameExtents&) { return Target; });
    };
    for (int step = 0; step < 10; ++step) {
        const auto next = answer(Client);
        Ended = next.Action;
        if (next.Action != PlacementAction::Request) return requests;
        ++requests;
        EXPECT_EQ(answer(Client).Action, PlacementAction::Wait) << "before request " << requests;
        RuleIndex = std::min(RuleIndex + 1, M.Rules.size() - 1);
        Client = Apply(M.Rules[RuleIndex], next.Request, M.Frame);
    }
    ADD_FAILURE() << M.Name << ": the placement never ends";
    return requests;
}

TEST(FramePlacement, ReachesTheOuterFrameUnderEachManagersRules)
{
    using A = Applies;
    constexpr auto Done = PlacementAction::Done;
    constexpr auto Wait = PlacementAction::Wait;
    const Manager managers[] = {
        // Seen under each manager (Xvfb, Debian 12 packages, default settings).
        {"openbox", {1, 1, 20, 5}, true, true, {A::Static}, 0, Done, true, 0},
        {"metacity", {0, 0, 37, 0}, true, true, {A::Static}, 0, Done, true, 0},
        {"icewm", {5, 5, 24, 5}, true, true, {A::Static}, 0, Done, true, 0},
        {"fluxbox", {1, 1, 20, 4}, false, true, {A::Static}, 1, Done, true, 0},
        {"fvwm", {5, 5, 23, 5}, false, true, {A::Static}, 1, Done, true, 0},
        {"twm", {2, 2, 29, 2}, false, false, {A::Static}, 1, Done, true, 0},
        {"xfwm4", {5, 5, 29, 5}, true, true, {A::Static}, 0, Done, true, 0},
        {"mutter", {0, 0, 37, 0}, true, true, {A::Static}, 0, Done, true, 0},
        {"kwin_x11", {0, 0, 41, 0}, false, true, {A::Static}, 1, Done, true, 0},
        {"jwm", {4, 4, 27, 4}, true, true, {A::Static}, 0, Done, true, 0},
        {"marco", {3, 3, 23, 3}, true, true, {A::Static}, 0, Done, true, 0},
        {"awesome", {1, 1, 22, 1}, false, true, {A::Static}, 1, Done, true, 0},
        {"ctwm", {6, 6, 31, 6}, false, false, {A::Static}, 1, Done, true, 0},
        {"mutter, Wayland", {0, 0, 37, 0}, true, true, {A::Static}, 0, Done, true, 0},
        {"kwin_wayland", {0, 0, 37, 0}, false, true, {A::Static}, 1, Done, true, 0},
        // The first map by NorthWestGravity, each move after it by another
        // rule: the rule is read again from each request once applied.
        {"i3, floating", {2, 2, 18, 2}, false, false, {A::NorthWest, A::Static}, 2, Done, true, 0},
        {"Window Maker (the Information dialog)",
         {1, 1, 24, 1},
         false,
         true,
         {A::NorthWest, A::OnePixel},
         2,
         Done,
         true,
         0},
        // The other rules a manager may follow.
        {"by NorthWestGravity", {4, 4, 22, 4}, false, true, {A::NorthWest}, 1, Done, true, 0},
        {"NorthWest after a Static map",
         {4, 4, 22, 4},
         true,
         true,
         {A::Static, A::NorthWest},
         0,
         Done,
         true,
         1},
        {"tiling: asked once, then has its way",
         {1, 1, 1, 1},
         false,
         true,
         {A::Own},
         1,
         Wait,
         false,
         -1},
        {"a rule that changes at every request: three tries",
         {3, 3, 20, 3},
         false,
         true,
         {A::Static, A::NorthWest, A::Static, A::NorthWest},
         3,
         Done,
         false,
         -1},
    };
    for (const Manager& m : managers) {
        SCOPED_TRACE(m.Name);
        // Before the map: sized and placed for the frame the manager said.
        PlacementState state;
        if (m.SaysBeforeMap) state.Frame = m.Frame;
        state.Requested = vcl::core::ClientRequestFor(Opens, state.Frame, state.Rule);
        std::size_t rule = 0;
        ScreenRect client = Apply(m.Rules[rule], state.Requested, m.Frame);

        PlacementAction ended{};
        EXPECT_EQ(Settle(m, state, client, rule, Opens, ended), m.Requests);
        EXPECT_EQ(ended, m.Ends);
        EXPECT_EQ(vcl::core::OuterOf(client, m.Frame) == Opens, m.AtTarget);
        EXPECT_EQ(state.Frame, m.Frame);
        if (m.MoveRequests < 0) continue;

        const ScreenRect request = vcl::core::StartMove(state, client, Moved);
        rule = std::min(rule + 1, m.Rules.size() - 1);
        client = Apply(m.Rules[rule], request, m.Frame);
        EXPECT_EQ(Settle(m, state, client, rule, Moved, ended), m.MoveRequests);
        EXPECT_EQ(ended, Done);
        EXPECT_EQ(vcl::core::OuterOf(client, m.Frame), Moved);
    }
}

TEST(FramePlacement, TakesThePublishedFrameAndMeasuresOnce)
{
    const auto opens = [](const FrameExtents&) { return Opens; };
    PlacementState state;
    state.Requested = Opens;
    ManagerAnswer answer;
    answer.Client = Opens;
    // No frame known yet: nothing to decide.
    EXPECT_EQ(vcl::core::NextPlacementStep(state, answer, opens).Action, PlacementAction::Wait);
    EXPECT_FALSE(state.FrameKnown);

    // The first measurement is the frame; a later one is not taken.
    answer.Measured = FrameExtents{2, 2, 29, 2};
    auto step = vcl::core::NextPlacementStep(state, answer, opens);
    ASSERT_EQ(step.Action, PlacementAction::Request);
    EXPECT_EQ(step.Request, (ScreenRect{321, 318, 382, 159}));
    EXPECT_EQ(state.Rule, vcl::core::StaticRule);
    answer.Measured = FrameExtents{7, 7, 40, 7};
    answer.Client = step.Request;
    EXPECT_EQ(vcl::core::NextPlacementStep(state, answer, opens).Action, PlacementAction::Done);
    EXPECT_EQ(state.Frame, (FrameExtents{2, 2, 29, 2}));

    // A published frame replaces whatever was known.
    answer.Published = FrameExtents{1, 1, 20, 5};
    step = vcl::core::NextPlacementStep(state, answer, opens);
    EXPECT_EQ(state.Frame, (FrameExtents{1, 1, 20, 5}));
    ASSERT_EQ(step.Action, PlacementAction::Request);
    EXPECT_EQ(step.Request, (ScreenRect{320, 309, 384, 165}));
}

TEST(FramePlacement, AMeasuredFrameIsTakenAtMostAsAPlausibleOne)
{
    // A frame window holding margins the manager draws nothing in, not left
    // out by the backend: the client area keeps what the design's outer size
    // gives with a plausible frame.
    PlacementState state;
    state.Requested = Opens;
    ManagerAnswer answer;
    answer.Client = Opens;
    answer.Measured = FrameExtents{38, 38, 70, 38};
    const auto step =
        vcl::core::NextPlacementStep(state, answer, [](const FrameExtents&) { return Opens; });
    EXPECT_EQ(state.Frame, vcl::core::PlausibleFrame);
    ASSERT_EQ(step.Action, PlacementAction::Request);
    EXPECT_EQ(step.Request, (ScreenRect{335, 353, 354, 110}));
    // A published frame is the manager's word and is taken whole.
    answer.Published = FrameExtents{38, 38, 70, 38};
    vcl::core::NextPlacementStep(state, answer, [](const FrameExtents&) { return Opens; });
    EXPECT_EQ(state.Frame, (FrameExtents{38, 38, 70, 38}));
}

TEST(FramePlacement, ClientRequestByRule)
{
    const FrameExtents frame{1, 3, 20, 5};
    EXPECT_EQ(vcl::core::ClientRequestFor(Opens, frame, vcl::core::StaticRule),
              (ScreenRect{320, 309, 382, 165}));
    EXPECT_EQ(vcl::core::ClientRequestFor(Opens, frame, vcl::core::NorthWestRule(frame)),
              (ScreenRect{319, 289, 382, 165}));
    EXPECT_EQ(vcl::core::ClientRequestFor(Opens, frame, PositionRule{1, 1}),
              (ScreenRect{319, 308, 382, 165}));
    // A frame larger than the outer bounds leaves a client area of one pixel.
    EXPECT_EQ(vcl::core::ClientRequestFor({0, 0, 10, 10}, {8, 8, 8, 8}, vcl::core::StaticRule),
              (ScreenRect{8, 8, 1, 1}));
}

}  // namespace
