// The units of a label's text that a screen reader moves by.
#include "accessibility/atk/text_segments.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using divirozovo::a11y::DecodeUtf8;
using divirozovo::a11y::Granularity;
using divirozovo::a11y::SegmentAt;

// Offset counts decoded characters, not bytes. Expected is the segment's text, and it is decoded
// before the comparison.
struct SegmentCase {
    const char* Text;
    int Offset;
    Granularity Unit;
    const char* Expected;
};

class Segments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(Segments, HoldTheOffset)
{
    const SegmentCase& c = GetParam();
    const std::u32string text = DecodeUtf8(c.Text);
    const auto segment = SegmentAt(text, c.Offset, c.Unit);
    // This check stops the test before substr, where a negative End−Start would become a huge
    // size_t length.
    ASSERT_LE(segment.Start, segment.End);
    EXPECT_EQ(text.substr(static_cast<std::size_t>(segment.Start),
                          static_cast<std::size_t>(segment.End - segment.Start)),
              DecodeUtf8(c.Expected))
        << c.Text << " at " << c.Offset;
}

// These short aliases keep each case on the list below readable.
constexpr auto Char = Granularity::Char;
constexpr auto Word = Granularity::Word;
constexpr auto Sentence = Granularity::Sentence;
constexpr auto Line = Granularity::Line;
constexpr auto Paragraph = Granularity::Paragraph;

// A word keeps its trailing blanks, so offsets 0 to 4 of "Open it" all give "Open ". An offset at
// or past the end gives an empty segment. A dot inside "v1.2", with no blank after it, does not
// end a sentence. The é takes two bytes but one character, so "ok" starts at character 5.
INSTANTIATE_TEST_SUITE_P(
    Units, Segments,
    ::testing::Values(SegmentCase{"Open it", 1, Char, "p"},
                      SegmentCase{"Open it", 0, Word, "Open "},
                      SegmentCase{"Open it", 3, Word, "Open "},
                      SegmentCase{"Open it", 4, Word, "Open "},
                      SegmentCase{"Open it", 5, Word, "it"}, SegmentCase{"Open it", 7, Word, ""},
                      SegmentCase{"Open it", 99, Char, ""}, SegmentCase{"  lead", 0, Word, "  "},
                      SegmentCase{"One. Two? Three", 2, Sentence, "One. "},
                      SegmentCase{"One. Two? Three", 5, Sentence, "Two? "},
                      SegmentCase{"One. Two? Three", 12, Sentence, "Three"},
                      SegmentCase{"v1.2 and more", 6, Sentence, "v1.2 and more"},
                      SegmentCase{"first\r\nsecond\r\n", 2, Line, "first\r\n"},
                      SegmentCase{"first\r\nsecond\r\n", 7, Line, "second\r\n"},
                      SegmentCase{"first\r\n\r\nthird", 7, Paragraph, "\r\n"},
                      SegmentCase{"caf\xC3\xA9 ok", 3, Char, "\xC3\xA9"},
                      SegmentCase{"caf\xC3\xA9 ok", 5, Word, "ok"}));

TEST(LineAt, TheLinesAsShown)
{
    // "aaa bbb\r\ncc" shown as "aaa", "bbb", "cc": lines at 0, 4 and 9.
    const int starts[] = {0, 4, 9};
    // The arguments are the line starts, their count 3, the text length 11 and the offset. Each
    // line runs from its start to the next start, and the last line ends at 11. The result is made
    // a pair so EXPECT_EQ can compare and print it.
    const auto line = [&](int Offset) {
        const auto segment = divirozovo::a11y::LineAt(starts, 3, 11, Offset);
        return std::make_pair(segment.Start, segment.End);
    };
    EXPECT_EQ(line(0), std::make_pair(0, 4));  // with the blank dropped at the wrap
    EXPECT_EQ(line(3), std::make_pair(0, 4));
    EXPECT_EQ(line(4), std::make_pair(4, 9));  // with the line break
    EXPECT_EQ(line(8), std::make_pair(4, 9));
    EXPECT_EQ(line(10), std::make_pair(9, 11));
    EXPECT_EQ(line(11), std::make_pair(11, 11));  // at the end
    EXPECT_EQ(line(-1), std::make_pair(0, 4));
}

TEST(DecodeUtf8, CountsCharactersNotBytes)
{
    // The ten bytes hold sequences of one, two, three and four bytes, which decode to four
    // characters.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\x96"),
              (std::u32string{U'a', U'\u00E9', U'\u20AC', U'\U0001F4D6'}));
}

}  // namespace
