// The display going away: the window can no longer be closed, but its last
// known position can still be saved before the program ends.
#include "x11/xlib.h"

#include <FL/x.H>

#include <cstdio>
#include <cstdlib>

#include "fltk_backend.h"
#include "vcl/forms.h"

namespace vcl::fltk {
namespace {

bool displayLost = false;

int OnIOError(Display*)
{
    // Xlib does not let this handler return.
    displayLost = true;
    std::fputs("DivIrozovo: lost the connection to the display\n", stderr);
    if (TForm* form = Application->MainForm()) form->DoDestroy();
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

void SaveOnDisplayLoss() { XSetIOErrorHandler(OnIOError); }

bool DisplayLost() { return displayLost; }

}  // namespace vcl::fltk
