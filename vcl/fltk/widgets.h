// The FLTK widgets that stand for the layer's controls.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Scroll.H>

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

// A form's client area: the controls at their places, scrolled when they
// outgrow it. A control that takes the focus is scrolled into view, and the
// mouse wheel scrolls up and down.
class ScrollArea : public Fl_Scroll {
public:
    ScrollArea(int Width, int Height);
    // Scrolls Control into view, unless it is the one that had the focus last.
    void FocusTaken(const Fl_Widget& Control);
    int handle(int Event) override;
    void resize(int X, int Y, int W, int H) override;

private:
    struct Place;
    Place Current() const;
    void MoveTo(const Place& From, int Left, int Top);

    // A child of no size at the content's origin: FLTK counts the scroll
    // range from its children, so the margin before the first control stays
    // part of it, and this child tells where the origin stands.
    Fl_Box* origin;
    const Fl_Widget* focused = nullptr;
};

}  // namespace vcl::fltk
