// Scaling a layout designed at 96 dots per inch to the screen.
#pragma once

#include "core/bounds.h"

namespace vcl::core {

// Number * Numerator / Denominator, rounded half away from zero (as the
// Windows MulDiv does); -1 when Denominator is 0.
int MulDiv(int Number, int Numerator, int Denominator);

// A control's bounds scaled by M/D: edges are scaled, so that neighbouring
// controls keep touching (width = scaled right edge - scaled left edge).
Bounds ScaleBounds(Bounds B, int M, int D);

// The window font's height at the screen's density (designed at 96).
int ScaleFontHeightToDensity(int Height, int PixelsPerInch);

}  // namespace vcl::core
