// The application object: form ownership, the message loop and error reporting.
#include <utility>

#include "core/backend.h"
#include "core/error_text.h"
#include "core/path_rules.h"
#include "vcl/forms.h"

namespace {
TApplication TheApplication;
TScreen TheScreen;
}  // namespace

TApplication* Application = &TheApplication;
TScreen* Screen = &TheScreen;

void TApplication::Initialize() { vcl::backend::OpenDisplay(); }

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
    while (!Terminated) vcl::backend::HandleMessage();
    // The window is destroyed after the loop: its OnDestroy runs now, and an
    // error there is shown before the program ends.
    FMainForm->DoDestroy();
    FMainForm.reset();
}

void TApplication::Terminate() { Terminated = true; }

std::string TApplication::ExeName() const { return vcl::backend::ExecutablePath(); }

std::string TApplication::Title() const
{
    return vcl::core::ApplicationTitle(ExeName(), vcl::backend::PathDelimiters());
}

THandle TApplication::Handle() const { return vcl::backend::ApplicationHandle(); }

void TApplication::ShowException(const std::exception& E)
{
    vcl::backend::ShowErrorBox(vcl::core::ErrorBoxText(E.what()), Title());
}
