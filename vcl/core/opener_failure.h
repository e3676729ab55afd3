// What a reader is told when the desktop's opener could not open a file or a
// link: the box the shell shows on Windows, in the Linux backend's words.
#pragma once

#include <string>

namespace vcl::core {

enum class OpenerOutcome {
    Opened,        // exit status 0, or ended by a signal: nothing to tell
    FileNotFound,  // xdg-open's 2
    NoProgram,     // xdg-open's 3: nothing on the desktop opens that kind of target
    ActionFailed,  // xdg-open's 4: the program it started reported a failure
    Failed,        // any other status: xdg-open's own error
    NotInstalled,  // no opener on PATH
    NotStarted,    // the opener was there but could not be started
};

// The outcome of an opener that exited with Status (its exit code, 0 to 255).
OpenerOutcome OutcomeOfExitCode(int Status);

// The box's text for a failed request to open Target, named as it was
// given (a bare file name, a mailto: address); Reason is the system's word
// for a start that failed (NotStarted). Empty for Opened.
std::string OpenerFailureText(OpenerOutcome Outcome, const std::string& Target,
                              const std::string& Reason);

}  // namespace vcl::core
