// The scripted backend: every function a real backend provides, each failing
// when the script says so.
#include "scripted_backend.h"

#include "core/backend.h"
#include "vcl/forms.h"

namespace scripted {

// A function-local static, so every backend function in the process reads and writes one shared
// Script, created on the first call and kept until exit.
Script& Current()
{
    static Script script;
    return script;
}

}  // namespace scripted

using scripted::Current;

namespace vcl::backend {

void OpenDisplay() {}

void HandleMessage()
{
    // When the flag is clear this returns at once, so a message loop built on it never stops by
    // itself.
    if (Current().HandleMessageFails) throw Exception("the message queue failed");
}

std::string ExecutablePath()
{
    if (Current().ExecutablePathFails) throw Exception("Cannot find the program's own path");
    return "/opt/launcher/DivIrozovo";
}

const char* PathDelimiters() { return "/"; }

THandle ApplicationHandle() { return 0; }

void ShowErrorBox(const std::string& Text, const std::string& Caption)
{
    if (Current().ErrorBoxFails) throw Exception("the error box cannot be shown");
    // The box is recorded only after the failure check, so a failing box leaves ErrorBoxes
    // unchanged.
    Current().ErrorBoxes.emplace_back(Text, Caption);
}

// Returns the request's default button without showing anything, as if the user had accepted the
// default.
int ShowMessageBox(const MessageBoxRequest& Request) { return Request.DefaultButton; }

int TextHeight(const TFont&)
{
    if (Current().TextHeightFails) throw Exception("no font");
    return 13;
}

}  // namespace vcl::backend

struct TForm::Impl {};

// Impl is complete at this point, which lets the unique_ptr be built here and destroyed by the
// destructor defaulted on the next line.
TForm::TForm() : impl(std::make_unique<Impl>()) {}
TForm::~TForm() = default;
int TForm::Left() const { return FLeft; }
int TForm::Top() const { return FTop; }
int TForm::Width() const { return FWidth; }
int TForm::Height() const { return FHeight; }
// Stores the four values unchecked; Left, Top, Width and Height return exactly what was last
// stored here.
void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
}
void TForm::Show()
{
    if (Current().ShowFails) throw Exception("the window cannot be shown");
}
void TForm::Close() {}
THandle TForm::Handle() const { return 0; }

// A fixed 1024×768 screen with one monitor; MonitorBounds ignores its index and returns the whole
// screen.
int TScreen::Width() const { return 1024; }
int TScreen::Height() const { return 768; }
int TScreen::PixelsPerInch() const
{
    if (Current().PixelsPerInchFails) throw Exception("no screen density");
    return 96;
}
int TScreen::MonitorCount() const { return 1; }
TRect TScreen::MonitorBounds(int) const { return {0, 0, 1024, 768}; }
