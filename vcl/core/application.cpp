// The application object: form ownership, the message loop and error reporting.
#include <cstdio>
#include <utility>

#include "core/backend.h"
#include "core/error_text.h"
#include "core/path_rules.h"
#include "vcl/forms.h"

namespace {

TApplication TheApplication;
TScreen TheScreen;

// The caption of the class library's own error dialogs; the error box takes
// it when the title cannot be had (the executable's path is unknown).
const char* const UntitledCaption = "Error";

// Where the error goes when the box cannot show it.
void WriteErrorLine(const std::string& Caption, const std::exception& E) noexcept
{
    try {
        const std::string line = vcl::core::ErrorLine(Caption, vcl::core::ErrorBoxText(E.what()));
        std::fwrite(line.data(), 1, line.size(), stderr);
    } catch (...) {
        std::fputs("Error\n", stderr);
    }
    std::fflush(stderr);
}

}  // namespace

TApplication* Application = &TheApplication;
TScreen* Screen = &TheScreen;

void TApplication::Initialize()
{
    // Taken once, while the executable is surely there: it may be rebuilt,
    // upgraded or deleted while the program runs.
    FExeName = vcl::backend::ExecutablePath();
    vcl::backend::OpenDisplay();
}

void TApplication::AdoptForm(std::unique_ptr<TForm> Form)
{
    TForm* form = Form.get();
    // Only the main form is kept: this program creates no other.
    if (!FMainForm) FMainForm = std::move(Form);
    form->Load();
}

void TApplication::Run()
{
    if (!FMainForm) return;
    FMainForm->Show();
    try {
        while (!Terminated) vcl::backend::HandleMessage();
    } catch (...) {
        // The loop itself failed: the window is destroyed all the same, so
        // that its position is saved, before the error ends the program.
        DestroyMainForm();
        throw;
    }
    DestroyMainForm();
}

void TApplication::DestroyMainForm()
{
    // The window is destroyed after the loop: its OnDestroy runs now, and an
    // error there is shown before the program ends.
    FMainForm->DoDestroy();
    FMainForm.reset();
}

void TApplication::Terminate() { Terminated = true; }

std::string TApplication::ExeName() const
{
    return FExeName.empty() ? vcl::backend::ExecutablePath() : FExeName;
}

std::string TApplication::Title() const
{
    return vcl::backend::PathAsText(vcl::core::ApplicationTitle(
        ExeName(), vcl::backend::PathDelimiters(), vcl::backend::LowerCase));
}

THandle TApplication::Handle() const { return vcl::backend::ApplicationHandle(); }

void TApplication::ShowException(const std::exception& E) noexcept
{
    std::string caption = UntitledCaption;
    try {
        const std::string text = vcl::core::ErrorBoxText(E.what());
        try {
            caption = Title();
        } catch (const std::exception&) {
            // The error itself matters more than the caption it is shown under.
        }
        // The backend throws when it cannot show the box.
        vcl::backend::ShowErrorBox(text, caption);
    } catch (...) {
        WriteErrorLine(caption, E);
    }
}
