// File-name rules shared by both desktops; the caller passes its delimiters.
#include "core/path_rules.h"

#include <cstddef>

namespace vcl::core {

std::string ChangeFileExt(const std::string& Path, const std::string& Extension,
                          const std::string& Delimiters)
{
    // Walk back from the end: a delimiter before any '.' means the last
    // component has no extension.
    for (std::size_t i = Path.size(); i > 0; --i) {
        const char c = Path[i - 1];
        if (Delimiters.find(c) != std::string::npos) break;
        if (c == '.') return Path.substr(0, i - 1) + Extension;
    }
    return Path + Extension;
}

std::string ExtractFileName(const std::string& Path, const std::string& Delimiters)
{
    const std::size_t last = Path.find_last_of(Delimiters);
    return last == std::string::npos ? Path : Path.substr(last + 1);
}

std::string ApplicationTitle(const std::string& ExePath, const std::string& Delimiters,
                             LowerCaseFunction LowerCase)
{
    std::string title = ExtractFileName(ExePath, Delimiters);
    title = title.substr(0, title.find('.'));
    if (title.empty()) return title;
    // The first character: its lead byte and the continuation bytes after it.
    std::size_t first = 1;
    while (first < title.size() && first < 4 &&
           (static_cast<unsigned char>(title[first]) & 0xC0) == 0x80)
        ++first;
    return title.substr(0, first) + LowerCase(title.substr(first));
}

}  // namespace vcl::core
