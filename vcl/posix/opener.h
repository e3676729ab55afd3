// The desktop's opener, xdg-open: started without a shell and never waited
// for; how each run ended is read later, from a pipe the message loop watches.
#pragma once

#include <string>
#include <vector>

#include "core/opener_failure.h"

namespace vcl::posix {

// Starts the opener on Target and returns at once. Its end, or its failure to
// start, becomes readable on OpenerEndPipe().
void StartOpener(const std::string& Target);

// The read end of the pipe on which ended openers are reported (non-blocking).
int OpenerEndPipe();

struct EndedOpener {
    std::string Target;
    vcl::core::OpenerOutcome Outcome;
    std::string Reason;  // the system's word, when the start failed
};
// The openers whose end has been reported since the last call, in order.
std::vector<EndedOpener> TakeEndedOpeners();

}  // namespace vcl::posix
