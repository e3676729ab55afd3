// Controls placed on a form: the common geometry and caption, and labels.
#pragma once

#include <string>

#include "vcl/classes.h"
#include "vcl/graphics.h"

class TForm;

// A visible control, positioned in pixels relative to its form's client area.
class TControl : public TObject {
public:
    std::string Name;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::string Caption;
    TFont Font;
    bool ParentFont = true;  // take the form's font instead of Font
    TNotifyEvent OnClick;

    // Runs OnClick, if any; the backends call it for a click or a key press.
    void Click();

protected:
    TControl() = default;
};

// Static text; it never takes the keyboard focus.
class TLabel : public TControl {
public:
    TLabel() { ParentFont = false; }
};
