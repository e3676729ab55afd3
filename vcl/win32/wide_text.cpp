// Conversions between the program's 8-bit text and the system's wide text.
#include <string>

#include "win32_backend.h"

namespace vcl::win32 {

namespace {

WideText ToWide(UINT CodePage, const std::string& Text)
{
    WideText wide(1, L'\0');
    if (Text.empty()) return wide;
    const int length = static_cast<int>(Text.size());
    const int size = MultiByteToWideChar(CodePage, 0, Text.data(), length, nullptr, 0);
    if (size <= 0) ThrowLastError("MultiByteToWideChar");
    wide.resize(static_cast<std::size_t>(size) + 1, L'\0');
    MultiByteToWideChar(CodePage, 0, Text.data(), length, wide.data(), size);
    return wide;
}

// A character the code page has no byte for becomes its default character
// ("?"), as the system's own 8-bit calls give it.
std::string FromWide(UINT CodePage, const wchar_t* Text, std::size_t Length)
{
    if (Length == 0) return {};
    const int length = static_cast<int>(Length);
    const int size = WideCharToMultiByte(CodePage, 0, Text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) ThrowLastError("WideCharToMultiByte");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CodePage, 0, Text, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

}  // namespace

WideText WideFromAnsi(const std::string& Text) { return ToWide(CP_ACP, Text); }
std::string AnsiFromWide(const wchar_t* Text, std::size_t Length)
{
    return FromWide(CP_ACP, Text, Length);
}
WideText WideFromUtf8(const std::string& Text) { return ToWide(CP_UTF8, Text); }
std::string Utf8FromWide(const wchar_t* Text, std::size_t Length)
{
    return FromWide(CP_UTF8, Text, Length);
}

}  // namespace vcl::win32
