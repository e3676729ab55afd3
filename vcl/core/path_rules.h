// File-name rules of the desktop: extension and file-name parts of a path,
// and the application title derived from the executable's name.
#pragma once

#include <string>

namespace vcl::core {

// Path with its extension replaced by Extension. The extension starts at the
// last '.' that no character of Delimiters follows; a path without one gets
// Extension appended. ("C:\\Books\\DivIrozovo.exe", ".INI", "\\:") gives
// "C:\\Books\\DivIrozovo.INI".
std::string ChangeFileExt(const std::string& Path, const std::string& Extension,
                          const std::string& Delimiters);

// The part of Path after its last delimiter.
std::string ExtractFileName(const std::string& Path, const std::string& Delimiters);

// Text in UTF-8 with its letters lower-cased as the desktop does (the
// backend's LowerCase).
using LowerCaseFunction = std::string (*)(const std::string& Text);

// The application title: file name cut at its first '.', every character after
// the first lower-cased by LowerCase. ExePath is in UTF-8, as the backends give
// it; its first character is one UTF-8 sequence. "C:\\Books\\DivIrozovo.exe"
// gives "Divirozovo", "/opt/BÜCHER" "Bücher".
std::string ApplicationTitle(const std::string& ExePath, const std::string& Delimiters,
                             LowerCaseFunction LowerCase);

}  // namespace vcl::core
