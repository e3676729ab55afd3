// The form's controls as FLTK widgets: bitmap buttons, glyph and caption
// centred together, in the form's tab order; labels, text drawn straight onto
// the window's background.
#include "x11/xlib.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "fltk_backend.h"
#include "vcl/forms.h"
#include "widgets.h"

namespace vcl::fltk {
namespace {
// Pixels between the glyph and the caption.
constexpr int GlyphSpacing = 4;
}  // namespace

BitBtnWidget::BitBtnWidget(TBitBtn& Control, const TFont& FormFont,
                           std::vector<BitBtnWidget*>& TabCycle)
    : Fl_Button(Control.Left, Control.Top, Control.Width, Control.Height, nullptr),
      control(Control),
      formFont(FormFont),
      tabCycle(TabCycle)
{
    // Only a named glyph is loaded; a missing or unreadable resource leaves glyph empty, and draw
    // then centres the caption alone.
    if (!control.Glyph.empty())
        glyph.reset(LoadBitmapResource(control.Glyph, control.NumGlyphs, true));
    // A click, Space or Enter, and the accessible action all end here, so Click always runs inside
    // Application->Guard.
    callback([](Fl_Widget* w, void*) {
        auto* self = static_cast<BitBtnWidget*>(w);
        Application->Guard([self] { self->control.Click(); });
    });
    // A negative TabOrder keeps the button out of keyboard focus; form.cpp also leaves it out of
    // the tab cycle.
    if (control.TabOrder < 0) clear_visible_focus();
    DescribeWidget(*this, AccessibleRole::PushButton, control.Caption, [this] { do_callback(); });
}

BitBtnWidget::~BitBtnWidget() = default;

void BitBtnWidget::draw()
{
    const bool down = value() != 0;
    draw_box(down ? FL_DOWN_BOX : FL_UP_BOX, FL_BACKGROUND_COLOR);
    const TFont& font = control.ParentFont ? formFont : control.Font;
    SelectFont(font);
    const int textWidth = static_cast<int>(fl_width(control.Caption.c_str()));
    const int glyphWidth = glyph ? glyph->w() + GlyphSpacing : 0;
    // The pressed button's face moves one pixel down and right.
    const int shift = down ? 1 : 0;
    // Glyph and caption are centred as one block: with w()=100, a 16-pixel glyph (glyphWidth 20)
    // and a 40-pixel caption, left is x()+20 and the caption starts at x()+40.
    int left = x() + (w() - glyphWidth - textWidth) / 2 + shift;
    if (glyph) {
        glyph->draw(left, y() + (h() - glyph->h()) / 2 + shift);
        left += glyphWidth;
    }
    fl_color(static_cast<Fl_Color>(FlColor(font.Color)));
    // Centres the font's line height: h()=30, fl_height()=14 and fl_descent()=3 give a baseline of
    // y()+19.
    const int baseline = y() + (h() - fl_height()) / 2 + fl_height() - fl_descent() + shift;
    fl_draw(control.Caption.c_str(), left, baseline);
    if (Fl::focus() == this) draw_focus();
}

void BitBtnWidget::FocusNeighbour(int Step)
{
    // A button outside the tab cycle keeps focus when Tab is pressed.
    const auto self = std::find(tabCycle.begin(), tabCycle.end(), this);
    if (self == tabCycle.end()) return;
    const auto count = static_cast<long>(tabCycle.size());
    // Adding count keeps the remainder non-negative: index 0, Step -1, count 3 gives 2, so
    // Shift+Tab from the first button reaches the last.
    const long next = ((self - tabCycle.begin()) + Step + count) % count;
    tabCycle[static_cast<std::size_t>(next)]->take_focus();
}

int BitBtnWidget::handle(int Event)
{
    if (Event == FL_FOCUS) {
        // The enclosing ScrollArea hears only of focus this button actually took.
        const int taken = Fl_Button::handle(Event);
        if (auto* area = dynamic_cast<ScrollArea*>(parent()); area && taken)
            area->FocusTaken(*this);
        return taken;
    }
    // Tab is taken here, so focus moves only through the tab cycle, in the form's tab order,
    // wrapping at both ends.
    if (Event == FL_KEYBOARD && Fl::focus() == this) {
        switch (Fl::event_key()) {
            case FL_Tab:
                FocusNeighbour(Fl::event_state(FL_SHIFT) ? -1 : 1);
                return 1;
            case FL_Enter:
            case FL_KP_Enter:
                do_callback();
                return 1;
            default:
                break;
        }
    }
    return Fl_Button::handle(Event);
}

// Labels.

LabelWidget::LabelWidget(TLabel& Control)
    : Fl_Box(FL_NO_BOX, Control.Left, Control.Top, Control.Width, Control.Height, nullptr),
      control(Control)
{
    clear_visible_focus();
    // Sized to the text, as the desktop's labels are.
    SelectFont(control.Font);
    // The label's box follows its caption, not the control's Width and Height.
    size(static_cast<int>(fl_width(control.Caption.c_str())), fl_height());
    if (control.OnClick)
        DescribeWidget(*this, AccessibleRole::Link, control.Caption, [this] { control.Click(); });
    else
        DescribeWidget(*this, AccessibleRole::Label, control.Caption);
}

void LabelWidget::draw()
{
    SelectFont(control.Font);
    fl_color(static_cast<Fl_Color>(FlColor(control.Font.Color)));
    const int baseline = y() + fl_height() - fl_descent();
    fl_draw(control.Caption.c_str(), x(), baseline);
    if (control.Font.Style.Underline) {
        const int width = static_cast<int>(fl_width(control.Caption.c_str()));
        // The underline runs one pixel below the baseline, as wide as the caption.
        fl_xyline(x(), baseline + 1, x() + width - 1);
    }
}

int LabelWidget::handle(int Event)
{
    // A label with no OnClick takes no events, so they go on to other widgets.
    if (!control.OnClick) return 0;
    switch (Event) {
        case FL_PUSH:
            // Accepting the left press is what makes FLTK send this label the release.
            return Fl::event_button() == FL_LEFT_MOUSE;
        case FL_RELEASE:
            // A click is a press and a release over the label.
            if (Fl::event_button() == FL_LEFT_MOUSE && Fl::event_inside(this))
                Application->Guard([this] { control.Click(); });
            return 1;
        default:
            return 0;
    }
}

}  // namespace vcl::fltk
