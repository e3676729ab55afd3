// Where a screen reader's units of text (characters, words, sentences, lines)
// begin and end in a control's text; plain rules, tested without a desktop.
#pragma once

#include <string>

namespace divirozovo::a11y {

enum class Granularity { Char, Word, Sentence, Line, Paragraph };

// A piece of text by character offsets; End is one past its last character.
struct Segment {
    int Start = 0;
    int End = 0;
};

// The characters of UTF-8 text (which must be valid).
std::u32string DecodeUtf8(const std::string& Text);

// The unit of Text that holds the character at Offset. A word or sentence runs
// to the start of the next one, a line to just past its line feed; at or past
// the end, an empty segment at the end.
Segment SegmentAt(const std::u32string& Text, int Offset, Granularity Unit);

// The line that holds the character at Offset, for a text of Length
// characters whose Count lines start at Starts (ascending, the first at 0):
// from its start to the next line's, the last to the end; at or past the
// end, an empty segment at the end.
Segment LineAt(const int* Starts, int Count, int Length, int Offset);

}  // namespace divirozovo::a11y
