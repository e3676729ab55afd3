// The standard error box's text.
#include "core/error_text.h"

namespace vcl::core {

std::string ErrorBoxText(const std::string& Message)
{
    // Compared as unsigned so that bytes above 127 (accented letters in the
    // ANSI code page) also get the full stop.
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') return Message + '.';
    return Message;
}

}  // namespace vcl::core
