// The form's scrolling client area: the controls move, the window does not.
#include "x11/xlib.h"

#include <FL/Fl.H>

#include <algorithm>

#include "core/scrolling.h"
#include "widgets.h"

namespace vcl::fltk {

using vcl::core::ScrollAxis;

// Each axis is built as {content extent, visible extent, Position}; see Current for how the three
// are measured.
struct ScrollArea::Place {
    ScrollAxis Horizontal, Vertical;
};

// Fl_Scroll's constructor opens the group, so the zero-size box becomes a child at the content's
// origin, and its x() and y() move with the content as it scrolls.
ScrollArea::ScrollArea(int Width, int Height)
    : Fl_Scroll(0, 0, Width, Height), origin(new Fl_Box(0, 0, 0, 0))
{
}

ScrollArea::Place ScrollArea::Current() const
{
    // The inside of the box frame, in window coordinates.
    const int left = x() + Fl::box_dx(box()), top = y() + Fl::box_dy(box());
    int right = 0, bottom = 0;
    for (int i = 0; i < children(); ++i) {
        const Fl_Widget* child = this->child(i);
        // Fl_Scroll keeps its two scrollbars among its children; counting them would inflate the
        // extent.
        if (child == &scrollbar || child == &hscrollbar) continue;
        // Extents are measured from the origin box. For example, origin at x=-40 and a child at
        // x=160 with width 100 gives right=300.
        right = std::max(right, child->x() + child->w() - origin->x());
        bottom = std::max(bottom, child->y() + child->h() - origin->y());
    }
    // A scrollbar size of 0 means the global FLTK size applies.
    const int bar = scrollbar_size() ? scrollbar_size() : Fl::scrollbar_size();
    const vcl::core::ScrollView view = vcl::core::ViewWithBars(
        w() - Fl::box_dw(box()), h() - Fl::box_dh(box()), right, bottom, bar);
    // Position is how far the origin has moved past the inner edge. With left=0 and origin at
    // x=-40, Position is 40.
    return {{right, view.Width, left - origin->x()}, {bottom, view.Height, top - origin->y()}};
}

void ScrollArea::MoveTo(const Place& From, int Left, int Top)
{
    // FLTK counts its own position from its children's bounds: move by the difference.
    scroll_to(xposition() + Left - From.Horizontal.Position,
              yposition() + Top - From.Vertical.Position);
}

void ScrollArea::FocusTaken(const Fl_Widget& Control)
{
    // Refocusing the same control leaves the view where the user scrolled it; only a different
    // control scrolls.
    if (&Control == focused) return;
    focused = &Control;
    const Place place = Current();
    // A control's offset from the origin box is its place in content coordinates.
    MoveTo(place, PositionShowing(place.Horizontal, Control.x() - origin->x(), Control.w()),
           PositionShowing(place.Vertical, Control.y() - origin->y(), Control.h()));
}

int ScrollArea::handle(int Event)
{
    // Other events, and a wheel turned only sideways, go to Fl_Scroll unchanged.
    if (Event != FL_MOUSEWHEEL || Fl::event_dy() == 0) return Fl_Scroll::handle(Event);
    // FLTK counts a notch towards the user as +1.
    const Place place = Current();
    // The horizontal position is kept as it is; returning 1 consumes the wheel event.
    MoveTo(place, place.Horizontal.Position,
           PositionAfterWheel(place.Vertical, -Fl::event_dy() * vcl::core::WheelNotch,
                              vcl::core::WheelLinesPerNotch));
    return 1;
}

void ScrollArea::resize(int X, int Y, int W, int H)
{
    // The base resize runs first, so Current measures the new w() and h().
    Fl_Scroll::resize(X, Y, W, H);
    // A larger area leaves less to scroll.
    const Place place = Current();
    // Each position is brought back within its axis's range.
    MoveTo(place, PositionInRange(place.Horizontal), PositionInRange(place.Vertical));
}

}  // namespace vcl::fltk
