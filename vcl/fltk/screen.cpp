// The primary screen: its size and its density as the desktop publishes it.
#include "x11/xlib.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cmath>
#include <cstdlib>

#include "fltk_backend.h"
#include "vcl/forms.h"

namespace vcl::fltk {

int ScreenPixelsPerInch()
{
    // Desktops publish their density as the Xft.dpi resource; without it the
    // screen counts as 96 dots per inch.
    const char* value = fl_display ? XGetDefault(fl_display, "Xft", "dpi") : nullptr;
    if (!value) return 96;
    char* end = nullptr;
    const double dpi = std::strtod(value, &end);
    if (end == value || !(dpi >= 1 && dpi <= 10000)) return 96;
    return static_cast<int>(std::lround(dpi));
}

}  // namespace vcl::fltk

int TScreen::Width() const
{
    int x, y, w, h;
    Fl::screen_xywh(x, y, w, h, 0);
    return w;
}

int TScreen::Height() const
{
    int x, y, w, h;
    Fl::screen_xywh(x, y, w, h, 0);
    return h;
}

int TScreen::MonitorCount() const { return Fl::screen_count(); }

TRect TScreen::MonitorBounds(int Index) const
{
    int x, y, w, h;
    Fl::screen_xywh(x, y, w, h, Index);
    return {x, y, x + w, y + h};
}

int TScreen::PixelsPerInch() const { return vcl::fltk::ScreenPixelsPerInch(); }
