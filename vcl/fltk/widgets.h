// The FLTK widgets that stand for the layer's controls.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>

#include <memory>
#include <vector>

#include "vcl/buttons.h"
#include "vcl/controls.h"

class Fl_RGB_Image;

namespace vcl::fltk {

// A transparent, single-line label drawn at its exact position; it never
// takes the focus and reacts to a click only when the control has OnClick.
class LabelWidget : public Fl_Box {
public:
    explicit LabelWidget(TLabel& Control);
    void draw() override;
    int handle(int Event) override;

private:
    TLabel& control;
};

// A push button with an optional glyph left of its caption, in the window's
// font. Tab and Shift+Tab follow the form's tab order; Space, Return and the
// keypad's Enter press it.
class BitBtnWidget : public Fl_Button {
public:
    BitBtnWidget(TBitBtn& Control, const TFont& FormFont, std::vector<BitBtnWidget*>& TabCycle);
    ~BitBtnWidget() override;
    void draw() override;
    int handle(int Event) override;
    TBitBtn& Control() { return control; }

private:
    void FocusNeighbour(int Step);

    TBitBtn& control;
    const TFont& formFont;
    std::vector<BitBtnWidget*>& tabCycle;
    std::unique_ptr<Fl_RGB_Image> glyph;
};

}  // namespace vcl::fltk
