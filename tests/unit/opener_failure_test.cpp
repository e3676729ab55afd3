// What the reader is told when the desktop's opener fails, for each way it
// fails; nothing when it opened the target.
#include "core/opener_failure.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vcl::core::OpenerOutcome;

// Exit code 0 means the target opened, while 2, 3 and 4 each map to their own failure; every other
// code tried here (1, 5, 127 and 255) maps to the plain Failed outcome.
TEST(OpenerFailure, ExitCodes)
{
    const struct {
        int Code;
        OpenerOutcome Expected;
    } cases[] = {
        {0, OpenerOutcome::Opened},       {1, OpenerOutcome::Failed},
        {2, OpenerOutcome::FileNotFound}, {3, OpenerOutcome::NoProgram},
        {4, OpenerOutcome::ActionFailed}, {5, OpenerOutcome::Failed},
        {127, OpenerOutcome::Failed},     {255, OpenerOutcome::Failed},
    };
    for (const auto& c : cases) {
        // Tags any failing expectation with the exit code under test, so the row that failed can
        // be found in the table.
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(vcl::core::OutcomeOfExitCode(c.Code), c.Expected);
    }
}

// Each text quotes the target exactly as passed, inside single quotes, with its blanks or scheme
// kept. Opened yields an empty text, and only NotStarted adds the Reason, in parentheses.
TEST(OpenerFailure, TextsNameTheTargetAsGiven)
{
    const struct {
        OpenerOutcome Outcome;
        // Reason is empty in every row except NotStarted, the only outcome whose text includes it.
        std::string Target, Reason, Expected;
    } cases[] = {
        {OpenerOutcome::Opened, "ZorpwellPindle.pdf", "", ""},
        {OpenerOutcome::FileNotFound, "ZorpwellPindle.pdf", "",
         "Cannot find 'ZorpwellPindle.pdf'. Make sure it is in the folder the program was "
         "started from."},
        {OpenerOutcome::NoProgram, "mailto:a@b.example", "",
         "There is no program to open 'mailto:a@b.example'. Install one, or choose one in the "
         "desktop's settings."},
        {OpenerOutcome::ActionFailed, "FumbletonPindle.pdf", "",
         "The program chosen to open 'FumbletonPindle.pdf' could not open it."},
        {OpenerOutcome::Failed, "a b.pdf", "", "Cannot open 'a b.pdf'."},
        {OpenerOutcome::NotInstalled, "mailto:a@b.example", "",
         "Cannot open 'mailto:a@b.example': the desktop's opener, xdg-open, is not installed."},
        {OpenerOutcome::NotStarted, "ZorpwellPindle.pdf", "Permission denied",
         "Cannot open 'ZorpwellPindle.pdf': the desktop's opener, xdg-open, could not start "
         "(Permission denied)."},
    };
    for (const auto& c : cases) {
        // The expected text tells the rows apart, since two rows share the same target.
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(vcl::core::OpenerFailureText(c.Outcome, c.Target, c.Reason), c.Expected);
    }
}

}  // namespace
