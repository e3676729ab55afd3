// Scrolling a form: the position that shows a control, the wheel's step and
// the scroll bars an area needs.
#include "core/scrolling.h"

#include <gtest/gtest.h>

namespace {

using vcl::core::PositionAfterWheel;
using vcl::core::PositionShowing;
using vcl::core::ScrollAxis;
using vcl::core::ViewWithBars;
using vcl::core::WheelPagePerNotch;

TEST(Scrolling, PositionInRange)
{
    // The three numbers of an axis act as content length, view length and position. The expected
    // position is clamped to 0..content−view, with 0 as the upper bound when the view is larger.
    // For example, 548−500 gives 48.
    const struct {
        ScrollAxis Axis;
        int Expected;
        const char* What;
    } cases[] = {
        {{548, 368, 100}, 100, "within the range"},
        {{548, 368, 180}, 180, "at the end"},
        {{548, 500, 180}, 48, "the view grew: the content's end at the view's end"},
        {{548, 600, 180}, 0, "the view outgrew the content: back at the origin"},
        {{548, 368, -5}, 0, "before the origin"},
    };
    for (const auto& c : cases) {
        // Every row runs through the same EXPECT_EQ, so the trace names the row that failed.
        SCOPED_TRACE(c.What);
        EXPECT_EQ(vcl::core::PositionInRange(c.Axis), c.Expected);
    }
}

TEST(Scrolling, PositionShowing)
{
    // Start and Length give a control's span along the axis. A span reaching past the view's end
    // gives the position that puts its end at the view's end: 300+113−368 = 45, and the Info
    // button gives 174+37−149 = 62. A span longer than the view is placed by its start. Results
    // are clamped to 0..content−view.
    const struct {
        ScrollAxis Axis;
        int Start, Length, Expected;
        const char* What;
    } cases[] = {
        {{548, 368, 0}, 100, 50, 0, "in view: unchanged"},
        {{548, 368, 20}, 20, 348, 20, "filling the view exactly: unchanged"},
        {{548, 368, 0}, 435, 113, 180, "beyond the end: its end at the view's end"},
        {{548, 368, 0}, 300, 113, 45, "partly beyond the end: as little as needed"},
        {{548, 368, 180}, 9, 40, 9, "before the start: its start at the view's start"},
        {{548, 368, 180}, 150, 60, 150, "partly before the start"},
        {{548, 368, 0}, 73, 420, 73, "longer than the view: its start shown"},
        {{548, 368, 100}, 73, 420, 73, "longer than the view, its start before it"},
        {{548, 368, 0}, 500, 100, 180, "reaching past the content: the range's end"},
        {{548, 368, 50}, -10, 20, 0, "starting before the origin: the range's start"},
        {{300, 368, 0}, 250, 40, 0, "the content fits: never scrolled"},
        {{211, 149, 0}, 174, 37, 62, "the Info button at 144 dpi, downwards"},
        {{211, 149, 62}, 57, 37, 57, "back up to the first button"},
        {{548, 0, 0}, 10, 5, 10, "no view at all: the start shown"},
        {{548, -16, 0}, 10, 5, 10, "a view smaller than its bars"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(PositionShowing(c.Axis, c.Start, c.Length), c.Expected);
    }
}

TEST(Scrolling, PositionAfterWheel)
{
    // A delta of 120 is one notch, and a positive delta moves towards the start. With a view of
    // 149 each line moves 8, so three lines move 24 (62→38) and a third of a notch moves 8. With a
    // view of 100, a page moves 100 (250→150). A line count whose step exceeds a page, or would
    // overflow when multiplied, moves one page instead. Results are clamped to 0..content−view.
    const struct {
        ScrollAxis Axis;
        int Delta, LinesPerNotch, Expected;
        const char* What;
    } cases[] = {
        {{211, 149, 62}, 120, 3, 38, "a notch away from the user: three lines up"},
        {{211, 149, 20}, -120, 3, 44, "a notch towards the user: three lines down"},
        {{211, 149, 20}, 120, 3, 0, "up, stopped at the start"},
        {{211, 149, 50}, -120, 3, 62, "down, stopped at the end"},
        {{211, 149, 62}, -120, 3, 62, "at the end already"},
        {{211, 149, 0}, 120, 3, 0, "at the start already"},
        {{211, 149, 62}, 240, 3, 14, "two notches"},
        {{211, 149, 62}, 40, 3, 54, "a third of a notch"},
        {{211, 149, 62}, 120, 1, 54, "one line a notch"},
        {{211, 149, 62}, 120, 0, 62, "no lines a notch"},
        {{400, 100, 250}, 120, WheelPagePerNotch, 150, "a page a notch"},
        {{400, 100, 250}, -120, WheelPagePerNotch, 300, "a page down, stopped at the end"},
        {{400, 100, 250}, 120, 13, 150, "more lines than a page: a page"},
        {{400, 100, 250}, 120, 2000000000, 150, "a setting too large to multiply: a page"},
        {{100, 149, 0}, -120, 3, 0, "the content fits: no scrolling"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(PositionAfterWheel(c.Axis, c.Delta, c.LinesPerNotch), c.Expected);
    }
}

TEST(Scrolling, ViewWithBars)
{
    // Each bar costs 16 from the other dimension. In the 144 dpi case, 558>384 needs a horizontal
    // bar, which leaves a height of 149 for 211, so a vertical bar is needed too and the width
    // becomes 368. An extent of 375 fits 384 but not the 368 left beside a vertical bar. View
    // sizes are not clamped: 10−16 gives −6.
    const struct {
        int Width, Height, ExtentWidth, ExtentHeight;
        int ViewWidth, ViewHeight;
        bool Horizontal, Vertical;
        const char* What;
    } cases[] = {
        {384, 165, 372, 141, 384, 165, false, false, "the design fits"},
        {384, 165, 384, 165, 384, 165, false, false, "exactly the area"},
        {384, 165, 558, 211, 368, 149, true, true, "144 dpi: both bars"},
        {384, 165, 500, 100, 384, 149, true, false, "too wide only"},
        {384, 165, 300, 200, 368, 165, false, true, "too high only"},
        {384, 165, 375, 200, 368, 149, true, true, "the vertical bar leaves too little width"},
        {384, 165, 500, 155, 368, 149, true, true, "the horizontal bar leaves too little height"},
        {384, 165, 368, 155, 384, 165, false, false, "fitting without bars"},
        {10, 10, 372, 141, -6, -6, true, true, "an area smaller than the bars"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The final argument is the bar thickness; each case above is worked out with 16.
        const auto view = ViewWithBars(c.Width, c.Height, c.ExtentWidth, c.ExtentHeight, 16);
        EXPECT_EQ(view.Width, c.ViewWidth);
        EXPECT_EQ(view.Height, c.ViewHeight);
        EXPECT_EQ(view.Horizontal, c.Horizontal);
        EXPECT_EQ(view.Vertical, c.Vertical);
    }
}

}  // namespace
