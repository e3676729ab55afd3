// Push buttons that may carry a glyph left of their caption.
#pragma once

#include <string>

#include "vcl/controls.h"

class TBitBtn : public TControl {
public:
    // Name of the bitmap resource shown left of the caption, empty for none. The
    // bitmap holds NumGlyphs images side by side (normal, then disabled); its
    // bottom-left pixel's colour is transparent.
    std::string Glyph;
    int NumGlyphs = 1;
    int TabOrder = -1;  // position in the keyboard focus cycle, -1 for none
};
