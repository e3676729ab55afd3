// Shell requests on Linux: the desktop's opener is started and not waited
// for; when it reports that it could not open the target, the reader is told
// in a box owned by the main window, as the Windows shell tells them.
#include "vcl/shellapi.h"

#include <FL/Fl.H>

#include <deque>

#include "core/backend.h"
#include "core/message_dialog_request.h"
#include "posix/opener.h"
#include "vcl/forms.h"

namespace {

// Failures waiting for their box: one box at a time, and a failure already
// shown or waiting is not shown twice.
std::deque<vcl::posix::EndedOpener> untold;
bool telling = false;

bool SameFailure(const vcl::posix::EndedOpener& A, const vcl::posix::EndedOpener& B)
{
    return A.Target == B.Target && A.Outcome == B.Outcome && A.Reason == B.Reason;
}

bool MainWindowShown()
{
    const TForm* form = Application->MainForm();
    return form != nullptr && form->Handle() != 0;
}

void TellFailures()
{
    if (telling) return;
    telling = true;
    while (!untold.empty()) {
        const vcl::posix::EndedOpener failure = untold.front();
        // Once the main window has closed, nobody is there to be told.
        if (MainWindowShown()) {
            try {
                vcl::backend::ShowMessageBox(vcl::core::OkDialogRequest(
                    Application->Title(),
                    vcl::core::OpenerFailureText(failure.Outcome, failure.Target, failure.Reason),
                    vcl::backend::DialogIcon::Error));
            } catch (const std::exception&) {
                // No box can be shown (the display went): the request stays untold.
            }
        }
        untold.pop_front();
    }
    telling = false;
}

void OnOpenersEnded(int, void*)
{
    for (auto& ended : vcl::posix::TakeEndedOpeners()) {
        if (ended.Outcome == vcl::core::OpenerOutcome::Opened) continue;
        bool known = false;
        for (const auto& waiting : untold) known = known || SameFailure(waiting, ended);
        if (!known) untold.push_back(std::move(ended));
    }
    TellFailures();
}

}  // namespace

// Returns at once, whatever the opener does; the owner is the main window,
// as X has no application window.
void ShellExecute(THandle /*Owner*/, const char* /*Operation*/, const char* File,
                  const char* /*Parameters*/, const char* /*Directory*/, int /*ShowCmd*/)
{
    static const bool watched = [] {
        Fl::add_fd(vcl::posix::OpenerEndPipe(), FL_READ, OnOpenersEnded);
        return true;
    }();
    (void)watched;
    vcl::posix::StartOpener(File);
}
