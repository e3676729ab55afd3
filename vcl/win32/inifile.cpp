// Settings files through the system's own profile functions, in their wide
// forms so that the file is found in a folder of any name. Sections, keys and
// values are the program's ANSI text, which the functions write into the file
// in the ANSI code page as their 8-bit forms do.
#include <string>
#include <utility>

#include "core/backend.h"
#include "core/ini_codec.h"
#include "core/inifile.h"
#include "vcl/inifiles.h"
#include "vcl/sysutils.h"
#include "win32_backend.h"

namespace {
// The program reads values through a buffer of this many characters.
constexpr auto ValueBufferSize = static_cast<DWORD>(vcl::core::IniValueLimit + 1);
}  // namespace

// The profile functions keep nothing between calls.
struct TIniFile::Impl {};

TIniFile::TIniFile(std::string FileName) : FFileName(std::move(FileName)) {}

// The profile functions have written every value already.
TIniFile::~TIniFile() noexcept(false) = default;

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const
{
    using vcl::win32::WideFromAnsi;
    // The profile functions report no failure: a missing or unreadable file
    // gives the default.
    wchar_t value[ValueBufferSize];
    const DWORD length = GetPrivateProfileStringW(
        WideFromAnsi(Section).data(), WideFromAnsi(Ident).data(), WideFromAnsi(Default).data(),
        value, ValueBufferSize, vcl::win32::WideFromUtf8(FFileName).data());
    return vcl::win32::AnsiFromWide(value, length);
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value)
{
    using vcl::win32::WideFromAnsi;
    if (!WritePrivateProfileStringW(WideFromAnsi(Section).data(), WideFromAnsi(Ident).data(),
                                    WideFromAnsi(Value).data(),
                                    vcl::win32::WideFromUtf8(FFileName).data()))
        throw vcl::core::IniWriteFailed(vcl::backend::PathAsText(FFileName));
}
