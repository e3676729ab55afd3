// The texts of a failed shell request on Linux.
#include "core/opener_failure.h"

namespace vcl::core {

// Statuses other than 0, 2, 3 and 4, the 1 among them, all give Failed, and so do negative and
// out-of-range values.
OpenerOutcome OutcomeOfExitCode(int Status)
{
    switch (Status) {
        case 0:
            return OpenerOutcome::Opened;
        case 2:
            return OpenerOutcome::FileNotFound;
        case 3:
            return OpenerOutcome::NoProgram;
        case 4:
            return OpenerOutcome::ActionFailed;
        default:
            return OpenerOutcome::Failed;
    }
}

// Each text except Opened's names Target in single quotes, and only NotStarted uses Reason, in
// parentheses. For example, FileNotFound with "readme.txt" gives "Cannot find 'readme.txt'. Make
// sure it is in the folder the program was started from."
std::string OpenerFailureText(OpenerOutcome Outcome, const std::string& Target,
                              const std::string& Reason)
{
    // Named in single quotes, as the Windows shell names what it cannot open.
    const std::string named = "'" + Target + "'";
    switch (Outcome) {
        case OpenerOutcome::Opened:
            return "";
        case OpenerOutcome::FileNotFound:
            return "Cannot find " + named +
                   ". Make sure it is in the folder the program was started from.";
        case OpenerOutcome::NoProgram:
            return "There is no program to open " + named +
                   ". Install one, or choose one in the desktop's settings.";
        case OpenerOutcome::ActionFailed:
            return "The program chosen to open " + named + " could not open it.";
        case OpenerOutcome::Failed:
            return "Cannot open " + named + ".";
        case OpenerOutcome::NotInstalled:
            return "Cannot open " + named + ": the desktop's opener, xdg-open, is not installed.";
        case OpenerOutcome::NotStarted:
            return "Cannot open " + named + ": the desktop's opener, xdg-open, could not start (" +
                   Reason + ").";
    }
    // The switch names all seven enumerators, so this return is reached only by a value cast from
    // outside them, which gets the empty text as Opened does.
    return "";
}

}  // namespace vcl::core
