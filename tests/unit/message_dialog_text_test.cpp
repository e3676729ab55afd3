// The message dialog's line wrapping and the text that Ctrl+C copies.
#include "core/message_dialog_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

int CharCount(const std::string& Text) { return static_cast<int>(Text.size()); }

// A proportional font in miniature: 'W' is three units wide, 'i' one, the rest two.
int Proportional(const std::string& Text)
{
    int width = 0;
    for (const char c : Text) width += c == 'W' ? 3 : c == 'i' ? 1 : 2;
    return width;
}

TEST(DialogText, WrapsAsDrawTextDoes)
{
    const struct {
        std::string Text;
        int MaxWidth;
        Lines Expected;
    } cases[] = {
        {"", 10, {""}},
        {"short", 10, {"short"}},
        {"exactly10!", 10, {"exactly10!"}},
        {"a\r\nb\nc", 10, {"a", "b", "c"}},
        {"a\r\n", 10, {"a", ""}},
        {"a\r\n\r\nb", 10, {"a", "", "b"}},
        {"a\rb", 10, {"a\rb"}},       // a lone CR breaks no line
        {"fits   ", 7, {"fits   "}},  // a line that fits keeps its trailing blanks
        {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 6, {"aaa", "bbb", "ccc"}},
        {"aaa bbb ccc", 3, {"aaa", "bbb", "ccc"}},
        {"abcdefghij xy", 5, {"abcdefghij", "xy"}},  // a word too wide stays whole
        {"xy abcdefghij", 5, {"xy", "abcdefghij"}},
        {"xy abcdefghij z", 5, {"xy", "abcdefghij", "z"}},
        {"aa  bb  cc", 6, {"aa  bb", "cc"}},  // the blanks at a break go
        {"  indented word here", 12, {"  indented", "word here"}},
        {"aaa bbb   ", 5, {"aaa", "bbb"}},  // blanks at the end of a wrapped line go
        {"aaa bbb   ", 9, {"aaa bbb"}},
        {"aaa bbb c  ", 4, {"aaa", "bbb", "c  "}},  // ... unless they fit
        {"one two\r\nthree four five", 10, {"one two", "three four", "five"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Text) + " at " + std::to_string(c.MaxWidth));
        EXPECT_EQ(vcl::core::WrapDialogText(c.Text, c.MaxWidth, CharCount), c.Expected);
    }
}

TEST(DialogText, WrapsByMeasuredWidth)
{
    // "Wi Wi Wi": each "Wi" is 4 wide, a blank 2.
    EXPECT_EQ(vcl::core::WrapDialogText("Wi Wi Wi", 10, Proportional), (Lines{"Wi Wi", "Wi"}));
    EXPECT_EQ(vcl::core::WrapDialogText("ii ii ii", 10, Proportional), (Lines{"ii ii ii"}));
    EXPECT_EQ(vcl::core::WrapDialogText("WWWW ii", 10, Proportional), (Lines{"WWWW", "ii"}));
}

// Each drawn line is found where it starts in the text: the place a screen
// reader is told for it.
TEST(DialogText, LineStartsInTheText)
{
    const struct {
        std::string Text;
        int MaxWidth;
        std::vector<int> Expected;
    } cases[] = {
        {"", 10, {0}},
        {"a\r\nb\nc", 10, {0, 3, 5}},
        {"a\r\n", 10, {0, 3}},
        {"a\r\n\r\nb", 10, {0, 3, 5}},
        {"aa  bb  cc", 6, {0, 8}},  // over the blanks dropped at the wrap
        {"  indented word here", 12, {0, 11}},
        {"aaa bbb   \r\nnext", 5, {0, 4, 12}},  // blanks and the line break
        {"one\r\n   two", 10, {0, 5}},          // indentation stays the line's
        {"abcdefghij xy", 5, {0, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Text) + " at " + std::to_string(c.MaxWidth));
        const Lines lines = vcl::core::WrapDialogText(c.Text, c.MaxWidth, CharCount);
        const std::vector<int> starts = vcl::core::DialogLineStarts(c.Text, lines);
        EXPECT_EQ(starts, c.Expected);
        for (std::size_t i = 0; i < lines.size() && i < starts.size(); ++i)
            EXPECT_EQ(
                c.Text.compare(static_cast<std::size_t>(starts[i]), lines[i].size(), lines[i]), 0)
                << lines[i];
    }
}

// On running text every wrapped line fits or is one word alone, and the words
// come out in order.
TEST(DialogText, WrappedLinesFitAndKeepTheWords)
{
    const std::string text =
        "\"Zorpwell\" was written in 2004, and is set in the present. Supercalifragilistic "
        "words stay whole; the rest of this line is wrapped at blanks as the dialog draws it.";
    for (const int width : {1, 8, 20, 33, 60, 200}) {
        SCOPED_TRACE(width);
        const Lines lines = vcl::core::WrapDialogText(text, width, CharCount);
        std::string words;
        for (const std::string& line : lines) {
            EXPECT_TRUE(CharCount(line) <= width || line.find(' ') == std::string::npos) << line;
            EXPECT_FALSE(line.empty());
            EXPECT_NE(line.front(), ' ');
            EXPECT_NE(line.back(), ' ');
            words += (words.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(words, text);
    }
}

TEST(DialogText, ClipboardText)
{
    const std::string rule = "---------------------------\r\n";
    ASSERT_EQ(rule.size(), 29u);
    const struct {
        std::string Caption, Message;
        std::vector<std::string> Buttons;
        std::string Expected;
    } cases[] = {
        {"Information",
         "Two books.",
         {"OK"},
         rule + "Information\r\n" + rule + "Two books.\r\n" + rule + "OK   \r\n" + rule},
        {"Confirm",
         "Line 1\r\nLine 2",
         {"Yes", "No"},
         rule + "Confirm\r\n" + rule + "Line 1\r\nLine 2\r\n" + rule + "Yes   No   \r\n" + rule},
        {"", "", {}, rule + "\r\n" + rule + "\r\n" + rule + "\r\n" + rule},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        EXPECT_EQ(vcl::core::DialogClipboardText(c.Caption, c.Message, c.Buttons), c.Expected);
    }
}

}  // namespace
