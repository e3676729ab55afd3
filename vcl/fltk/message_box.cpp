// The modal message dialog: icon, text, a row of buttons, centred on the screen.
#include "xlib.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <memory>

#include "core/backend.h"
#include "core/dialog_text.h"
#include "core/scaling.h"
#include "fltk_backend.h"

namespace {

using vcl::core::MulDiv;

// The desktop's message font: its sans-serif face at 9 points.
TFont MessageFont()
{
    TFont font;
    font.Name = "Sans";
    // The height is scaled to the density ScreenPixelsPerInch reports, which is 96 when the
    // desktop publishes no Xft.dpi, so the font grows with the screen's density.
    font.Height = vcl::core::ScaleFontHeightToDensity(-12, vcl::fltk::ScreenPixelsPerInch());
    font.Color = clBlack;
    return font;
}

// A static block of lines drawn one under another; it measures itself once, when built, from its
// widest line and its line count, so the caller can lay the dialog out around w() and h().
class TextWidget : public Fl_Widget {
public:
    TextWidget(int X, int Y, const TFont& Font, std::vector<std::string> Lines)
        : Fl_Widget(X, Y, 1, 1), font(Font), lines(std::move(Lines))
    {
        // fl_width and fl_height measure the current font, so the message font has to be selected
        // before either is called.
        vcl::fltk::SelectFont(font);
        int width = 0;
        for (const auto& line : lines)
            width = std::max(width, static_cast<int>(fl_width(line.c_str())));
        // Both sides are at least 1, so an empty text still makes a valid widget; three lines with
        // a 15-pixel line height give a height of 45.
        size(std::max(1, width), std::max(1, static_cast<int>(lines.size()) * fl_height()));
        // The widget never takes the keyboard focus, so Tab and Enter stay with the buttons.
        clear_visible_focus();
    }

    void draw() override
    {
        vcl::fltk::SelectFont(font);
        fl_color(FL_BLACK);
        // The first baseline sits one line height, less the descent, below the top, so the first
        // line's ascent falls inside the widget; each later line moves down one full line height.
        int baseline = y() + fl_height() - fl_descent();
        for (const auto& line : lines) {
            fl_draw(line.c_str(), static_cast<int>(line.size()), x(), baseline);
            baseline += fl_height();
        }
    }
    // Every event is refused, so clicks and keys go on to the window and its buttons.
    int handle(int) override { return 0; }

private:
    TFont font;
    std::vector<std::string> lines;
};

// A fixed 32 by 32 picture that owns its image and frees it with the widget; a null image draws
// nothing.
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

// The window keeps a reference to the request, so the request must outlive it; it does here, since
// the window is a local of ShowMessageBox.
class DialogWindow : public Fl_Double_Window {
public:
    DialogWindow(int W, int H, const vcl::backend::MessageBoxRequest& Request)
        : Fl_Double_Window(W, H), request(Request)
    {
    }

    // FL_SHORTCUT is checked as well because FLTK sends a key as a shortcut when no widget takes
    // it as FL_KEYBOARD, so Ctrl+C works wherever the focus is.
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
        // Enter picks the focused button, or the default button when no button has the focus.
        if (Event == FL_KEYBOARD &&
            (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
            Choose(FocusedButton());
            return 1;
        }
        // Any other event goes to the window as usual: Tab between buttons, clicks, and Escape
        // reaching the window's callback.
        return Fl_Double_Window::handle(Event);
    }

