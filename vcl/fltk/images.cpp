// Pictures: the program's 16-colour bitmap and icon resources, decoded to
// RGBA, and the two dialog icons.
#include "xlib.h"

#include <FL/Fl_RGB_Image.H>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "embedded_resources.h"
#include "fltk_backend.h"

namespace vcl::fltk {
namespace {

const embedded::NamedResource* FindNamed(const std::string& Name)
{
    for (const auto* r = embedded::NamedResources; r->Data; ++r)
        if (Name == r->Name) return r;
    return nullptr;
}

std::uint32_t Read32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Read16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A decoded device-independent bitmap: 4 bits per pixel, uncompressed.
struct Dib {
    int Width = 0, Height = 0;
    std::vector<unsigned char> Rgba;  // top row first
    std::vector<bool> Masked;         // from an icon's AND mask
};

// Header at Info, pixels right after the 16-entry palette. IconHeight is the
// height of an icon's image (its header counts the mask too), or 0.
bool DecodeDib(const unsigned char* Info, std::size_t Size, int IconHeight, Dib& Out)
{
    if (Size < 40 + 64) return false;
    const int width = static_cast<int>(Read32(Info + 4));
    const int height = IconHeight ? IconHeight : static_cast<int>(Read32(Info + 8));
    if (Read16(Info + 14) != 4 || Read32(Info + 16) != 0 || width <= 0 || height <= 0) return false;
    const unsigned char* palette = Info + Read32(Info);
    const unsigned char* pixels = palette + 64;
    const std::size_t stride = ((static_cast<std::size_t>(width) * 4 + 31) / 32) * 4;
    const std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    const std::size_t need = 40 + 64 + stride * height + (IconHeight ? maskStride * height : 0);
    if (Size < need) return false;
    Out.Width = width;
    Out.Height = height;
    Out.Rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    Out.Masked.assign(static_cast<std::size_t>(width) * height, false);
    const unsigned char* mask = pixels + stride * height;
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;  // bitmaps are stored bottom row first
        for (int x = 0; x < width; ++x) {
            const unsigned char byte = pixels[row * stride + x / 2];
            const int index = (x % 2 == 0) ? byte >> 4 : byte & 0x0F;
            unsigned char* out = &Out.Rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = palette[index * 4 + 2];
            out[1] = palette[index * 4 + 1];
            out[2] = palette[index * 4 + 0];
            out[3] = 255;
            if (IconHeight && (mask[row * maskStride + x / 8] >> (7 - x % 8)) & 1) {
                Out.Masked[static_cast<std::size_t>(y) * width + x] = true;
                out[3] = 0;
            }
        }
    }
    return true;
}

Fl_RGB_Image* ToImage(const std::vector<unsigned char>& Rgba, int Width, int Height)
{
    auto* data = new unsigned char[Rgba.size()];
    std::memcpy(data, Rgba.data(), Rgba.size());
    auto* image = new Fl_RGB_Image(data, Width, Height, 4);
    image->alloc_array = 1;
    return image;
}

}  // namespace

Fl_RGB_Image* LoadBitmapResource(const std::string& Name, int Part, int Parts, bool Transparent)
{
    const auto* r = FindNamed(Name);
    if (!r || r->Size < 14 || r->Data[0] != 'B' || r->Data[1] != 'M') return nullptr;
    Dib dib;
    if (!DecodeDib(r->Data + 14, r->Size - 14, 0, dib)) return nullptr;
    const int partWidth = dib.Width / (Parts > 0 ? Parts : 1);
    const unsigned char* key = &dib.Rgba[static_cast<std::size_t>(dib.Height - 1) * dib.Width * 4];
    std::vector<unsigned char> part(static_cast<std::size_t>(partWidth) * dib.Height * 4);
    for (int y = 0; y < dib.Height; ++y)
        for (int x = 0; x < partWidth; ++x) {
            const unsigned char* in =
                &dib.Rgba[(static_cast<std::size_t>(y) * dib.Width + Part * partWidth + x) * 4];
            unsigned char* out = &part[(static_cast<std::size_t>(y) * partWidth + x) * 4];
            std::memcpy(out, in, 4);
            if (Transparent && std::memcmp(in, key, 3) == 0) out[3] = 0;
        }
    return ToImage(part, partWidth, dib.Height);
}

Fl_RGB_Image* LoadIconResource(const std::string& Name)
{
    const auto* r = FindNamed(Name);
    if (!r || r->Size < 22 || Read16(r->Data + 2) != 1 || Read16(r->Data + 4) < 1) return nullptr;
    const unsigned char* entry = r->Data + 6;
    const int height = entry[1] ? entry[1] : 256;
    const std::uint32_t size = Read32(entry + 8), offset = Read32(entry + 12);
    if (offset + size > r->Size) return nullptr;
    Dib dib;
    if (!DecodeDib(r->Data + offset, size, height, dib)) return nullptr;
    return ToImage(dib.Rgba, dib.Width, dib.Height);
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
            const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
            const double coverage =
                std::fmin(1.0, std::fmax(0.0, 15.0 - std::sqrt(dx * dx + dy * dy)));
            bool sign;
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
