// Forms as FLTK windows: a scrolling cream client area holding the controls,
// placed by the outer frame's corner as the desktop's forms are.
#include "x11/xlib.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/x.H>

#include <algorithm>

#include "core/tab_order.h"
#include "fltk_backend.h"
#include "manager/window_manager.h"
#include "vcl/forms.h"
#include "widgets.h"

namespace {

using vcl::fltk::FrameExtents;

class FormWindow : public Fl_Double_Window {
public:
    FormWindow(int X, int Y, int W, int H) : Fl_Double_Window(X, Y, W, H) {}

    int handle(int Event) override
    {
        // Escape does not close a form: only its close box and Alt+F4 do.
        if (Event == FL_SHORTCUT && Fl::event_key() == FL_Escape) return 1;
        return Fl_Double_Window::handle(Event);
    }
};

}  // namespace

struct TForm::Impl {
    std::unique_ptr<FormWindow> Window;
    std::unique_ptr<Fl_RGB_Image> Icon;
    std::string IconTitle;
    std::vector<vcl::fltk::BitBtnWidget*> TabCycle;
    std::unique_ptr<vcl::fltk::OuterPlacement> Placement;

    bool Realised() const { return Window != nullptr; }
};

TForm::TForm() : impl(std::make_unique<Impl>()) {}

TForm::~TForm()
{
    // Widgets refer to the controls: delete them first.
    impl->Window.reset();
}

int TForm::Left() const { return impl->Realised() ? impl->Placement->Outer().Left : FLeft; }

int TForm::Top() const { return impl->Realised() ? impl->Placement->Outer().Top : FTop; }

int TForm::Width() const { return impl->Realised() ? impl->Placement->Outer().Width : FWidth; }

int TForm::Height() const { return impl->Realised() ? impl->Placement->Outer().Height : FHeight; }

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (!impl->Realised()) return;
    impl->Placement->MoveTo({ALeft, ATop, AWidth, AHeight});
}

void TForm::Show()
{
    if (impl->Realised()) {
        impl->Window->show();
        return;
    }
    Impl& n = *impl;
    // Sized and placed for its frame when shown.
    const int clientWidth = std::max(1, FWidth), clientHeight = std::max(1, FHeight);
    n.Window = std::make_unique<FormWindow>(FLeft, FTop, clientWidth, clientHeight);
    FormWindow& window = *n.Window;
    n.Placement = std::make_unique<vcl::fltk::OuterPlacement>(window, vcl::fltk::WindowRole::Main);
    // X has no application window: the taskbar entry is the main window's,
    // and its icon name carries the application title.
    n.IconTitle = Application->Title();
    window.label(Caption.c_str(), n.IconTitle.c_str());
    vcl::fltk::DescribeWidget(window, vcl::fltk::AccessibleRole::Frame, Caption);
    window.color(vcl::fltk::FlColor(Color));

    auto* scroll = new vcl::fltk::ScrollArea(clientWidth, clientHeight);
    scroll->box(FL_FLAT_BOX);
    scroll->color(vcl::fltk::FlColor(Color));
    scroll->scrollbar.clear_visible_focus();
    scroll->hscrollbar.clear_visible_focus();
    // The widgets in creation order, which is the order they are drawn in.
    std::vector<vcl::fltk::BitBtnWidget*> buttons(Controls.size(), nullptr);
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        if (auto* label = dynamic_cast<TLabel*>(Controls[i].get()))
            new vcl::fltk::LabelWidget(*label);
        else if (auto* button = dynamic_cast<TBitBtn*>(Controls[i].get()))
            buttons[i] = new vcl::fltk::BitBtnWidget(*button, Font, n.TabCycle);
    }
    for (const std::size_t index : vcl::core::TabOrder(Controls))
        if (buttons[index] && vcl::core::IsTabStop(*Controls[index]))
            n.TabCycle.push_back(buttons[index]);
    scroll->end();
    window.end();
    // The client area may be resized freely; the controls stay where they are.
    window.resizable(scroll);
    window.size_range(1, 1);
    window.callback(
        [](Fl_Widget*, void* data) {
            static_cast<Impl*>(data)->Placement->Hide();
            Application->Terminate();
        },
        &n);

    n.Icon.reset(vcl::fltk::LoadIconResource("MAINICON"));
    if (n.Icon) window.icon(n.Icon.get());

    // The form stands where it was put, on screen or not, whatever the
    // window manager would choose.
    const vcl::fltk::ScreenRect outer{FLeft, FTop, FWidth, FHeight};
    n.Placement->Show([outer](const FrameExtents&) { return outer; }, 0);
    for (auto* widget : n.TabCycle)
        if (&widget->Control() == ActiveControl) widget->take_focus();
}

void TForm::Close()
{
    if (impl->Realised()) impl->Window->do_callback();
}

THandle TForm::Handle() const
{
    return impl->Realised() && impl->Window->shown() ? fl_xid(impl->Window.get()) : 0;
}
