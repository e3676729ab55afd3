/*
 * Pure arithmetic of window placement: a centred origin from separately halved sizes, and an
 * overlap test of one rectangle against each monitor, its far edges widened to 64 bits.
 */
#include "PlacementRules.h"

#include <cstdint>

int CentredOrigin(int ScreenSize, int WindowSize) { return ScreenSize / 2 - WindowSize / 2; }

bool LiesOffEveryMonitor(int Left, int Top, int Width, int Height,
                         const std::vector<TRect>& Monitors)
{
    const std::int64_t right = std::int64_t{Left} + Width;
    const std::int64_t bottom = std::int64_t{Top} + Height;
    for (const TRect& m : Monitors)
        if (Left < m.Right && m.Left < right && Top < m.Bottom && m.Top < bottom) return false;
    return true;
}
