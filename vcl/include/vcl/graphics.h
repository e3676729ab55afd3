// Colours and fonts, as the forms describe them.
#pragma once

#include <cstdint>
#include <string>

// 0x00BBGGRR, as the Windows desktop stores colours.
using TColor = std::uint32_t;

constexpr TColor RGBColor(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clCream = RGBColor(255, 251, 240);
// The desktop's window text colour; the backends resolve it to the system colour.
constexpr TColor clWindowText = 0xFF000008u;

// A rectangle in pixels; Right and Bottom lie just outside it.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

enum class TFontCharset { Default, Ansi };

struct TFontStyles {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;  // negative: character height in pixels, without internal leading
    TColor Color = clWindowText;
    TFontCharset Charset = TFontCharset::Default;
    TFontStyles Style;

    // Size in pixels of the characters, whatever the sign convention of Height.
    int PixelSize() const { return Height < 0 ? -Height : Height; }
};
