// The full-stop rule of the standard error box, and the line that stands in
// for the box when it cannot be shown.
#include "core/error_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ErrorText, FullStopAfterCharactersAboveIt)
{
    const struct {
        std::string Message, Expected;
    } cases[] = {
        {"", ""},
        {"Unable to write to /opt/x/DivIrozovo.INI", "Unable to write to /opt/x/DivIrozovo.INI."},
        {"Done.", "Done."},
        {"Really?", "Really?."},  // '?' is above '.'
        {"Stop!", "Stop!"},       // '!' is below '.'
        {"a-", "a-"},             // '-' is just below '.'
        {"a/", "a/."},            // '/' is just above '.'
        {"a,", "a,"},
        {"a ", "a "},
        {"a)", "a)"},
        {"1", "1."},
        {"caf\xE9", "caf\xE9."},  // bytes above 127 count as large
        {"\xFF", "\xFF."},
        {std::string("a\0", 2), std::string("a\0", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        EXPECT_EQ(vcl::core::ErrorBoxText(c.Message), c.Expected);
    }
}

TEST(ErrorText, OneLineWhenTheBoxCannotBeShown)
{
    const struct {
        std::string Caption, Text, Expected;
    } cases[] = {
        {"Divirozovo", "Unable to write to /x/DivIrozovo.INI.",
         "Divirozovo: Unable to write to /x/DivIrozovo.INI.\n"},
        {"Divirozovo", "", "Divirozovo: \n"},
        // A folder name may hold line breaks; the line stays one line.
        {"Divirozovo", "Unable to write to /a\nb/DivIrozovo.INI.",
         "Divirozovo: Unable to write to /a b/DivIrozovo.INI.\n"},
        {"Divirozovo", "one\r\ntwo\tthree\x7F", "Divirozovo: one  two three \n"},
        {"Divirozovo", std::string("a\0b", 3), "Divirozovo: a b\n"},
        {"Caf\xE9", "caf\xE9.", "Caf\xE9: caf\xE9.\n"},  // 8-bit text is kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(vcl::core::ErrorLine(c.Caption, c.Text), c.Expected);
    }
}

}  // namespace
