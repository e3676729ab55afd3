// The margins of a window that are seen through: how far in from its edges a
// window with an alpha channel is not opaque (the shadow a compositing window
// manager draws around its frame).
// HACK: this file exists for a frame that holds its shadow. Works around: a
// manager that publishes no frame and draws a shadow in its frame window.
// Seen: weston. Goes when it publishes _NET_FRAME_EXTENTS (see frame.cpp).
#pragma once

#include <optional>

namespace vcl::fltk {

struct SeenThrough {
    int Across = 0;  // from the left and from the right
    int Down = 0;    // from the top and from the bottom
};

// The margins of the X window Id, Width x Height, that are not opaque, read
// along row Row from both ends and along column Column from both ends; each
// run must end before the inner edge given for its side (Left, Right, Top,
// Bottom: where the window's own drawing gives way to its child), and the
// two runs of a line must be equal, as a shadow around a frame is. None
// while the window is not drawn that way yet (a part not drawn reads as
// anything) and while the server cannot read it (off the screen, as a
// window can be before its manager places it); all zero for a window
// without an alpha channel.
std::optional<SeenThrough> SeenThroughMargins(unsigned long Id, int Width, int Height, int Row,
                                              int Column, int Left, int Right, int Top, int Bottom);

}  // namespace vcl::fltk
