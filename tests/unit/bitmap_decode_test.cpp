// Decoding the program's 16-colour BMP and ICO files: the pixels, their order
// and transparency, on small built pictures and on the program's own glyph
// and icon; and refusal, without reading past the end, of damaged files.
#include "core/bitmap_decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vcl::core::DecodeBmp;
using vcl::core::DecodeIco;
using vcl::core::RgbaImage;
using Bytes = std::vector<unsigned char>;

// Reads a whole file from the folder the DIVIROZOVO_RESOURCES macro names. It throws when the file
// can't be opened, so a missing file fails the test instead of reaching the decoder as an empty
// buffer.
Bytes ReadResource(const std::string& Name)
{
    std::ifstream in(std::string(DIVIROZOVO_RESOURCES) + "/" + Name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + Name);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Stores V little-endian, as BMP and ICO numbers are kept. at() throws when a damage would land
// past the buffer's end.
void Put16(Bytes& B, std::size_t At, std::uint16_t V)
{
    B.at(At) = static_cast<unsigned char>(V);
    B.at(At + 1) = static_cast<unsigned char>(V >> 8);
}

void Put32(Bytes& B, std::size_t At, std::uint32_t V)
{
    for (int i = 0; i < 4; ++i) B.at(At + i) = static_cast<unsigned char>(V >> (8 * i));
}

// Grows the buffer by four bytes and fills them little-endian, so 40 becomes 28 00 00 00.
void Append32(Bytes& B, std::uint32_t V)
{
    B.resize(B.size() + 4);
    Put32(B, B.size() - 4, V);
}

// Palette entry i is (red 16*i, green 100+i, blue 200-i); stored blue first.
unsigned char Red(int I) { return static_cast<unsigned char>(16 * I); }
unsigned char Green(int I) { return static_cast<unsigned char>(100 + I); }
unsigned char Blue(int I) { return static_cast<unsigned char>(200 - I); }

// A 4-bit bitmap's header, palette, pixels (Rows[y][x], top row first) and,
// for an icon, its mask (Masked[y][x]).
Bytes Dib(const std::vector<std::vector<int>>& Rows, const std::vector<std::vector<int>>& Masked)
{
    const int height = static_cast<int>(Rows.size());
    const int width = static_cast<int>(Rows[0].size());
    // An empty mask builds a plain BMP DIB, and any mask builds an icon DIB.
    const bool icon = !Masked.empty();
    Bytes b;
    Append32(b, 40);
    Append32(b, static_cast<std::uint32_t>(width));
    // An icon DIB's height counts the AND mask that follows the colour pixels, so 2 rows are
    // stored as 4.
    Append32(b, static_cast<std::uint32_t>(icon ? 2 * height : height));
    b.insert(b.end(), {1, 0, 4, 0});  // planes, bits per pixel
    // The six remaining 32-bit fields of the 40-byte header are zero: no compression, then the
    // image size, resolutions and colour counts left unset.
    for (int i = 0; i < 6; ++i) Append32(b, 0);
    // There are 16 entries of four bytes, blue first, 64 bytes in all, so the pixels start 40 + 64
    // bytes into the DIB.
    for (int i = 0; i < 16; ++i) b.insert(b.end(), {Blue(i), Green(i), Red(i), 0});
    // Each row is padded to whole four-byte words. Width 3 needs 12 bits, and (12 + 31) / 32 * 4
    // gives 4 bytes.
    const std::size_t stride = ((width * 4 + 31) / 32) * 4;
    // Rows are stored bottom row first, so the last element of Rows is written first.
    for (int row = height - 1; row >= 0; --row) {
        Bytes line(stride, 0);
        // Two pixels share a byte, the even x in the high nibble: pixels 1 and 2 give 0x12.
        for (int x = 0; x < width; ++x)
            line[x / 2] |= static_cast<unsigned char>(Rows[row][x] << (x % 2 ? 0 : 4));
        b.insert(b.end(), line.begin(), line.end());
    }
    if (icon) {
        // The mask has one bit per pixel and is padded the same way, so a 2-pixel row still takes
        // 4 bytes.
        const std::size_t maskStride = ((width + 31) / 32) * 4;
        for (int row = height - 1; row >= 0; --row) {
            Bytes line(maskStride, 0);
            // A set bit, with the leftmost pixel in a byte's highest bit, marks that pixel
            // transparent.
            for (int x = 0; x < width; ++x)
                if (Masked[row][x]) line[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
            b.insert(b.end(), line.begin(), line.end());
        }
    }
    return b;
}

Bytes Bmp(const std::vector<std::vector<int>>& Rows)
{
    // A BMP is the same DIB, without a mask, behind a 14-byte file header.
    const Bytes dib = Dib(Rows, {});
    Bytes b{'B', 'M'};
    // The file size field counts the 14 header bytes plus the DIB.
    Append32(b, static_cast<std::uint32_t>(14 + dib.size()));
    Append32(b, 0);
    // This is where the pixels begin from the start of the file: file header, DIB header and
    // 64-byte palette, 118 bytes.
    Append32(b, 14 + 40 + 64);
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

Bytes Ico(const std::vector<std::vector<int>>& Rows, const std::vector<std::vector<int>>& Masked)
{
    const Bytes dib = Dib(Rows, Masked);
    // The icon directory header holds reserved 0, type 1 for an icon, and one image.
    Bytes b{0, 0, 1, 0, 1, 0};
    // The single directory entry holds width, height, 16 colours, a reserved byte, 1 plane and 4
    // bits per pixel.
    b.insert(b.end(), {static_cast<unsigned char>(Rows[0].size()),
                       static_cast<unsigned char>(Rows.size()), 16, 0, 1, 0, 4, 0});
    Append32(b, static_cast<std::uint32_t>(dib.size()));
    // The image starts right after the 6-byte directory header and its 16-byte entry, at 22.
    Append32(b, 22);
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

// Pixels holds four bytes per pixel, rows top first. In a 3-wide image, pixel 1,1 starts at (1 * 3
// + 1) * 4 = 16.
std::vector<unsigned char> Pixel(const RgbaImage& Image, int X, int Y)
{
    const auto at = Image.Pixels.begin() + (static_cast<std::size_t>(Y) * Image.Width + X) * 4;
    return {at, at + 4};
}

// This is the RGBA the decoder must give for palette entry Index, its stored blue-first order
// turned red first.
std::vector<unsigned char> Colour(int Index, unsigned char Alpha)
{
    return {Red(Index), Green(Index), Blue(Index), Alpha};
}

TEST(BitmapDecode, BmpPixelsTopRowFirstInPaletteColours)
{
    // Three pixels wide: each row is padded to four bytes.
    const Bytes file = Bmp({{1, 2, 3}, {15, 0, 9}});
    const auto image = DecodeBmp(file.data(), file.size());
    // ASSERT stops here, before Pixel reads through an empty result.
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width, 3);
    EXPECT_EQ(image->Height, 2);
    ASSERT_EQ(image->Pixels.size(), 3u * 2 * 4);
    // Listed top row first, as given to Bmp, so the test shows the decoder undoing the bottom-up
    // storage.
    const int expected[2][3] = {{1, 2, 3}, {15, 0, 9}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            EXPECT_EQ(Pixel(*image, x, y), Colour(expected[y][x], 255));
        }
}

TEST(BitmapDecode, IcoMaskMakesPixelsTransparent)
{
    // Mask bits at 0,0 and 1,1 must give alpha 0 there while keeping the palette colour.
    const Bytes file = Ico({{4, 5}, {6, 7}}, {{1, 0}, {0, 1}});
    const auto image = DecodeIco(file.data(), file.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width, 2);
    EXPECT_EQ(image->Height, 2);  // the header's height counts the mask too
    EXPECT_EQ(Pixel(*image, 0, 0), Colour(4, 0));
    EXPECT_EQ(Pixel(*image, 1, 0), Colour(5, 255));
    EXPECT_EQ(Pixel(*image, 0, 1), Colour(6, 255));
    EXPECT_EQ(Pixel(*image, 1, 1), Colour(7, 0));
}

TEST(BitmapDecode, FirstGlyphIsTheLeftPartWithTheCornerColourTransparent)
{
    // Two 2-pixel glyphs side by side; colour 3 sits in the bottom-left corner.
    const Bytes file = Bmp({{3, 1, 2, 2}, {3, 3, 1, 1}});
    const auto strip = DecodeBmp(file.data(), file.size());
    ASSERT_TRUE(strip);
    // The 4-wide strip gives a 2-wide glyph taken from its left part. With true, every pixel in
    // the bottom-left pixel's colour, here colour 3, gets alpha 0.
    const RgbaImage glyph = vcl::core::FirstGlyph(*strip, 2, true);
    EXPECT_EQ(glyph.Width, 2);
    EXPECT_EQ(glyph.Height, 2);
    EXPECT_EQ(Pixel(glyph, 0, 0), Colour(3, 0));
    EXPECT_EQ(Pixel(glyph, 1, 0), Colour(1, 255));
    EXPECT_EQ(Pixel(glyph, 0, 1), Colour(3, 0));
    EXPECT_EQ(Pixel(glyph, 1, 1), Colour(3, 0));
    // With false, no colour is made transparent, so colour 3 stays at alpha 255.
    const RgbaImage opaque = vcl::core::FirstGlyph(*strip, 2, false);
    EXPECT_EQ(Pixel(opaque, 0, 0), Colour(3, 255));
}

TEST(BitmapDecode, TheInfoGlyph)
{
    const Bytes file = ReadResource("InfoGlyph.bmp");
    const auto strip = DecodeBmp(file.data(), file.size());
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->Width, 32);
    EXPECT_EQ(strip->Height, 16);
    const RgbaImage glyph = vcl::core::FirstGlyph(*strip, 2, true);
    EXPECT_EQ(glyph.Width, 16);
    EXPECT_EQ(glyph.Height, 16);
    // Row 15 is the bottom row, so 0,15 is the corner that chooses the transparent colour.
    EXPECT_EQ(Pixel(glyph, 0, 15)[3], 0);  // the corner is the transparent colour
    int opaque = 0, clear = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const auto pixel = Pixel(glyph, x, y);
            const auto source = Pixel(*strip, x, y);
            // Only alpha may differ: the glyph starts at the strip's left edge, so its RGB must
            // match the strip at the same x, y.
            EXPECT_TRUE(std::equal(pixel.begin(), pixel.begin() + 3, source.begin()));
            (pixel[3] == 255 ? opaque : clear) += 1;
        }
    // Both counts being above zero shows the transparent colour neither went unused nor covered
    // the whole glyph.
    EXPECT_GT(opaque, 0);
    EXPECT_GT(clear, 0);
}

TEST(BitmapDecode, TheApplicationIcon)
{
    const Bytes file = ReadResource("DivIrozovo.ico");
    const auto icon = DecodeIco(file.data(), file.size());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Width, 32);
    EXPECT_EQ(icon->Height, 32);
    int opaque = 0;
    // Alpha is every fourth byte, starting at index 3, and a one-bit mask allows only 0 or 255.
    for (std::size_t i = 3; i < icon->Pixels.size(); i += 4) {
        EXPECT_TRUE(icon->Pixels[i] == 0 || icon->Pixels[i] == 255);
        opaque += icon->Pixels[i] == 255;
    }
    EXPECT_GT(opaque, 0);
}

