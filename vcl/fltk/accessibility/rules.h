// How the session says that accessibility is on, read the way GTK programs
// read it; plain rules, tested without a session.
#pragma once

#include <string>

namespace vcl::fltk {

enum class AccessibilityRequest {
    Off,        // the environment turns the bridge off
    On,         // the environment asks for the bridge
    AskSession  // the session bus decides
};

// From NO_AT_BRIDGE (1: off, as atk-bridge reads it), GTK_MODULES (listing
// "gail" or "atk-bridge": on) and GNOME_ACCESSIBILITY (1: on); null for unset.
AccessibilityRequest RequestFromEnvironment(const char* NoAtBridge, const char* GtkModules,
                                            const char* GnomeAccessibility);

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, or else the user's
// bus in XDG_RUNTIME_DIR, as D-Bus clients look for it; empty for none.
std::string SessionBusAddress(const char* BusAddress, const char* RuntimeDir);

}  // namespace vcl::fltk
