// How a settings value's text becomes a whole number.
#pragma once

#include <string>

namespace vcl::core {

// After leading spaces (the space character only): an optional sign and
// decimal digits fitting a signed 32-bit integer, or one of the prefixes
// "$", "x", "X", "0x", "0X" and hexadecimal digits whose value fits 32 bits
// (80000000-FFFFFFFF read as negative). Anything else gives Default.
int IniTextToInt(const std::string& Text, int Default);

}  // namespace vcl::core