// Damaged copies of the real files; each must be refused. The decoder reads
// from a buffer of exactly the damaged size, so the sanitizers catch a read
// past its end.
struct Damage {
    const char* Name;
    void (*Apply)(Bytes&);
};

// Offsets count from the 14-byte file header into the DIB header: +4 width, +8 height, +14 bit
// count, +16 compression. 14 + 40 + 20 cuts the palette after five entries, and -16 is a negative,
// top-down height.
const Damage BmpDamages[] = {
    {"empty", [](Bytes& b) { b.clear(); }},
    {"magic only", [](Bytes& b) { b.resize(2); }},
    {"not BM", [](Bytes& b) { b[1] = 'A'; }},
    {"header cut", [](Bytes& b) { b.resize(14 + 30); }},
    {"palette cut", [](Bytes& b) { b.resize(14 + 40 + 20); }},
    {"last pixel row cut", [](Bytes& b) { b.pop_back(); }},
    {"8 bits per pixel", [](Bytes& b) { Put16(b, 14 + 14, 8); }},
    {"compressed", [](Bytes& b) { Put32(b, 14 + 16, 2); }},
    {"no width", [](Bytes& b) { Put32(b, 14 + 4, 0); }},
    {"no height", [](Bytes& b) { Put32(b, 14 + 8, 0); }},
    {"top-down", [](Bytes& b) { Put32(b, 14 + 8, static_cast<std::uint32_t>(-16)); }},
    {"huge width", [](Bytes& b) { Put32(b, 14 + 4, 0x7FFFFFFF); }},
    {"header too small", [](Bytes& b) { Put32(b, 14, 12); }},
    {"header past the end", [](Bytes& b) { Put32(b, 14, 0xFFFFFFF0u); }},
    {"header larger than 40", [](Bytes& b) { Put32(b, 14, 40 + 64); }},
};

