// The members of TIniFile that are the same on every platform: whole numbers
// read and written as the text of a value; and the error of a failed write.
#include "core/inifile.h"

#include <string>

#include "core/number_rule.h"
#include "vcl/inifiles.h"

namespace vcl::core {

EIniFileException IniWriteFailed(const std::string& Path)
{
    return EIniFileException("Unable to write to " + Path);
}

}  // namespace vcl::core

int TIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) const
{
    return vcl::core::IniTextToInt(ReadString(Section, Ident, ""), Default);
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value)
{
    WriteString(Section, Ident, std::to_string(Value));
}
