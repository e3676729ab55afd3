// The units of text a screen reader moves by, as the desktop's toolkits cut
// them: each unit begins where the next one's start is not.
#include "text_segments.h"

#include <algorithm>

namespace divirozovo::a11y {
namespace {

// Only these four ASCII characters separate words and sentences.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

bool EndsSentence(char32_t c) { return c == U'.' || c == U'!' || c == U'?'; }

// Whether a unit starts at Index (never asked for 0, which always is one).
bool StartsUnit(const std::u32string& t, std::size_t i, Granularity unit)
{
    switch (unit) {
        case Granularity::Char:
            return true;
        case Granularity::Word:
            // A word starts at a non-space after a space, so trailing spaces belong to the word
            // before: in "hi there", offset 1 gives "hi ".
            return !IsSpace(t[i]) && IsSpace(t[i - 1]);
        case Granularity::Sentence: {
            // "Go. Now" starts a sentence at 4, while "3.5" starts none because no space follows
            // the period.
            if (IsSpace(t[i]) || !IsSpace(t[i - 1])) return false;
            std::size_t j = i - 1;
            while (j > 0 && IsSpace(t[j])) --j;
            return EndsSentence(t[j]);
        }
        case Granularity::Line:
        case Granularity::Paragraph:
            // Starting after the line feed keeps each line's line feed inside that line.
            return t[i - 1] == U'\n';
    }
    return false;
}

}  // namespace

std::u32string DecodeUtf8(const std::string& Text)
{
    std::u32string result;
    for (std::size_t i = 0; i < Text.size();) {
        const auto lead = static_cast<unsigned char>(Text[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // Each lead byte keeps 5, 4 or 3 bits: C3 A9 gives (0x03<<6)|0x29 = 0xE9.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        // A sequence cut short at the end of the text is combined from the bytes it has.
        for (int k = 1; k <= extra && i + k < Text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(Text[i + k]) & 0x3F);
        result.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return result;
}

Segment SegmentAt(const std::u32string& Text, int Offset, Granularity Unit)
{
    const int length = static_cast<int>(Text.size());
    if (Offset >= length) return {length, length};
    // A negative offset counts as 0.
    const auto at = static_cast<std::size_t>(std::max(0, Offset));
    std::size_t start = at;
    while (start > 0 && !StartsUnit(Text, start, Unit)) --start;
    // The end is always past the offset, so the segment is never empty inside the text.
    std::size_t end = at + 1;
    while (end < Text.size() && !StartsUnit(Text, end, Unit)) ++end;
    return {static_cast<int>(start), static_cast<int>(end)};
}

Segment LineAt(const int* Starts, int Count, int Length, int Offset)
{
    if (Offset >= Length) return {Length, Length};
    int line = 0;
    while (line + 1 < Count && Starts[line + 1] <= Offset) ++line;
    const int end = line + 1 < Count ? Starts[line + 1] : Length;
    return {std::min(Starts[line], Length), std::min(end, Length)};
}

}  // namespace divirozovo::a11y
