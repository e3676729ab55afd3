// Pictures: the program's bitmap and icon resources as FLTK images (decoded
// by the core), and the two dialog icons.
#include "x11/xlib.h"

#include <FL/Fl_RGB_Image.H>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "core/bitmap_decode.h"
#include "embedded_resources.h"
#include "fltk_backend.h"

namespace vcl::fltk {
namespace {

// Copies the RGBA bytes into a new buffer wrapped as a 4-channel image; Rgba must hold
// Width*Height*4 bytes, and the caller owns the returned image.
Fl_RGB_Image* ToImage(const std::vector<unsigned char>& Rgba, int Width, int Height)
{
    auto* data = new unsigned char[Rgba.size()];
    std::memcpy(data, Rgba.data(), Rgba.size());
    auto* image = new Fl_RGB_Image(data, Width, Height, 4);
    // Makes the image delete[] its buffer when it is destroyed, so the copy is not leaked.
    image->alloc_array = 1;
    return image;
}

}  // namespace

// Returns nullptr when the named resource is missing or fails to decode; otherwise the image holds
// the glyph core::FirstGlyph takes from the decoded strip.
Fl_RGB_Image* LoadBitmapResource(const std::string& Name, int Parts, bool Transparent)
{
    const auto* r = embedded::FindNamedResource(Name);
    if (!r) return nullptr;
    const std::optional<core::RgbaImage> strip = core::DecodeBmp(r->Data, r->Size);
    if (!strip) return nullptr;
    const core::RgbaImage glyph = core::FirstGlyph(*strip, Parts, Transparent);
    return ToImage(glyph.Pixels, glyph.Width, glyph.Height);
}

Fl_RGB_Image* LoadIconResource(const std::string& Name)
{
    const auto* r = embedded::FindNamedResource(Name);
    if (!r) return nullptr;
    const std::optional<core::RgbaImage> icon = core::DecodeIco(r->Data, r->Size);
    if (!icon) return nullptr;
    return ToImage(icon->Pixels, icon->Width, icon->Height);
}

Fl_RGB_Image* DialogIconImage(bool Error)
{
    // A disc with a white sign: blue with an "i" for information, red with
    // a cross for errors, smoothed at the edges.
    constexpr int size = 32;
    std::vector<unsigned char> rgba(size * size * 4, 0);
    const unsigned char disc[3] = {static_cast<unsigned char>(Error ? 200 : 30),
                                   static_cast<unsigned char>(Error ? 30 : 90),
                                   static_cast<unsigned char>(Error ? 30 : 200)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres measured from the disc's centre: pixel (0, 0) gives dx = dy = -15.5.
            const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
            // Fifteen minus the distance, clamped to 0..1, smooths the rim: a pixel 14.5 from the
            // centre gets 0.5, so alpha 127.
            const double coverage =
                std::fmin(1.0, std::fmax(0.0, 15.0 - std::sqrt(dx * dx + dy * dy)));
            bool sign;
            // The cross is two diagonal bands 2.5 wide either side, cut to |dx|, |dy| < 8; the "i"
            // is a stem from dy -3 to 10 and a dot centred at dy -8.
            if (Error)
                sign = (std::fabs(dx - dy) < 2.5 || std::fabs(dx + dy) < 2.5) &&
                       std::fabs(dx) < 8 && std::fabs(dy) < 8;
            else
                sign = (std::fabs(dx) < 2.5 && dy > -3 && dy < 10) ||
                       (dx * dx + (dy + 8) * (dy + 8) < 7.5);
            unsigned char* out = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int c = 0; c < 3; ++c) out[c] = sign ? 255 : disc[c];
            out[3] = static_cast<unsigned char>(coverage * 255);
        }
    return ToImage(rgba, size, size);
}

}  // namespace vcl::fltk
