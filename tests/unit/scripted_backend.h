// A backend without a desktop whose calls fail on request, for testing what
// the portable layer does with errors. Each call records what it was asked.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace scripted {

struct Script {
    bool ErrorBoxFails = false;
    bool ExecutablePathFails = false;
    bool PixelsPerInchFails = false;
    bool TextHeightFails = false;
    bool ShowFails = false;
    // Without it the message loop runs for ever: a test runs a loop only to
    // see it fail.
    bool HandleMessageFails = false;

    // (text, caption) of every error box shown.
    std::vector<std::pair<std::string, std::string>> ErrorBoxes;
};

// The script the backend follows; tests reset it.
Script& Current();

}  // namespace scripted
