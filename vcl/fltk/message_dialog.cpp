// The modal message dialog: icon, text, a row of buttons, centred on the screen.
#include "x11/xlib.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <memory>

#include "core/backend.h"
#include "core/message_dialog_layout.h"
#include "core/scaling.h"
#include "fltk_backend.h"
#include "manager/window_manager.h"

namespace {

// The desktop's message font: its sans-serif face at 9 points.
TFont MessageFont()
{
    TFont font;
    font.Name = "Sans";
    font.Height = vcl::core::ScaleFontHeightToDensity(-12, vcl::fltk::ScreenPixelsPerInch());
    font.Color = clBlack;
    return font;
}

class TextWidget : public Fl_Widget {
public:
    TextWidget(const TRect& At, const TFont& Font, std::vector<std::string> Lines)
        : Fl_Widget(At.Left, At.Top, std::max(1, At.Right - At.Left),
                    std::max(1, At.Bottom - At.Top)),
          font(Font),
          lines(std::move(Lines))
    {
        clear_visible_focus();
    }

    void draw() override
    {
        vcl::fltk::SelectFont(font);
        fl_color(FL_BLACK);
        int baseline = y() + fl_height() - fl_descent();
        for (const auto& line : lines) {
            fl_draw(line.c_str(), static_cast<int>(line.size()), x(), baseline);
            baseline += fl_height();
        }
    }
    int handle(int) override { return 0; }

private:
    TFont font;
    std::vector<std::string> lines;
};

class IconWidget : public Fl_Widget {
public:
    IconWidget(int X, int Y, Fl_RGB_Image* Image) : Fl_Widget(X, Y, 32, 32), image(Image)
    {
        clear_visible_focus();
    }
    void draw() override
    {
        if (image) image->draw(x(), y());
    }
    int handle(int) override { return 0; }

private:
    std::unique_ptr<Fl_RGB_Image> image;
};

class DialogWindow : public Fl_Double_Window {
public:
    DialogWindow(int W, int H, const vcl::backend::MessageBoxRequest& Request)
        : Fl_Double_Window(W, H), request(Request)
    {
    }

    int handle(int Event) override
    {
        // Ctrl+C copies the whole dialog as text, with a beep, as the
        // desktop's message boxes do.
        if ((Event == FL_KEYBOARD || Event == FL_SHORTCUT) && Fl::event_state(FL_CTRL) &&
            (Fl::event_key() == 'c' || Fl::event_key() == 'C')) {
            fl_beep();
            if (!request.ClipboardText.empty())
                Fl::copy(request.ClipboardText.c_str(),
                         static_cast<int>(request.ClipboardText.size()), 1);
            return 1;
        }
        if (Event == FL_KEYBOARD &&
            (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
            Choose(FocusedButton());
            return 1;
        }
        return Fl_Double_Window::handle(Event);
    }

    void Choose(int Index)
    {
        result = Index;
        hide();
    }

    int FocusedButton() const
    {
        for (std::size_t n = 0; n < buttons.size(); ++n)
            if (Fl::focus() == buttons[n]) return static_cast<int>(n);
        return request.DefaultButton;
    }

    std::vector<Fl_Button*> buttons;
    int result = -1;

private:
    const vcl::backend::MessageBoxRequest& request;
};

}  // namespace

int vcl::backend::ShowMessageBox(const MessageBoxRequest& Request)
{
    const TFont font = MessageFont();
    vcl::fltk::SelectFont(font);
    const auto width = [](const std::string& s) {
        return static_cast<int>(fl_width(s.c_str(), static_cast<int>(s.size())));
    };
    const vcl::core::MessageMetrics metrics{
        vcl::core::AverageCharWidth(width(vcl::core::DialogUnitSample)), fl_height(), 32,
        Screen->Width() / 2};
    const vcl::core::MessageLayout layout =
        vcl::core::LayOutMessage(Request.Text, Request.Buttons, metrics, width);

    DialogWindow window(layout.ClientWidth, layout.ClientHeight, Request);
    auto* text = new TextWidget(layout.Text, font, layout.Lines);
    window.add(text);
    window.add(new IconWidget(layout.Icon.Left, layout.Icon.Top,
                              vcl::fltk::DialogIconImage(Request.Icon == DialogIcon::Error)));
    for (std::size_t i = 0; i < layout.Buttons.size(); ++i) {
        const TRect& at = layout.Buttons[i];
        auto* button = new Fl_Button(at.Left, at.Top, at.Right - at.Left, at.Bottom - at.Top);
        button->copy_label(Request.Buttons[i].c_str());
        button->labelfont(vcl::fltk::FontIndex(font));
        button->labelsize(font.PixelSize());
        button->callback(
            [](Fl_Widget* w, void* index) {
                static_cast<DialogWindow*>(w->window())
                    ->Choose(static_cast<int>(reinterpret_cast<std::intptr_t>(index)));
            },
            reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
        window.add(button);
        window.buttons.push_back(button);
    }
    window.end();
    window.copy_label(Request.Caption.c_str());
    using vcl::fltk::AccessibleRole;
    vcl::fltk::DescribeWidget(
        window, Request.Icon == DialogIcon::Error ? AccessibleRole::Alert : AccessibleRole::Dialog,
        Request.Caption);
    vcl::fltk::DescribeWidget(*text, AccessibleRole::Label, Request.Text);
    for (std::size_t i = 0; i < window.buttons.size(); ++i)
        vcl::fltk::DescribeWidget(*window.buttons[i], AccessibleRole::PushButton,
                                  Request.Buttons[i],
                                  [button = window.buttons[i]] { button->do_callback(); });
    window.color(fl_rgb_color(240, 240, 240));
    // The close box and Escape answer as the cancel button does.
    window.callback(
        [](Fl_Widget* w, void* cancel) {
            static_cast<DialogWindow*>(w)->Choose(
                static_cast<int>(reinterpret_cast<std::intptr_t>(cancel)));
        },
        reinterpret_cast<void*>(static_cast<std::intptr_t>(Request.CancelButton)));

    // Owned by the main window while it is shown; centred on the screen,
    // frame included.
    const TForm* mainForm = Application->MainForm();
    const THandle owner = mainForm ? mainForm->Handle() : 0;
    window.set_modal();
    vcl::fltk::OuterPlacement placement(window, vcl::fltk::WindowRole::Dialog);
    placement.Show(
        [&layout](const vcl::fltk::FrameExtents& frame) {
            const int outerWidth = layout.ClientWidth + frame.Left + frame.Right;
            const int outerHeight = layout.ClientHeight + frame.Top + frame.Bottom;
            return vcl::fltk::ScreenRect{
                vcl::core::CentredDialogOrigin(Screen->Width(), outerWidth),
                vcl::core::CentredDialogOrigin(Screen->Height(), outerHeight), outerWidth,
                outerHeight};
        },
        owner);
    if (!window.buttons.empty())
        window.buttons[static_cast<std::size_t>(Request.DefaultButton)]->take_focus();
    const vcl::fltk::EarlierKeysFilter earlierKeys(window);
    while (window.shown()) Fl::wait(1e20);
    return window.result < 0 ? Request.CancelButton : window.result;
}
