// Fonts and colours as the GDI takes them, and text measurement.
#include <cstring>

#include "core/backend.h"
#include "core/message_dialog_layout.h"
#include "win32_backend.h"

namespace vcl::win32 {

OwnedFont CreateFontFor(const TFont& Description)
{
    LOGFONTA logical = {};
    logical.lfHeight = Description.Height;
    logical.lfWeight = Description.Style.Bold ? FW_BOLD : FW_NORMAL;
    logical.lfItalic = Description.Style.Italic;
    logical.lfUnderline = Description.Style.Underline;
    logical.lfCharSet = Description.Charset == TFontCharset::Ansi ? ANSI_CHARSET : DEFAULT_CHARSET;
    logical.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logical.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logical.lfQuality = DEFAULT_QUALITY;
    logical.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    assert(Description.Name.size() < LF_FACESIZE && "font name too long for the GDI");
    std::strncpy(logical.lfFaceName, Description.Name.c_str(), LF_FACESIZE - 1);
    return OwnedFont(CheckResult(CreateFontIndirectA(&logical), "CreateFontIndirectA"));
}

COLORREF ColorRef(TColor Color)
{
    // The top byte marks a system colour; its low byte is the colour's index.
    if (Color & 0xFF000000u) return GetSysColor(static_cast<int>(Color & 0xFFu));
    return static_cast<COLORREF>(Color);
}

SIZE MeasureFont(HFONT Face)
{
    ScreenDC dc;
    Selection selected(dc, Face);
    TEXTMETRICA metrics;
    CheckResult(GetTextMetricsA(dc, &metrics), "GetTextMetricsA");
    // The average over the Latin letters, as dialog layouts take it.
    const int average = vcl::core::AverageCharWidth(TextWidth(dc, vcl::core::DialogUnitSample));
    return {average, metrics.tmHeight};
}

int TextWidth(HDC Dc, const std::string& Text)
{
    SIZE size = {};
    CheckResult(GetTextExtentPoint32A(Dc, Text.c_str(), static_cast<int>(Text.size()), &size),
                "GetTextExtentPoint32A");
    return size.cx;
}

}  // namespace vcl::win32

int vcl::backend::TextHeight(const TFont& Description)
{
    const vcl::win32::OwnedFont font = vcl::win32::CreateFontFor(Description);
    return vcl::win32::MeasureFont(font.get()).cy;
}
