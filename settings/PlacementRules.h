// The arithmetic of the window's placement, apart from any file or screen.
#pragma once

#include <vector>

#include "vcl/graphics.h"

// One coordinate of a window centred on a screen: half the screen's size minus
// half the window's, each halved with the remainder dropped.
int CentredOrigin(int ScreenSize, int WindowSize);

// True when a window at Left, Top, Width by Height pixels, shares no pixel with
// any of Monitors: a window there could not be seen or reached. Its far edges
// are worked out in 64 bits, since a stored position may be any int.
bool LiesOffEveryMonitor(int Left, int Top, int Width, int Height,
                         const std::vector<TRect>& Monitors);
