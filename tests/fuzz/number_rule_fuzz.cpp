// IniTextToInt against a reference that judges range by the count of
// significant digits, so that it needs no overflow care at all.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/number_rule.h"

namespace {

std::optional<int> Reference(const std::string& Text)
{
    std::size_t i = Text.find_first_not_of(' ');
    if (i == std::string::npos) return std::nullopt;
    const std::string t = Text.substr(i);
    int base = 10;
    std::string digits = t;
    bool negative = false;
    if (t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0) {
        base = 16;
        digits = t.substr(2);
    } else if (t[0] == '$' || t[0] == 'x' || t[0] == 'X') {
        base = 16;
        digits = t.substr(1);
    } else if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        digits = t.substr(1);
    }
    const char* allowed = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos)
        return std::nullopt;
    const std::size_t first = digits.find_first_not_of('0');
    const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
    if (significant.size() > (base == 16 ? 8u : 10u)) return std::nullopt;
    const std::int64_t value = std::stoll(significant, nullptr, base);  // at most 10 digits
    if (base == 16) return static_cast<int>(value > 0x7FFFFFFF ? value - 0x100000000 : value);
    const std::int64_t signedValue = negative ? -value : value;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return std::nullopt;
    return static_cast<int>(signedValue);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    const std::optional<int> expected = Reference(text);
    // Two defaults tell "the default" from a value that happens to equal one.
    for (const int def : {0, -1}) {
        const int got = vcl::core::IniTextToInt(text, def);
        if (got != (expected ? *expected : def)) std::abort();
    }
    return 0;
}
