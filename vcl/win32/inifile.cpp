// Settings files through the system's own profile functions.
#include <string>
#include <utility>

#include "core/ini_codec.h"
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
    // The profile functions report no failure: a missing or unreadable file
    // gives the default.
    char value[ValueBufferSize];
    const DWORD length = GetPrivateProfileStringA(Section.c_str(), Ident.c_str(), Default.c_str(),
                                                  value, ValueBufferSize, FFileName.c_str());
    return std::string(value, length);
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value)
{
    if (!WritePrivateProfileStringA(Section.c_str(), Ident.c_str(), Value.c_str(),
                                    FFileName.c_str()))
        throw EIniFileException("Unable to write to " + FFileName);
}
