// The full-stop rule of the standard error box.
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

}  // namespace