    void Choose(int Index)
    {
        // Hiding the window ends the wait loop in ShowMessageBox, which runs only while the window
        // is shown.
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
    // A value of -1 means nothing was chosen; ShowMessageBox answers that with the cancel button.
    int result = -1;

private:
    const vcl::backend::MessageBoxRequest& request;
};

}  // namespace

int vcl::backend::ShowMessageBox(const MessageBoxRequest& Request)
{
    const TFont font = MessageFont();
    vcl::fltk::SelectFont(font);
    // Dialog units: a quarter of the average character width, an eighth of
    // the text height.
    const int average =
        (static_cast<int>(fl_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 +
         1) /
        2;
    const int lineHeight = fl_height();
    // The average comes from 52 letters: if they measure 416 pixels, 416 / 26 = 16 is two
    // characters, and (16 + 1) / 2 = 8 rounds the half. With average 8 and a line height of 16,
    // margins are 16 by 16, spacing 20 by 20, buttons 100 by 28 and the gap between buttons 8.
    const int horzMargin = MulDiv(8, average, 4), vertMargin = MulDiv(8, lineHeight, 8);
    const int horzSpacing = MulDiv(10, average, 4), vertSpacing = MulDiv(10, lineHeight, 8);
    const int buttonWidth = MulDiv(50, average, 4), buttonHeight = MulDiv(14, lineHeight, 8);
    const int buttonSpacing = MulDiv(4, average, 4);
    const bool hasIcon = Request.Icon != DialogIcon::NoIcon;
    // With no icon the icon size is 0, so the text starts right at the left margin.
    const int iconSize = hasIcon ? 32 : 0;

    // Lines wrap at half the screen's width, measured in the message font selected above.
    const auto lines =
        vcl::core::WrapDialogText(Request.Text, Screen->Width() / 2, [](const std::string& s) {
            return static_cast<int>(fl_width(s.c_str(), static_cast<int>(s.size())));
        });
    const int buttonCount = static_cast<int>(Request.Buttons.size());
    // Two buttons of 100 with a gap of 8 make a row 208 wide.
    const int buttonsWidth = buttonCount * buttonWidth + (buttonCount - 1) * buttonSpacing;

    const int textLeft = horzMargin + (hasIcon ? iconSize + horzSpacing : 0);
    auto* text = new TextWidget(textLeft, vertMargin, font, lines);
    const int bodyWidth = (textLeft - horzMargin) + text->w();
    const int bodyHeight = std::max(iconSize, text->h());
    // The client is as wide as the wider of the body and the button row, plus a margin on each
    // side.
    const int clientWidth = std::max(bodyWidth, buttonsWidth) + 2 * horzMargin;
    const int clientHeight = bodyHeight + vertSpacing + buttonHeight + 2 * vertMargin;

    DialogWindow window(clientWidth, clientHeight, Request);
    window.add(text);
    if (hasIcon)
        window.add(new IconWidget(horzMargin, vertMargin,
                                  vcl::fltk::DialogIconImage(Request.Icon == DialogIcon::Error)));
    // The button row is centred: a client 300 wide and a row 208 wide put the first button at 46.
    int buttonLeft = (clientWidth - buttonsWidth) / 2;
    const int buttonTop = bodyHeight + vertMargin + vertSpacing;
    for (int i = 0; i < buttonCount; ++i) {
        auto* button = new Fl_Button(buttonLeft, buttonTop, buttonWidth, buttonHeight);
        button->copy_label(Request.Buttons[static_cast<std::size_t>(i)].c_str());
        button->labelfont(vcl::fltk::FontIndex(font));
        button->labelsize(font.PixelSize());
        // The button's index travels in the callback's void pointer as an intptr_t, so no data has
        // to be allocated for each button.
        button->callback(
            [](Fl_Widget* w, void* index) {
                static_cast<DialogWindow*>(w->window())
                    ->Choose(static_cast<int>(reinterpret_cast<std::intptr_t>(index)));
            },
            reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
        window.add(button);
        window.buttons.push_back(button);
        buttonLeft += buttonWidth + buttonSpacing;
    }
    // This ends the group the window's constructor opened, so widgets made afterwards are not
    // added to the dialog.
    window.end();
    window.copy_label(Request.Caption.c_str());
    using vcl::fltk::AccessibleRole;
    vcl::fltk::DescribeWidget(
        window, Request.Icon == DialogIcon::Error ? AccessibleRole::Alert : AccessibleRole::Dialog,
        Request.Caption);
    vcl::fltk::DescribeWidget(*text, AccessibleRole::Label, Request.Text);
    // Each button is described with an action that runs its callback, just as a click does.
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

    // Centred on the screen, frame included.
    // Owned by the main window while it is shown.
    const TForm* mainForm = Application->MainForm();
    const THandle owner = mainForm ? mainForm->Handle() : 0;
    // The frame is asked for before the window is mapped and is all zero when the window manager
    // does not answer.
    const vcl::fltk::FrameExtents frame =
        vcl::fltk::PredictFrameExtents(vcl::fltk::WindowRole::Dialog, owner);
    const int outerWidth = clientWidth + frame.Left + frame.Right;
    const int outerHeight = clientHeight + frame.Top + frame.Bottom;
    // The outer frame is centred and the client origin is moved in by the left and top frame: a
    // screen 1920 wide, client 300 and frames of 4 give 960 - 154 + 4 = 810.
    window.position(Screen->Width() / 2 - outerWidth / 2 + frame.Left,
                    Screen->Height() / 2 - outerHeight / 2 + frame.Top);
    window.set_modal();
    vcl::fltk::ShowTopLevel(window, vcl::fltk::WindowRole::Dialog, owner);
    // DefaultButton must be a valid button index whenever there are buttons, as it is used here
    // unchecked.
    if (!window.buttons.empty())
        window.buttons[static_cast<std::size_t>(Request.DefaultButton)]->take_focus();
    const vcl::fltk::EarlierKeysFilter earlierKeys(window);
    while (window.shown()) Fl::wait(1e20);
    // A window closed without a choice answers as the cancel button.
    return window.result < 0 ? Request.CancelButton : window.result;
}
