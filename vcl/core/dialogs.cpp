// The message dialog: captions and buttons by type, the clipboard form.
#include "vcl/dialogs.h"

#include "core/backend.h"
#include "core/dialog_text.h"

namespace {

// The caption and icon that a message type gives the dialog.
struct DialogType {
    const char* Caption;
    vcl::backend::DialogIcon Icon;
};

DialogType TypeOf(TMsgDlgType Type)
{
    using vcl::backend::DialogIcon;
    // mtCustom, and any value not listed, falls through to an empty caption.
    switch (Type) {
        case mtWarning:
            return {"Warning", DialogIcon::Warning};
        case mtError:
            return {"Error", DialogIcon::Error};
        case mtInformation:
            return {"Information", DialogIcon::Information};
        case mtConfirmation:
            return {"Confirm", DialogIcon::Confirmation};
        case mtCustom:
            break;
    }
    return {"", DialogIcon::NoIcon};
}

}  // namespace

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int /*HelpCtx*/)
{
    struct Choice {
        TMsgDlgBtn Button;
        const char* Caption;
        int Result;
    };
    // This order fixes the buttons from left to right: Yes, No, OK, Cancel, whatever order the set
    // was built in.
    static const Choice Choices[] = {
        {mbYes, "&Yes", 6}, {mbNo, "&No", 7}, {mbOK, "OK", mrOk}, {mbCancel, "Cancel", 2}};

    vcl::backend::MessageBoxRequest request;
    const DialogType type = TypeOf(DlgType);
    request.Caption = type.Caption;
    request.Icon = type.Icon;
    request.Text = Msg;
    std::vector<int> results;
    for (const Choice& choice : Choices) {
        if (!(Buttons & choice.Button)) continue;
        request.Buttons.emplace_back(choice.Caption);
        results.push_back(choice.Result);
    }
    // An empty button set still gets one OK button, which returns mrOk.
    if (request.Buttons.empty()) {
        request.Buttons.emplace_back("OK");
        results.push_back(mrOk);
    }
    // With one button, as here, it is both the default and the cancel button.
    request.DefaultButton = 0;
    // Escape presses the last button: Yes, No and Cancel give index 2 (Cancel), while Yes and No
    // alone give No.
    request.CancelButton = static_cast<int>(request.Buttons.size()) - 1;

    // '&' marks an accelerator letter; it is stripped for the clipboard copy, so "&Yes" is copied
    // as "Yes".
    std::vector<std::string> plainCaptions;
    for (const std::string& caption : request.Buttons) {
        std::string plain;
        for (char c : caption)
            if (c != '&') plain += c;
        plainCaptions.push_back(plain);
    }
    request.ClipboardText = vcl::core::DialogClipboardText(request.Caption, Msg, plainCaptions);
    // The backend's button index maps back through results to the value returned; results.at
    // throws std::out_of_range for an index outside the buttons.
    return results.at(static_cast<std::size_t>(vcl::backend::ShowMessageBox(request)));
}
