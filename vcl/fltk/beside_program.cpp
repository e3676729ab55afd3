// Files a release folder holds beside the executable.
#include <string>

#include "core/backend.h"
#include "core/path_rules.h"
#include "fltk_backend.h"

namespace vcl::fltk {

std::string BesideProgram(const std::string& Name)
{
    const std::string exe = vcl::backend::ExecutablePath();
    const std::string own = core::ExtractFileName(exe, vcl::backend::PathDelimiters());
    const std::string folder = exe.substr(0, exe.size() - own.size());
    return (folder.empty() ? "./" : folder) + Name;
}

}  // namespace vcl::fltk
