// Forms on the headless desktop: the bounds are the form's own fields, and
// every change of them is recorded.
#include <vector>

#include "headless.h"
#include "vcl/forms.h"
#include "vcl/sysutils.h"

using vcl::headless::FormBounds;
using vcl::headless::TheDesktop;

// Holds the headless record of every SetBounds call.
struct TForm::Impl {
    std::vector<FormBounds> History;
};

// History starts empty, and the bounds fields stay 0 until SetBounds.
TForm::TForm() : impl(std::make_unique<Impl>()) {}

TForm::~TForm() = default;

int TForm::Left() const { return FLeft; }

int TForm::Top() const { return FTop; }

int TForm::Width() const { return FWidth; }

int TForm::Height() const { return FHeight; }

// Every call is recorded, even a repeat. For example, SetBounds(10, 20, 300, 200) twice leaves two
// equal entries.
void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    impl->History.push_back({ALeft, ATop, AWidth, AHeight});
}

void TForm::Show()
{
    // Showing has no other effect here.
    if (TheDesktop().Fails.Show) throw Exception("the window cannot be shown");
}

void TForm::Close()
{
    // Closing a form that is not the main form does nothing.
    if (this == Application->MainForm()) Application->Terminate();
}

THandle TForm::Handle() const { return 0; }

namespace vcl::headless {

// Native() exposes the Impl so tests can read the history.
const std::vector<FormBounds>& BoundsHistory(const TForm& Form) { return Form.Native().History; }

}  // namespace vcl::headless
