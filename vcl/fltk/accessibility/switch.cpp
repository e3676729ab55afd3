// Whether the session asks for accessibility: the environment, the session
// bus, and where there is none, the display.
#include "xlib.h"

#include <FL/x.H>

#include <chrono>
#include <cstdlib>

#include "fltk_backend.h"
#include "rules.h"
#include "session_bus.h"

namespace vcl::fltk {
namespace {

// How long the session bus may take to answer at start.
constexpr std::chrono::milliseconds SessionBudget{500};

// Whether the root window carries the address of an accessibility bus.
bool RootHasAccessibilityBus()
{
    const Atom name = XInternAtom(fl_display, "AT_SPI_BUS", True);
    if (name == XNone) return false;
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), name, 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data && count > 0;
    if (data) XFree(data);
    return found;
}

}  // namespace

bool SessionAsksForAccessibility()
{
    switch (RequestFromEnvironment(std::getenv("NO_AT_BRIDGE"), std::getenv("GTK_MODULES"),
                                   std::getenv("GNOME_ACCESSIBILITY"))) {
        case AccessibilityRequest::Off:
            return false;
        case AccessibilityRequest::On:
            return true;
        case AccessibilityRequest::AskSession:
            break;
    }
    const std::string address =
        SessionBusAddress(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"));
    if (!address.empty())
        if (const std::optional<bool> enabled = SessionAccessibilityEnabled(address, SessionBudget))
            return *enabled;
    // No session bus to ask: an accessibility bus announced on the display
    // is the session's word.
    return RootHasAccessibilityBus();
}

}  // namespace vcl::fltk
