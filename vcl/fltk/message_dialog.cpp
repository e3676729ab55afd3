// The modal message dialog: icon, text, a row of buttons, centred on the screen.
#include "x11/xlib.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Scroll.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/backend.h"
#include "core/message_dialog_fit.h"
#include "core/message_dialog_layout.h"
#include "core/message_dialog_text.h"
#include "core/scaling.h"
#include "fltk_backend.h"
#include "manager/window_manager.h"

namespace {

// The window and the text's scroll area share this colour, so the scrolled text sits on the
// dialog's own background.
const Fl_Color DialogColor = fl_rgb_color(240, 240, 240);

// The desktop's message font: its sans-serif face at 9 points.
TFont MessageFont()
{
    TFont font;
    font.Name = "Sans";
    font.Height = vcl::core::ScaleFontHeightToDensity(-12, vcl::fltk::ScreenPixelsPerInch());
    font.Color = clBlack;
    return font;
}

// This text widget takes its rectangle from the computed layout instead of measuring its lines
// itself.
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

    // The box of the characters Start to End of the text, its lines starting
    // at Starts, in window coordinates: the blanks a wrap dropped and the
    // line breaks take no room at the end of their line.
    bool Box(const std::vector<int>& Starts, int Start, int End, TRect& Out) const
    {
        // An empty or reversed range has no box.
        if (End <= Start) return false;
        vcl::fltk::SelectFont(font);
        const int height = fl_height();
        bool any = false;
        for (std::size_t i = 0; i < lines.size() && i < Starts.size(); ++i) {
            const int from = Starts[i];
            // A line ends where the next one starts; the last line reaches at least to End, so a
            // range running past the text still meets the last line.
            const int to = i + 1 < Starts.size() ? Starts[i + 1] : std::max(End, from + 1);
            if (End <= from || Start >= to) continue;
            const int shown = static_cast<int>(lines[i].size());
            // The offsets are clamped to the characters shown, so dropped blanks and line breaks
            // add no width: the line "Hello" starting at 0 with the range 3 to 8 gives a = 3 and b
            // = 5.
            const int a = std::clamp(Start - from, 0, shown);
            const int b = std::clamp(End - from, 0, shown);
            const auto width = [this, i](int Count) {
                return static_cast<int>(std::lround(fl_width(lines[i].c_str(), Count)));
            };
            const TRect piece{x() + width(a), y() + static_cast<int>(i) * height, x() + width(b),
                              y() + static_cast<int>(i + 1) * height};
            // The pieces on each line the range touches are joined into one bounding box.
            Out = any ? TRect{std::min(Out.Left, piece.Left), std::min(Out.Top, piece.Top),
                              std::max(Out.Right, piece.Right), std::max(Out.Bottom, piece.Bottom)}
                      : piece;
            any = true;
        }
        return any;
    }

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
        // Scroll keys act only when the text is in a scroll area; otherwise they pass on to the
        // window, as other keys do.
        if (Event == FL_KEYBOARD && scroll && ScrollByKey(Fl::event_key())) return 1;
        return Fl_Double_Window::handle(Event);
    }

    // Text that does not fit the screen scrolls, by the wheel over it and by
    // the keys that scroll a page, with the focus staying on the button.
    bool ScrollByKey(int Key)
    {
        const int line = lineHeight;
        // A page is the view's height in whole lines less one, and never less than a line: a view
        // 200 high with 16-pixel lines gives 11 lines, 176 pixels.
        const int page = std::max(line, (scroll->h() / line - 1) * line);
        int y = scroll->yposition();
        switch (Key) {
            case FL_Up:
                y -= line;
                break;
            case FL_Down:
                y += line;
                break;
            case FL_Page_Up:
                y -= page;
                break;
            case FL_Page_Down:
                y += page;
                break;
            case FL_Home:
                y = 0;
                break;
            case FL_End:
                y = contentHeight;
                break;
            default:
                return false;
        }
        // The last offset puts the end of the text at the bottom of the view, above the horizontal
        // bar when it shows: text 800 high in a view 200 high with a 15-pixel bar gives 615.
        const int last = std::max(0, contentHeight - (scroll->h() - HorizontalBar()));
        scroll->scroll_to(scroll->xposition(), std::max(0, std::min(y, last)));
        return true;
    }

    int HorizontalBar() const
    {
        return scroll->hscrollbar.visible() ? scroll->scrollbar_size() : 0;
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
    Fl_Scroll* scroll = nullptr;  // the text's, when it does not fit the screen
    int lineHeight = 1;
    int contentHeight = 0;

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
    // These are measured in the message font, which must already be selected before fl_height and
    // width are called.
    const vcl::core::MessageMetrics metrics{
        vcl::core::AverageCharWidth(width(vcl::core::DialogUnitSample)), fl_height(), 32,
        Screen->Width() / 2};
    // Owned by the main window while it is shown.
    const TForm* mainForm = Application->MainForm();
    const THandle owner = mainForm ? mainForm->Handle() : 0;
    vcl::core::MessageScreen screen;
    screen.Width = Screen->Width();
    screen.Height = Screen->Height();
    int workX = 0, workY = 0, workWidth = 0, workHeight = 0;
    // The work area of screen 0 is turned from position and size into left, top, right and bottom
    // edges.
    Fl::screen_work_area(workX, workY, workWidth, workHeight, 0);
    screen.WorkArea = {workX, workY, workX + workWidth, workY + workHeight};
    screen.Frame = vcl::fltk::PredictFrameExtents(vcl::fltk::WindowRole::Dialog, owner);
    // The scroll bar width is scaled from 96 dots per inch to the screen's density: 16 at 144 dpi
    // becomes 24.
    screen.ScrollBarWidth =
        vcl::core::MulDiv(Fl::scrollbar_size(), vcl::fltk::ScreenPixelsPerInch(), 96);
    const vcl::core::MessageLayout layout =
        vcl::core::FitMessage(Request.Text, Request.Buttons, metrics, screen, width);

    DialogWindow window(layout.ClientWidth, layout.ClientHeight, Request);
    const TRect& view = layout.Text;
    auto* text = new TextWidget(
        {view.Left, view.Top, view.Left + layout.TextWidth, view.Top + layout.TextHeight}, font,
        layout.Lines);
    // A scroll area is made only when the view is smaller than the text in either direction; the
    // text keeps its full size inside it.
    if (view.Right - view.Left < layout.TextWidth || view.Bottom - view.Top < layout.TextHeight) {
        window.scroll =
            new Fl_Scroll(view.Left, view.Top, view.Right - view.Left, view.Bottom - view.Top);
        window.scroll->box(FL_FLAT_BOX);
        window.scroll->color(DialogColor);
        window.scroll->scrollbar_size(screen.ScrollBarWidth);
        window.scroll->type(Fl_Scroll::BOTH);
        window.scroll->add(text);
        window.scroll->end();
        window.add(window.scroll);
        // The line height is at least 1 because ScrollByKey divides by it.
        window.lineHeight = std::max(1, layout.LineHeight);
        window.contentHeight = layout.TextHeight;
    } else {
        window.add(text);
    }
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
    // The line starts map each wrapped line to its offset in Request.Text; the lambda captures
    // them by value, so it keeps its own copy.
    std::vector<int> starts = vcl::core::DialogLineStarts(Request.Text, layout.Lines);
    vcl::fltk::DescribeText(*text, starts, [text, starts](int Start, int End, TRect& Box) {
        return text->Box(starts, Start, End, Box);
    });
    for (std::size_t i = 0; i < window.buttons.size(); ++i)
        vcl::fltk::DescribeWidget(*window.buttons[i], AccessibleRole::PushButton,
                                  Request.Buttons[i],
                                  [button = window.buttons[i]] { button->do_callback(); });
    window.color(DialogColor);
    // The close box and Escape answer as the cancel button does.
    window.callback(
        [](Fl_Widget* w, void* cancel) {
            static_cast<DialogWindow*>(w)->Choose(
                static_cast<int>(reinterpret_cast<std::intptr_t>(cancel)));
        },
        reinterpret_cast<void*>(static_cast<std::intptr_t>(Request.CancelButton)));

    // Centred on the screen, frame included, and within the work area.
    window.set_modal();
    // The layout and screen captured by reference below are declared before the placement, so they
    // outlive it and any later call of the target.
    vcl::fltk::OuterPlacement placement(window, vcl::fltk::WindowRole::Dialog);
    placement.Show(
        [&layout, &screen](const vcl::fltk::FrameExtents& frame) {
            // PlaceMessage works on a copy of the screen holding the frame it is given, so it can
            // be run again once the real frame is known.
            vcl::core::MessageScreen framed = screen;
            framed.Frame = frame;
            const TRect outer =
                vcl::core::PlaceMessage(framed, layout.ClientWidth + frame.Left + frame.Right,
                                        layout.ClientHeight + frame.Top + frame.Bottom);
            // PlaceMessage's edges are turned into the position and size a ScreenRect holds.
            return vcl::fltk::ScreenRect{outer.Left, outer.Top, outer.Right - outer.Left,
                                         outer.Bottom - outer.Top};
        },
        owner);
    // DefaultButton must be a valid button index whenever there are buttons.
    if (!window.buttons.empty())
        window.buttons[static_cast<std::size_t>(Request.DefaultButton)]->take_focus();
    const vcl::fltk::EarlierKeysFilter earlierKeys(window);
    while (window.shown()) Fl::wait(1e20);
    return window.result < 0 ? Request.CancelButton : window.result;
}
