// The members of TIniFile that are the same on every platform: whole numbers
// read and written as the text of a value.
#include <string>

#include "core/number_rule.h"
#include "vcl/inifiles.h"

int TIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) const
{
    return vcl::core::IniTextToInt(ReadString(Section, Ident, ""), Default);
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value)
{
    WriteString(Section, Ident, std::to_string(Value));
}
