// The program's 16-colour pictures, decoded from their file bytes to RGBA:
// BMP files (the button glyph) and ICO files (the application icon).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace vcl::core {

// Pixels as red, green, blue, alpha bytes, the top row first.
struct RgbaImage {
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Pixels;
};

// A BMP file of 4 bits per pixel, uncompressed, its pixels right after its
// 16-colour palette; every pixel opaque. nullopt for any other bytes.
std::optional<RgbaImage> DecodeBmp(const unsigned char* Data, std::size_t Size);

// The first image of an ICO file, of the same kind as DecodeBmp takes; the
// pixels its mask marks are transparent. nullopt for any other bytes.
std::optional<RgbaImage> DecodeIco(const unsigned char* Data, std::size_t Size);

// The first of Parts images laid side by side in Strip (a glyph's normal look
// before its disabled one). With Transparent, every pixel of the colour of
// the strip's bottom-left pixel is transparent.
RgbaImage FirstGlyph(const RgbaImage& Strip, int Parts, bool Transparent);

}  // namespace vcl::core
