// What every form does the same way on each desktop: moving one edge, density
// scaling, and its create and destroy hooks.
#include "core/backend.h"
#include "core/scaling.h"
#include "vcl/forms.h"

namespace {

// The layout is designed at 96 dots per inch, where the window font's text is
// 13 pixels high.
constexpr int DesignDensity = 96;
constexpr int DesignTextHeight = 13;

void ScaleBy(TForm& Form, int M, int D)
{
    using vcl::core::MulDiv;
    for (const auto& control : Form.GetControls()) {
        const vcl::core::Bounds b = vcl::core::ScaleBounds(
            {control->Left, control->Top, control->Width, control->Height}, M, D);
        control->Left = b.Left;
        control->Top = b.Top;
        control->Width = b.Width;
        control->Height = b.Height;
        if (!control->ParentFont) control->Font.Height = MulDiv(control->Font.Height, M, D);
    }
}

}  // namespace

void TForm::SetLeft(int Value) { SetBounds(Value, Top(), Width(), Height()); }

void TForm::SetTop(int Value) { SetBounds(Left(), Value, Width(), Height()); }

void TForm::Load()
{
    const int ppi = Screen->PixelsPerInch();
    if (ppi != DesignDensity) Font.Height = vcl::core::ScaleFontHeightToDensity(Font.Height, ppi);
    const int textHeight = vcl::backend::TextHeight(Font);
    // The outer size stays: on a denser screen the controls outgrow it.
    if (textHeight != DesignTextHeight) ScaleBy(*this, textHeight, DesignTextHeight);
    Application->Guard([this] {
        if (OnCreate) OnCreate(this);
    });
}

void TForm::DoDestroy()
{
    if (Destroying) return;
    Destroying = true;
    Application->Guard([this] {
        if (OnDestroy) OnDestroy(this);
    });
}
