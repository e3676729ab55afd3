// Settings values to whole numbers. The value is judged by its size, never by
// its digit count, and the accumulator stops before it could wrap.
#include "core/number_rule.h"

#include <cstddef>
#include <cstdint>

#include "core/hex_digit.h"

namespace vcl::core {

int IniTextToInt(const std::string& Text, int Default)
{
    std::size_t i = 0;
    while (i < Text.size() && Text[i] == ' ') ++i;
    if (i == Text.size()) return Default;

    std::size_t hexStart = std::string::npos;
    if (Text[i] == '$' || Text[i] == 'x' || Text[i] == 'X') {
        hexStart = i + 1;
    } else if (Text[i] == '0' && i + 1 < Text.size() &&
               (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
        hexStart = i + 2;
    }

    if (hexStart != std::string::npos) {
        if (hexStart == Text.size()) return Default;
        std::uint64_t value = 0;
        for (std::size_t k = hexStart; k < Text.size(); ++k) {
            const int digit = HexDigit(Text[k]);
            if (digit < 0) return Default;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            if (value > 0xFFFFFFFFu) return Default;
        }
        // 80000000-FFFFFFFF stand for the negative numbers of the same bits.
        if (value > 0x7FFFFFFFu)
            return static_cast<int>(static_cast<std::int64_t>(value) - 0x100000000);
        return static_cast<int>(value);
    }

    bool negative = false;
    if (Text[i] == '-' || Text[i] == '+') {
        negative = Text[i] == '-';
        ++i;
    }
    if (i == Text.size()) return Default;
    // 2^31 is the largest magnitude any int may have (as -2^31).
    constexpr std::uint64_t limit = 0x80000000u;
    std::uint64_t value = 0;
    for (; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c < '0' || c > '9') return Default;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit) return Default;
    }
    if (negative) return static_cast<int>(-static_cast<std::int64_t>(value));
    if (value == limit) return Default;
    return static_cast<int>(value);
}

}  // namespace vcl::core
