// Scrolling a form whose controls outgrow its client area: which scroll
// position shows a control, how far the mouse wheel moves, and which scroll
// bars an area needs. The same on every desktop; a backend applies them.
#pragma once

namespace vcl::core {

// One direction of a scrolled area, in pixels: how far the content reaches
// from its origin, how much of it the area shows, and where the shown part
// starts.
struct ScrollAxis {
    int Extent;
    int View;
    int Position;
};

// The largest position: the content's end at the view's end; 0 when it fits.
int MaxScrollPosition(const ScrollAxis& Axis);

// The position brought within the range, as after the view grew.
int PositionInRange(const ScrollAxis& Axis);

// The position that shows the span of Length pixels from Start (content
// coordinates), moving as little as needed: unchanged when the span is in
// view; its start at the view's start when it lies before the view or is
// longer than the view; else its end at the view's end. Within the range.
int PositionShowing(const ScrollAxis& Axis, int Start, int Length);

// A scroll bar's line, which its arrows move by.
constexpr int ScrollLine = 8;
// The mouse wheel's turn is counted in 120ths of a notch.
constexpr int WheelNotch = 120;
// Lines a notch scrolls when the desktop has no setting for it.
constexpr int WheelLinesPerNotch = 3;
// A setting of lines per notch that means a page per notch (as does any below 0).
constexpr int WheelPagePerNotch = -1;

// The position after the wheel turned by Delta (120ths of a notch; positive
// away from the user, which scrolls towards the content's start), each notch
// LinesPerNotch lines but never more than the view's length, which
// WheelPagePerNotch asks for. Within the range.
int PositionAfterWheel(const ScrollAxis& Axis, int Delta, int LinesPerNotch);

// What an area of Width x Height shows of content reaching ExtentWidth x
// ExtentHeight when a bar Bar pixels thick takes room only where the content
// does not fit (a bar for one direction can leave too little room in the
// other).
struct ScrollView {
    int Width;
    int Height;
    bool Horizontal;
    bool Vertical;
};
ScrollView ViewWithBars(int Width, int Height, int ExtentWidth, int ExtentHeight, int Bar);

}  // namespace vcl::core
