// The standard error box's text, and the line that stands in for it.
#include "core/error_text.h"

namespace vcl::core {

std::string ErrorBoxText(const std::string& Message)
{
    // Compared as unsigned so that bytes above 127 (accented letters in the
    // ANSI code page) also get the full stop.
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') return Message + '.';
    return Message;
}

std::string ErrorLine(const std::string& Caption, const std::string& Text)
{
    std::string line = Caption + ": " + Text;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7F') c = ' ';
    return line + '\n';
}

}  // namespace vcl::core
