// Decoding 16-colour device-independent bitmaps, as BMP and ICO files hold
// them. Every size and offset is checked against the bytes there are.
#include "core/bitmap_decode.h"

#include <cstdint>
#include <cstring>

namespace vcl::core {

namespace {

std::uint32_t Read32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Read16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::size_t FileHeaderSize = 14;  // BMP files only
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::size_t PaletteSize = 16 * 4;
// Larger than any picture the program has; keeps every product in range.
constexpr std::uint32_t MaxSide = 4096;

// The bitmap whose header is at Info. IconHeight is the height of an icon's
// image (its header counts the mask's rows too), or 0 for a plain bitmap.
std::optional<RgbaImage> DecodeDib(const unsigned char* Info, std::size_t Size,
                                   std::uint32_t IconHeight)
{
    if (Size < InfoHeaderSize) return std::nullopt;
    const std::uint32_t headerSize = Read32(Info);
    const std::uint32_t width = Read32(Info + 4);
    const std::uint32_t height = IconHeight ? IconHeight : Read32(Info + 8);
    // Only bottom-up 4-bit bitmaps without compression; a negative (top-down)
    // height reads as a huge number and is refused with the rest.
    if (headerSize < InfoHeaderSize || Read16(Info + 14) != 4 || Read32(Info + 16) != 0 ||
        width == 0 || height == 0 || width > MaxSide || height > MaxSide)
        return std::nullopt;
    const std::size_t stride = ((std::size_t{width} * 4 + 31) / 32) * 4;
    const std::size_t maskStride = ((std::size_t{width} + 31) / 32) * 4;
    const std::size_t pixelsAt = std::size_t{headerSize} + PaletteSize;
    const std::size_t maskAt = pixelsAt + stride * height;
    const std::size_t end = maskAt + (IconHeight ? maskStride * height : 0);
    if (Size < end) return std::nullopt;

    const unsigned char* palette = Info + headerSize;
    const unsigned char* pixels = Info + pixelsAt;
    const unsigned char* mask = Info + maskAt;
    RgbaImage image;
    image.Width = static_cast<int>(width);
    image.Height = static_cast<int>(height);
    image.Pixels.assign(std::size_t{width} * height * 4, 0);
    for (std::size_t row = 0; row < height; ++row) {
        const std::size_t y = height - 1 - row;  // stored bottom row first
        for (std::size_t x = 0; x < width; ++x) {
            const unsigned char byte = pixels[row * stride + x / 2];
            const int index = (x % 2 == 0) ? byte >> 4 : byte & 0x0F;
            unsigned char* out = &image.Pixels[(y * width + x) * 4];
            out[0] = palette[index * 4 + 2];
            out[1] = palette[index * 4 + 1];
            out[2] = palette[index * 4 + 0];
            const bool masked = IconHeight && (mask[row * maskStride + x / 8] >> (7 - x % 8)) & 1;
            out[3] = masked ? 0 : 255;
        }
    }
    return image;
}

}  // namespace

std::optional<RgbaImage> DecodeBmp(const unsigned char* Data, std::size_t Size)
{
    if (Size < FileHeaderSize || Data[0] != 'B' || Data[1] != 'M') return std::nullopt;
    return DecodeDib(Data + FileHeaderSize, Size - FileHeaderSize, 0);
}

std::optional<RgbaImage> DecodeIco(const unsigned char* Data, std::size_t Size)
{
    // The directory: a reserved word, type 1 (icon), the image count, then
    // one 16-byte entry per image.
    constexpr std::size_t DirectorySize = 6, EntrySize = 16;
    if (Size < DirectorySize + EntrySize || Read16(Data + 2) != 1 || Read16(Data + 4) < 1)
        return std::nullopt;
    const unsigned char* entry = Data + DirectorySize;
    const std::uint32_t height = entry[1] ? entry[1] : 256;
    const std::uint32_t size = Read32(entry + 8);
    const std::uint32_t offset = Read32(entry + 12);
    if (offset > Size || size > Size - offset) return std::nullopt;
    return DecodeDib(Data + offset, size, height);
}

RgbaImage FirstGlyph(const RgbaImage& Strip, int Parts, bool Transparent)
{
    RgbaImage glyph;
    glyph.Width = Strip.Width / (Parts > 0 ? Parts : 1);
    glyph.Height = Strip.Height;
    glyph.Pixels.resize(std::size_t(glyph.Width) * glyph.Height * 4);
    if (Strip.Pixels.empty()) return glyph;
    const unsigned char* key = &Strip.Pixels[std::size_t(Strip.Height - 1) * Strip.Width * 4];
    for (std::size_t y = 0; y < std::size_t(glyph.Height); ++y)
        for (std::size_t x = 0; x < std::size_t(glyph.Width); ++x) {
            const unsigned char* in = &Strip.Pixels[(y * Strip.Width + x) * 4];
            unsigned char* out = &glyph.Pixels[(y * glyph.Width + x) * 4];
            std::memcpy(out, in, 4);
            if (Transparent && std::memcmp(in, key, 3) == 0) out[3] = 0;
        }
    return glyph;
}

}  // namespace vcl::core
