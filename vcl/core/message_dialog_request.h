// The request for a message dialog with one OK button, as MessageDlg and the
// backends' error boxes show it.
#pragma once

#include <string>

#include "core/backend.h"

namespace vcl::core {

// Caption, Icon and Text, one OK button that Enter and Escape press, and the
// clipboard text that Ctrl+C copies.
vcl::backend::MessageBoxRequest OkDialogRequest(const std::string& Caption, const std::string& Text,
                                                vcl::backend::DialogIcon Icon);

}  // namespace vcl::core
