// The modal message dialog.
#pragma once

#include <string>

// The kinds of message this program shows: its caption and icon.
enum TMsgDlgType { mtError, mtInformation };

enum TMsgDlgBtn { mbOK = 4 };
using TMsgDlgButtons = unsigned;

constexpr int mrOk = 1;

// Shows Msg in a modal dialog centred on the screen and returns the result of
// the button that dismissed it. The dialog offers the OK button alone.
int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);
