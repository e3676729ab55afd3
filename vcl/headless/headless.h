// The headless desktop: what a test sets up before the program runs on it,
// and what it reads back afterwards.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/bounds.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"

namespace vcl::headless {

// A form's outer frame as the program set it.
using FormBounds = vcl::core::Bounds;

struct ShownBox {
    std::string Caption;
    std::string Text;
    bool operator==(const ShownBox& Other) const
    {
        return Caption == Other.Caption && Text == Other.Text;
    }
};

// How a failing check names a box.
inline std::ostream& operator<<(std::ostream& Out, const ShownBox& Box)
{
    return Out << '"' << Box.Caption << "\": \"" << Box.Text << '"';
}

// Calls that throw Exception when the test says so, for the error path: as a
// real desktop's calls do when there is no display, no font, no screen.
struct Failures {
    bool ShowErrorBox = false;
    bool ExecutablePath = false;
    bool PixelsPerInch = false;
    bool TextHeight = false;
    bool Show = false;  // of a form
    bool HandleMessage = false;
};

struct Desktop {
    // Set up by the test.
    std::string ExecutablePath = "/opt/DivIrozovo/DivIrozovo";
    int ScreenWidth = 1024;
    int ScreenHeight = 768;
    int PixelsPerInch = 96;
    std::vector<TRect> Monitors{{0, 0, 1024, 768}};  // the primary one first
    Failures Fails;

    // Recorded: every error box, every message dialog (answered with its
    // default button), every file or link handed to the shell.
    std::vector<ShownBox> ErrorBoxes;
    std::vector<ShownBox> MessageBoxes;
    std::vector<std::string> ShellRequests;
};

// The one desktop; a test resets it with TheDesktop() = {}.
Desktop& TheDesktop();

// Every bounds Form was given, in order, from its constructor on.
const std::vector<FormBounds>& BoundsHistory(const TForm& Form);

}  // namespace vcl::headless
