// The standard error box: the message dialog with the error icon and OK.
#include "x11/xlib.h"

#include <FL/x.H>

#include "core/backend.h"
#include "core/message_dialog_request.h"
#include "fltk_backend.h"
#include "vcl/sysutils.h"

void vcl::backend::ShowErrorBox(const std::string& Text, const std::string& Caption)
{
    if (vcl::fltk::DisplayLost() || !fl_display)
        throw Exception("there is no display for the error box");
    ShowMessageBox(vcl::core::OkDialogRequest(Caption, Text, DialogIcon::Error));
}
