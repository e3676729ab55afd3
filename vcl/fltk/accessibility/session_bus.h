// Asks the session bus whether accessibility is on, with no D-Bus library.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vcl::fltk {

// Reads org.a11y.Status's IsEnabled and ScreenReaderEnabled from the session
// bus at Address: true when either is on. The accessibility bus is not started
// for the question. nullopt when the bus cannot be reached or has not
// answered within Budget.
std::optional<bool> SessionAccessibilityEnabled(const std::string& Address,
                                                std::chrono::milliseconds Budget);

}  // namespace vcl::fltk
