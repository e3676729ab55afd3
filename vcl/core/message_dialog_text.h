// The message dialog's text: line wrapping and the plain-text form that Ctrl+C
// puts on the clipboard.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vcl::core {

// Lines of Text as the dialog draws them: split at CR LF (or LF), and every
// line wider than MaxWidth word-wrapped at blanks; a single word wider than
// MaxWidth stays whole on its own line. Width measures a piece of text.
std::vector<std::string> WrapDialogText(const std::string& Text, int MaxWidth,
                                        const std::function<int(const std::string&)>& Width);

// Where each of Lines (Text as WrapDialogText wrapped it) starts in Text,
// by byte offset: a line runs from its start up to the next line's, over the
// blanks dropped at a wrap and the line break after it.
std::vector<int> DialogLineStarts(const std::string& Text, const std::vector<std::string>& Lines);

// A line of 27 hyphens, the caption, the hyphen line, the message, the hyphen
// line, each button caption followed by three blanks, the hyphen line; every
// line ended by CR LF.
std::string DialogClipboardText(const std::string& Caption, const std::string& Message,
                                const std::vector<std::string>& Buttons);

}  // namespace vcl::core
