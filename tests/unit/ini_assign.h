// A settings file's bytes after one key is set, as the store makes them: the
// codec's change, applied. Shared by the unit tests and the fuzz targets.
#pragma once

#include <optional>
#include <string>

#include "core/ini_codec.h"

namespace initest {

inline std::string IniAssign(const std::string& Bytes, const std::string& Section,
                             const std::string& Key, const std::string& Value)
{
    std::string out = Bytes;
    const std::optional<vcl::core::IniSplice> change =
        vcl::core::IniAssignment(Bytes, Section, Key, Value);
    if (change) change->ApplyTo(out);
    return out;
}

}  // namespace initest
