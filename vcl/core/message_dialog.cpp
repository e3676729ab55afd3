// The message dialog: caption and icon by type, one OK button, the clipboard form.
#include "vcl/dialogs.h"

#include "core/backend.h"
#include "core/message_dialog_request.h"
#include "core/message_dialog_text.h"

namespace vcl::core {

vcl::backend::MessageBoxRequest OkDialogRequest(const std::string& Caption, const std::string& Text,
                                                vcl::backend::DialogIcon Icon)
{
    vcl::backend::MessageBoxRequest request;
    request.Caption = Caption;
    request.Text = Text;
    request.Icon = Icon;
    // The one button is both the default and the cancel button.
    request.Buttons = {"OK"};
    request.ClipboardText = DialogClipboardText(Caption, Text, request.Buttons);
    return request;
}

}  // namespace vcl::core

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons /*Buttons*/,
               int /*HelpCtx*/)
{
    using vcl::backend::DialogIcon;
    const bool error = DlgType == mtError;
    vcl::backend::ShowMessageBox(vcl::core::OkDialogRequest(
        error ? "Error" : "Information", Msg, error ? DialogIcon::Error : DialogIcon::Information));
    return mrOk;
}
