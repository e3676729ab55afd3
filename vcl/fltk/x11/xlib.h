// Xlib, for the backend files that include the layer's headers too. Xlib
// names two of its types Screen and Font, as the layer names its screen
// object and a form's font; inside the backend they are XlibScreen and
// XlibFont. Include this before any FLTK header.
#pragma once

#define Screen XlibScreen
#define Font XlibFont
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Screen
#undef Font
#undef None
constexpr unsigned long XNone = 0L;
