// The scrolling rules of a form's client area.
#include "core/scrolling.h"

#include <algorithm>

#include "core/scaling.h"

namespace vcl::core {

namespace {

int Clamped(const ScrollAxis& Axis, int Position)
{
    // MaxScrollPosition is never below 0, so std::clamp's low bound never exceeds its high one,
    // even when the view is larger than the content.
    return std::clamp(Position, 0, MaxScrollPosition(Axis));
}

}  // namespace

int MaxScrollPosition(const ScrollAxis& Axis) { return std::max(Axis.Extent - Axis.View, 0); }

int PositionInRange(const ScrollAxis& Axis) { return Clamped(Axis, Axis.Position); }

int PositionShowing(const ScrollAxis& Axis, int Start, int Length)
{
    const int viewEnd = Axis.Position + Axis.View;
    int position = Axis.Position;
    // With Position 100 and View 200, a span starting at 250 with Length 80 ends at 330, which is
    // past the view's end at 300, so the position becomes 130.
    if (Start < Axis.Position || Length > Axis.View)
        position = Start;
    else if (Start + Length > viewEnd)
        position = Start + Length - Axis.View;
    return Clamped(Axis, position);
}

int PositionAfterWheel(const ScrollAxis& Axis, int Delta, int LinesPerNotch)
{
    const int view = std::max(Axis.View, 0);
    // A negative setting, or more lines than the view holds, scrolls a page. With View 100, 12
    // lines of 8 fit, so 3 lines per notch make a 24-pixel notch: a Delta of 120 moves the
    // position back by 24, and a Delta of 60 by 12.
    const int notch =
        LinesPerNotch < 0 || LinesPerNotch > view / ScrollLine ? view : LinesPerNotch * ScrollLine;
    // Part notches (fine-grained wheels) scroll their share of a notch.
    return Clamped(Axis, Axis.Position - MulDiv(Delta, notch, WheelNotch));
}

ScrollView ViewWithBars(int Width, int Height, int ExtentWidth, int ExtentHeight, int Bar)
{
    ScrollView view{Width, Height, false, false};
    view.Vertical = ExtentHeight > view.Height;
    if (view.Vertical) view.Width -= Bar;
    view.Horizontal = ExtentWidth > view.Width;
    if (view.Horizontal) {
        view.Height -= Bar;
        if (!view.Vertical && ExtentHeight > view.Height) {
            view.Vertical = true;
            view.Width -= Bar;
        }
    }
    return view;
}

}  // namespace vcl::core
