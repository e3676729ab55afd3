// The headless desktop: the screen the test describes, and dialogs and shell
// requests without a display. Each call the test marks as failing throws.
#include <string>

#include "core/backend.h"
#include "core/scaling.h"
#include "headless.h"
#include "vcl/forms.h"
#include "vcl/shellapi.h"
#include "vcl/sysutils.h"

namespace vcl::headless {

Desktop& TheDesktop()
{
    static Desktop desktop;
    return desktop;
}

}  // namespace vcl::headless

using vcl::headless::TheDesktop;

namespace vcl::backend {

void OpenDisplay() {}

// No user: the first wait for a message is the main form being closed.
void HandleMessage()
{
    if (TheDesktop().Fails.HandleMessage) throw Exception("the message queue failed");
    if (TForm* form = Application->MainForm()) form->Close();
    Application->Terminate();
}

std::string ExecutablePath()
{
    if (TheDesktop().Fails.ExecutablePath) throw Exception("Cannot find the program's own path");
    return TheDesktop().ExecutablePath;
}

std::string PathAsText(const std::string& Path) { return Path; }

const char* PathDelimiters() { return "/"; }

THandle ApplicationHandle() { return 0; }

void ShowErrorBox(const std::string& Text, const std::string& Caption)
{
    if (TheDesktop().Fails.ShowErrorBox) throw Exception("the error box cannot be shown");
    TheDesktop().ErrorBoxes.push_back({Caption, Text});
}

int ShowMessageBox(const MessageBoxRequest& Request)
{
    TheDesktop().MessageBoxes.push_back({Request.Caption, Request.Text});
    return Request.DefaultButton;
}

// A face whose line is 13 pixels high for 11-pixel characters, as the
// design's window font is at 96 dots per inch.
int TextHeight(const TFont& Font)
{
    if (TheDesktop().Fails.TextHeight) throw Exception("no font");
    return vcl::core::MulDiv(Font.PixelSize(), 13, 11);
}

}  // namespace vcl::backend

int TScreen::Width() const { return TheDesktop().ScreenWidth; }

int TScreen::Height() const { return TheDesktop().ScreenHeight; }

int TScreen::PixelsPerInch() const
{
    if (TheDesktop().Fails.PixelsPerInch) throw Exception("no screen density");
    return TheDesktop().PixelsPerInch;
}

int TScreen::MonitorCount() const { return static_cast<int>(TheDesktop().Monitors.size()); }

TRect TScreen::MonitorBounds(int Index) const
{
    return TheDesktop().Monitors.at(static_cast<std::size_t>(Index));
}

void ShellExecute(THandle /*Owner*/, const char* /*Operation*/, const char* File,
                  const char* /*Parameters*/, const char* /*Directory*/, int /*ShowCmd*/)
{
    TheDesktop().ShellRequests.emplace_back(File);
}
