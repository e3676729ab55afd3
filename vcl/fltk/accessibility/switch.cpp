// Whether the session asks for accessibility: the environment, the session
// bus, and where there is none, the display.
#include "x11/xlib.h"

#include <FL/x.H>

#include <chrono>
#include <cstdlib>

#include "fltk_backend.h"
#include "rules.h"
#include "session_bus.h"
#include "x11/atoms.h"
#include "x11/properties.h"

namespace vcl::fltk {
namespace {

// How long the session bus may take to answer at start.
constexpr std::chrono::milliseconds SessionBudget{500};

// Whether the root window carries the address of an accessibility bus.
bool RootHasAccessibilityBus()
{
    return !ReadProperty(RootWindow(fl_display, fl_screen), Atoms().AtSpiBus, AnyPropertyType, 1)
                .empty();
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
