// The arithmetic of the window's placement, apart from any file or screen.
#pragma once

#include <vector>

#include "vcl/graphics.h"

// One coordinate of a window centred on a screen: half the screen's size minus
// half the window's, each halved with the remainder dropped.
int CentredOrigin(int ScreenSize, int WindowSize);

// True when Window shares no pixel with any of Monitors: a window there could
// not be seen or reached.
bool LiesOffEveryMonitor(const TRect& Window, const std::vector<TRect>& Monitors);
