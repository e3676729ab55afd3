// HACK: read pixels to find a frame's shadow. Works around: a manager that
// draws its shadow in its frame window (weston); see seen_through.h.
#include "x11/seen_through.h"

#include "x11/xlib.h"

#include <FL/x.H>

namespace vcl::fltk {
namespace {

bool failed = false;

int NoteFailure(Display*, XErrorEvent*)
{
    failed = true;
    return 0;
}

// The pixels of a Width x Height part of Id at X,Y, or null when the server
// cannot give them (XGetImage wants the part on the screen).
XImage* ReadPixels(Window Id, int X, int Y, int Width, int Height)
{
    XSync(fl_display, False);
    failed = false;
    const auto previous = XSetErrorHandler(NoteFailure);
    XImage* image = XGetImage(fl_display, Id, X, Y, static_cast<unsigned>(Width),
                              static_cast<unsigned>(Height), AllPlanes, ZPixmap);
    XSync(fl_display, False);
    XSetErrorHandler(previous);
    if (failed && image) {
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

// How many pixels of a line, Count long, from its start (Step 1) or its end
// (Step -1), are not opaque; -1 when none is.
int ClearRun(XImage* Line, int Count, bool Across, int Step, unsigned long Alpha)
{
    for (int i = 0; i < Count; ++i) {
        const int at = Step > 0 ? i : Count - 1 - i;
        const unsigned long pixel = Across ? XGetPixel(Line, at, 0) : XGetPixel(Line, 0, at);
        if ((pixel & Alpha) == Alpha) return i;
    }
    return -1;
}

}  // namespace

std::optional<SeenThrough> SeenThroughMargins(unsigned long Id, int Width, int Height, int Row,
                                              int Column, int Left, int Right, int Top, int Bottom)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(fl_display, Id, &attributes) || attributes.depth != 32 ||
        !attributes.visual)
        return SeenThrough{};
    // The bits of a pixel that no colour holds are its alpha.
    const Visual& visual = *attributes.visual;
    const unsigned long alpha =
        0xffffffffUL & ~(visual.red_mask | visual.green_mask | visual.blue_mask);
    if (alpha == 0 || Row < 0 || Row >= Height || Column < 0 || Column >= Width)
        return SeenThrough{};
    XImage* row = ReadPixels(Id, 0, Row, Width, 1);
    XImage* column = ReadPixels(Id, Column, 0, 1, Height);
    std::optional<SeenThrough> margins;
    if (row && column) {
        const int left = ClearRun(row, Width, true, 1, alpha);
        const int right = ClearRun(row, Width, true, -1, alpha);
        const int top = ClearRun(column, Height, false, 1, alpha);
        const int bottom = ClearRun(column, Height, false, -1, alpha);
        if (left >= 0 && left < Left && right == left && right < Right && top >= 0 && top < Top &&
            bottom == top && bottom < Bottom)
            margins = SeenThrough{left, top};
    }
    if (row) XDestroyImage(row);
    if (column) XDestroyImage(column);
    return margins;
}

}  // namespace vcl::fltk
