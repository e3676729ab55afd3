// The signals of "accessibility is on" that the launcher honours, besides the
// session bus itself: the environment variables of GTK's accessibility.
#include "rules.h"

#include <cstdlib>

namespace vcl::fltk {

AccessibilityRequest RequestFromEnvironment(const char* NoAtBridge, const char* GtkModules,
                                            const char* GnomeAccessibility)
{
    if (NoAtBridge && std::atoi(NoAtBridge) == 1) return AccessibilityRequest::Off;
    if (GnomeAccessibility && std::atoi(GnomeAccessibility) == 1) return AccessibilityRequest::On;
    if (GtkModules) {
        const std::string modules = GtkModules;
        std::size_t start = 0;
        while (start <= modules.size()) {
            std::size_t end = modules.find_first_of(":,", start);
            if (end == std::string::npos) end = modules.size();
            const std::string name = modules.substr(start, end - start);
            if (name == "gail" || name == "atk-bridge") return AccessibilityRequest::On;
            start = end + 1;
        }
    }
    return AccessibilityRequest::AskSession;
}

std::string SessionBusAddress(const char* BusAddress, const char* RuntimeDir)
{
    if (BusAddress && *BusAddress) return BusAddress;
    if (!RuntimeDir || *RuntimeDir != '/') return {};
    // Characters that end or escape a value in an address are escaped.
    std::string address = "unix:path=";
    static const char Hex[] = "0123456789ABCDEF";
    for (const char* c = RuntimeDir; *c; ++c) {
        if (*c == '%' || *c == ',' || *c == ';' || *c == '=') {
            address += '%';
            address += Hex[(static_cast<unsigned char>(*c) >> 4) & 0xF];
            address += Hex[static_cast<unsigned char>(*c) & 0xF];
        } else {
            address += *c;
        }
    }
    return address + "/bus";
}

}  // namespace vcl::fltk
