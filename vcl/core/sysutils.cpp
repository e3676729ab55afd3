// File-name helpers with the delimiters of the platform this build runs on.
#include "vcl/sysutils.h"

#include "core/backend.h"
#include "core/path_rules.h"

std::string ChangeFileExt(const std::string& FileName, const std::string& Extension)
{
    return vcl::core::ChangeFileExt(FileName, Extension, vcl::backend::PathDelimiters());
}