// The entry's image size sits at 6 + 8 and its offset at 6 + 12. Cutting to 21 bytes stops one
// byte short of the 22 that header and entry need. 40 + 64 + 512 covers header, palette and 32 x
// 32 four-bit pixels, leaving no room for the mask.
const Damage IcoDamages[] = {
    {"empty", [](Bytes& b) { b.clear(); }},
    {"directory cut", [](Bytes& b) { b.resize(21); }},
    {"a cursor", [](Bytes& b) { Put16(b, 2, 2); }},
    {"no images", [](Bytes& b) { Put16(b, 4, 0); }},
    {"image past the end",
     [](Bytes& b) { Put32(b, 6 + 12, static_cast<std::uint32_t>(b.size())); }},
    {"size wraps", [](Bytes& b) { Put32(b, 6 + 8, 0xFFFFFFFFu); }},
    {"offset wraps", [](Bytes& b) { Put32(b, 6 + 12, 0xFFFFFFF0u); }},
    {"mask cut", [](Bytes& b) { b.resize(b.size() - 1); }},
    {"image size too small", [](Bytes& b) { Put32(b, 6 + 8, 40 + 64 + 512); }},
    {"8 bits per pixel", [](Bytes& b) { Put16(b, 22 + 14, 8); }},
};

TEST(BitmapDecode, DamagedBmpIsRefused)
{
    for (const Damage& d : BmpDamages) {
        SCOPED_TRACE(d.Name);
        // Each damage starts from a fresh copy of the real file, so no damage adds to an earlier
        // one.
        Bytes file = ReadResource("InfoGlyph.bmp");
        d.Apply(file);
        std::vector<unsigned char> exact(file.begin(), file.end());
        exact.shrink_to_fit();
        // A refusal is an empty result, tested through its conversion to bool.
        EXPECT_FALSE(DecodeBmp(exact.data(), exact.size()));
    }
}

TEST(BitmapDecode, DamagedIcoIsRefused)
{
    for (const Damage& d : IcoDamages) {
        SCOPED_TRACE(d.Name);
        Bytes file = ReadResource("DivIrozovo.ico");
        d.Apply(file);
        std::vector<unsigned char> exact(file.begin(), file.end());
        exact.shrink_to_fit();
        EXPECT_FALSE(DecodeIco(exact.data(), exact.size()));
    }
}

}  // namespace
