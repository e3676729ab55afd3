// Labels: text drawn straight onto the window's background.
#include "x11/xlib.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "fltk_backend.h"
#include "vcl/forms.h"
#include "widgets.h"

namespace vcl::fltk {

LabelWidget::LabelWidget(TLabel& Control)
    : Fl_Box(FL_NO_BOX, Control.Left, Control.Top, Control.Width, Control.Height, nullptr),
      control(Control)
{
    clear_visible_focus();
    // Sized to the text, as the desktop's labels are.
    SelectFont(control.Font);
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
        fl_xyline(x(), baseline + 1, x() + width - 1);
    }
}

int LabelWidget::handle(int Event)
{
    if (!control.OnClick) return 0;
    switch (Event) {
        case FL_PUSH:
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
