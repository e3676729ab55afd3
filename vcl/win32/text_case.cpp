// Lower-casing the UTF-8 text of paths as the system does, in its wide form,
// so that every letter of a name is lower-cased whatever the code page. On
// the system's calls alone, so that the unit tests link it without the rest
// of the backend.
#include <windows.h>

#include <string>
#include <vector>

#include "core/backend.h"

namespace vcl::backend {

std::string LowerCase(const std::string& Text)
{
    if (Text.empty()) return Text;
    const int length = static_cast<int>(Text.size());
    const int wideLength = MultiByteToWideChar(CP_UTF8, 0, Text.data(), length, nullptr, 0);
    // Text the system cannot read as UTF-8 keeps its letters.
    if (wideLength <= 0) return Text;
    std::vector<wchar_t> wide(static_cast<std::size_t>(wideLength));
    MultiByteToWideChar(CP_UTF8, 0, Text.data(), length, wide.data(), wideLength);
    CharLowerBuffW(wide.data(), static_cast<DWORD>(wideLength));
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return Text;
    std::string lower(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, lower.data(), size, nullptr, nullptr);
    return lower;
}

}  // namespace vcl::backend
