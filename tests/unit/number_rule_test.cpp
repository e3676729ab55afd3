// The number rule that turns a settings value's text into a whole number.
#include "core/number_rule.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

constexpr int Def = -12345;  // a default no case below produces by itself

struct NumberCase {
    std::string Text;
    int Expected;
};

TEST(NumberRule, Cases)
{
    const NumberCase cases[] = {
        {"319", 319},
        {"+7", 7},
        {"0", 0},
        {"010", 10},  // decimal, not octal
        {"   42", 42},
        {"\t42", Def},  // only the space counts as a leading blank
        {"", Def},
        {"+", Def},
        {"-", Def},
        {"- 5", Def},
        {"319px", Def},
        {"1e3", Def},
        {"3.0", Def},
        {"42 ", Def},  // trailing blanks are trailing characters
        {"2147483647", INT_MAX},
        {"2147483648", Def},
        {"-2147483648", INT_MIN},
        {"-2147483649", Def},
        {"-0", 0},
        {"4294967295", Def},            // decimal does not wrap
        {"18446744073709551617", Def},  // 2^64 + 1 would wrap a 64-bit accumulator to 1
        {"-18446744073709551617", Def},
        {"00000000000000000000002147483647", INT_MAX},  // range by value
        {"-0000000000000000000002147483648", INT_MIN},
        {"$FF", 255},
        {"$ff", 255},
        {"X1f", 31},
        {"x1f", 31},
        {"0x1F", 31},
        {"0X1F", 31},
        {"  0x10", 16},
        {"  $10", 16},
        {"0x7FFFFFFF", INT_MAX},
        {"$FFFFFFFF", -1},
        {"$80000000", INT_MIN},
        {"0x00000000FFFFFFFF", -1},  // leading zeros: fits by value
        {"$100000000", Def},
        {"0x10000000000000001", Def},  // 2^64 + 1
        {"$0", 0},
        {"0x", Def},
        {"x", Def},
        {"$", Def},
        {"0xG", Def},
        {"0x 1", Def},
        {"0x1 ", Def},
        {"-$10", Def},  // no sign before a hexadecimal prefix
        {"+0x10", Def},
        {"$-1", Def},
        {"$+1", Def},
        {"00x1", Def},  // only one leading 0 belongs to the prefix
        {"0$1", Def},
        {"0b101", Def},
        {"<DEF>", Def},
        {std::string("3\0"
                     "19",
                     4),
         Def},
        {"\xA0"
         "5",
         Def},
        {std::string(3000, '0'), 0},
        {std::string(2997, '0') + "319", 319},
        {"$" + std::string(3000, '0') + "7fffffff", INT_MAX},
        {std::string(3000, '9'), Def},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE("text: " + c.Text.substr(0, 40));
        EXPECT_EQ(vcl::core::IniTextToInt(c.Text, Def), c.Expected);
    }
}

// The default comes back as given, whatever it is.
TEST(NumberRule, DefaultPassesThrough)
{
    for (const int def : {0, -1, INT_MIN, INT_MAX, 319}) {
        EXPECT_EQ(vcl::core::IniTextToInt("", def), def);
        EXPECT_EQ(vcl::core::IniTextToInt("px", def), def);
    }
}

}  // namespace
