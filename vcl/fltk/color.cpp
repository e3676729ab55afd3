// Colours as FLTK takes them.
#include "x11/xlib.h"

#include <FL/Fl.H>

#include "fltk_backend.h"

namespace vcl::fltk {

unsigned FlColor(TColor Color)
{
    // The desktop's window text colour is black.
    const TColor c = Color == clWindowText ? clBlack : Color;
    return fl_rgb_color(static_cast<uchar>(c & 0xFF), static_cast<uchar>((c >> 8) & 0xFF),
                        static_cast<uchar>((c >> 16) & 0xFF));
}

}  // namespace vcl::fltk
