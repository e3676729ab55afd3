// The text of the standard error box.
#pragma once

#include <string>

namespace vcl::core {

// The message with a full stop appended when its last character's code (as
// an unsigned 8-bit character) is above that of '.'.
std::string ErrorBoxText(const std::string& Message);

}  // namespace vcl::core
