#include "PlacementRules.h"

int CentredOrigin(int ScreenSize, int WindowSize) { return ScreenSize / 2 - WindowSize / 2; }

bool LiesOffEveryMonitor(const TRect& Window, const std::vector<TRect>& Monitors)
{
    for (const TRect& m : Monitors)
        if (Window.Left < m.Right && m.Left < Window.Right && Window.Top < m.Bottom &&
            m.Top < Window.Bottom)
            return false;
    return true;
}
