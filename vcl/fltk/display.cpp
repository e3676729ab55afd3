// The connection to the X display, the message loop, and the signals that
// end the program the way closing its window does.
#include "x11/xlib.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/backend.h"
#include "fltk_backend.h"
#include "manager/window_manager.h"
#include "posix/ending_signals.h"
#include "vcl/forms.h"
#include "x11/atoms.h"

namespace {

// A logout, a Ctrl+C in the terminal or a kill end the program as a close does.
void OnSignalPipe(int Fd, void*)
{
    char bytes[16];
    while (read(Fd, bytes, sizeof bytes) > 0) {
    }
    // An open dialog ends too, as it would with the session.
    while (Fl_Window* window = Fl::first_window()) window->hide();
    Application->Terminate();
}

// FLTK opens an input method with the display, and Xlib's local input method
// parses the locale's whole Compose table for it. The launcher takes no text,
// so an empty table does; the environment is as it was before the call, so
// the programs it starts see the user's own setting.
void OpenWithoutComposeTable(Display* display)
{
    const char* saved = std::getenv("XCOMPOSEFILE");
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    fl_open_display(display);
    if (previous)
        setenv("XCOMPOSEFILE", previous->c_str(), 1);
    else
        unsetenv("XCOMPOSEFILE");
}

}  // namespace

namespace vcl::backend {

void OpenDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        throw Exception(std::string("cannot open the display \"") + (name ? name : "") + "\"");
    }
    vcl::fltk::InternAtomsAhead(display);
    OpenWithoutComposeTable(display);
    vcl::fltk::SaveOnDisplayLoss();
    vcl::fltk::WatchCloseRequests();
    vcl::fltk::LoadFontRules();
    Fl::add_fd(vcl::posix::CatchEndingSignals(), FL_READ, OnSignalPipe);
    vcl::fltk::StartAccessibility();
}

void HandleMessage() { Fl::wait(1e20); }

THandle ApplicationHandle()
{
    // X has no application window: shell requests have no owner here.
    return 0;
}

}  // namespace vcl::backend
