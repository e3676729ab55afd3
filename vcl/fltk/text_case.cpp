// Lower-casing the UTF-8 text of paths by the toolkit's Unicode tables, which
// hold in every locale.
#include <FL/fl_utf8.h>

#include <string>

#include "core/backend.h"

namespace vcl::backend {

std::string LowerCase(const std::string& Text)
{
    std::string lower;
    const char* p = Text.data();
    const char* const end = p + Text.size();
    while (p < end) {
        int length = 0;
        const unsigned code = fl_utf8decode(p, end, &length);
        // The decoder takes a byte that starts no valid sequence as a
        // character of code page 1252: such a byte stays as it is.
        if (length <= 1 && static_cast<unsigned char>(*p) >= 0x80) {
            lower += *p++;
            continue;
        }
        char encoded[4];
        lower.append(encoded, static_cast<std::size_t>(
                                  fl_utf8encode(static_cast<unsigned>(fl_tolower(code)), encoded)));
        p += length;
    }
    return lower;
}

}  // namespace vcl::backend
