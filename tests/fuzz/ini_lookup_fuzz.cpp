// IniLookup on any bytes: never crashes, agrees with a plain line-by-line
// statement of the reading rules, and writing the value read changes nothing.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/ini_codec.h"
#include "fuzz_input.h"
#include "ini_edit_check.h"

namespace {

// Bytes here are the characters a reader takes (a UTF-16LE file's already
// turned into one byte each).
std::optional<std::string> ReferenceLookup(const std::string& Bytes, const std::string& Section,
                                           const std::string& Key)
{
    bool inSection = false;
    std::size_t start = 0;
    while (start < Bytes.size()) {
        std::size_t lf = Bytes.find('\n', start);
        if (lf == std::string::npos) lf = Bytes.size();
        const std::string text = inicheck::Trimmed(Bytes.substr(start, lf - start));
        start = lf + 1;
        if (text.empty()) continue;
        if (text[0] == '[') {
            if (inSection) return std::nullopt;  // only the first such section counts
            const std::size_t close = text.find(']');
            inSection = inicheck::SameNoCase(inicheck::Trimmed(text.substr(1, close - 1)), Section);
            continue;
        }
        const std::size_t eq = text.find('=');
        if (!inSection || text[0] == ';' || eq == std::string::npos) continue;
        if (!inicheck::SameNoCase(inicheck::Trimmed(text.substr(0, eq)), Key)) continue;
        std::string value = inicheck::Trimmed(text.substr(eq + 1));
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    for (const char* section : fuzzinput::Sections) {
        const std::string key = fuzzinput::Keys[Data[0] % 5];
        const std::optional<std::string> value = vcl::core::IniLookup(bytes, section, key);
        if (value != ReferenceLookup(inicheck::ReadableText(bytes), section, key)) std::abort();
        if (value && vcl::core::IniAssign(bytes, section, key, *value) != bytes) std::abort();
    }
    return 0;
}
