// The text of the standard error box, and the line that stands in for it.
#pragma once

#include <string>

namespace vcl::core {

// The message with a full stop appended when its last character's code (as
// an unsigned 8-bit character) is above that of '.'.
std::string ErrorBoxText(const std::string& Message);

// The one line written to standard error when the error box cannot be shown:
// "Caption: Text" and a line feed, with the text's control characters (its
// line breaks, tabs and NULs) as spaces so that it stays one line.
std::string ErrorLine(const std::string& Caption, const std::string& Text);

}  // namespace vcl::core
