// IniLookup on any bytes: never crashes, agrees with a plain line-by-line
// statement of the reading rules, and writing the value read changes nothing
// (unless it holds a UTF-16 character beyond Latin-1, which reads as '?').
#include <cstdlib>
#include <optional>
#include <string>

#include "core/ini_codec.h"
#include "fuzz_input.h"
#include "ini_assign.h"
#include "ini_edit_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    for (const char* section : fuzzinput::Sections) {
        const std::string key = fuzzinput::Keys[Data[0] % 5];
        const std::optional<std::string> value = vcl::core::IniLookup(bytes, section, key);
        const std::optional<inicheck::Chars> reference =
            inicheck::Lookup(inicheck::CharsOf(bytes), section, key);
        if (value != (reference ? std::optional(inicheck::ReaderText(*reference)) : std::nullopt))
            std::abort();
        if (value && inicheck::Widened(*value) == *reference &&
            initest::IniAssign(bytes, section, key, *value) != bytes)
            std::abort();
    }
    return 0;
}
