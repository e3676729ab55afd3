// Requests to the desktop shell: open a document or a link with the program
// the desktop associates with it.
#pragma once

#include "vcl/forms.h"

constexpr int SW_SHOWNORMAL = 1;

// Asks the shell to carry out Operation ("open") on File, resolved against the
// current directory. Returns at once; the request's outcome is not reported
// to the caller (the shell itself may tell the user that it failed).
void ShellExecute(THandle Owner, const char* Operation, const char* File, const char* Parameters,
                  const char* Directory, int ShowCmd);
