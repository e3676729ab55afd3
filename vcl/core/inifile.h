// What the settings stores of every platform say the same way.
#pragma once

#include <string>

#include "vcl/sysutils.h"

namespace vcl::core {

// The error of a write to the settings file Path (as the user reads it) that
// failed: "Unable to write to <Path>".
EIniFileException IniWriteFailed(const std::string& Path);

}  // namespace vcl::core
