// A rectangle by its top-left corner and its size, in pixels: a control's
// bounds on its form, a form's outer frame, a client area on the screen.
#pragma once

namespace vcl::core {

struct Bounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const Bounds& o) const
    {
        return Left == o.Left && Top == o.Top && Width == o.Width && Height == o.Height;
    }
};

}  // namespace vcl::core
