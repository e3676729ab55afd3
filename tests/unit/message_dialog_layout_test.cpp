// The message dialog's layout: dialog units from the font, the icon, the
// wrapped text, the button row and its widths, and centring on the screen.
#include "core/message_dialog_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Found by argument-dependent lookup, as TRect itself lives in the global namespace.
static bool operator==(const TRect& A, const TRect& B)
{
    return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

static std::ostream& operator<<(std::ostream& Out, const TRect& R)
{
    return Out << "{" << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom << "}";
}

namespace {

using vcl::core::LayOutMessage;
using vcl::core::MessageMetrics;

// Every character 6 pixels wide.
int Width(const std::string& S) { return 6 * static_cast<int>(S.size()); }

// Average width 6, lines of 13: margins 12 across and 13 down, icon spacing
// 15, line spacing 16, buttons 75 x 23 at least, 6 apart.
const MessageMetrics Metrics{6, 13, 32, 512};

TEST(MessageLayout, AverageCharWidthRoundsAsDialogsDo)
{
    EXPECT_EQ(vcl::core::AverageCharWidth(0), 0);
    EXPECT_EQ(vcl::core::AverageCharWidth(26 * 11), 6);      // (11 + 1) / 2
    EXPECT_EQ(vcl::core::AverageCharWidth(26 * 12 - 1), 6);  // 11 after the first division
    EXPECT_EQ(vcl::core::AverageCharWidth(26 * 12), 6);
    EXPECT_EQ(vcl::core::AverageCharWidth(26 * 13), 7);
    EXPECT_EQ(std::string(vcl::core::DialogUnitSample).size(), 52u);
}

TEST(MessageLayout, IconTextAndOneButton)
{
    const auto layout = LayOutMessage("Hello", {"OK"}, Metrics, Width);
    EXPECT_EQ(layout.Lines, std::vector<std::string>{"Hello"});
    EXPECT_EQ(layout.LineHeight, 13);
    EXPECT_EQ(layout.Icon, (TRect{12, 13, 44, 45}));
    EXPECT_EQ(layout.Text, (TRect{59, 13, 89, 26}));  // right of the icon and its spacing
    // The text's right edge and margin are wider than the button row's.
    EXPECT_EQ(layout.ClientWidth, 101);
    // Below the icon, taller than the line: 13 + 32 + 16, the button, 13.
    EXPECT_EQ(layout.ClientHeight, 97);
    ASSERT_EQ(layout.Buttons.size(), 1u);
    EXPECT_EQ(layout.Buttons[0], (TRect{13, 61, 88, 84}));
}

TEST(MessageLayout, ButtonsAreWiderForLongCaptions)
{
    const auto layout = LayOutMessage("Hello", {"OK", "A much longer caption"}, Metrics, Width);
    ASSERT_EQ(layout.Buttons.size(), 2u);
    // 75, 6 apart, then 21 characters and 8: the row of 215 sets the width.
    EXPECT_EQ(layout.ClientWidth, 12 + 215 + 12);
    EXPECT_EQ(layout.Buttons[0], (TRect{12, 61, 87, 84}));
    EXPECT_EQ(layout.Buttons[1], (TRect{93, 61, 227, 84}));
}

TEST(MessageLayout, WithoutIconTheTextStartsAtTheMargin)
{
    const auto layout = LayOutMessage("one\r\ntwo three", {"OK"}, {6, 13, 0, 512}, Width);
    EXPECT_EQ(layout.Icon, (TRect{}));
    EXPECT_EQ(layout.Lines, (std::vector<std::string>{"one", "two three"}));
    EXPECT_EQ(layout.Text, (TRect{12, 13, 12 + 54, 13 + 26}));
    EXPECT_EQ(layout.ClientWidth, 12 + 75 + 12);  // the button row is wider
    EXPECT_EQ(layout.ClientHeight, 13 + 26 + 16 + 23 + 13);
    EXPECT_EQ(layout.Buttons[0], (TRect{12, 55, 87, 78}));
}

TEST(MessageLayout, LongLinesWrapAtTheMaximumWidth)
{
    // 60 pixels hold ten characters.
    const auto layout = LayOutMessage("aaaa bbbb cccc dddd", {"OK"}, {6, 13, 32, 60}, Width);
    EXPECT_EQ(layout.Lines, (std::vector<std::string>{"aaaa bbbb", "cccc dddd"}));
    EXPECT_EQ(layout.Text.Right - layout.Text.Left, 54);
    EXPECT_EQ(layout.Text.Bottom - layout.Text.Top, 26);
    EXPECT_EQ(layout.ClientHeight, 13 + 32 + 16 + 23 + 13);  // the icon is still taller
}

TEST(MessageLayout, CentredOnTheScreen)
{
    EXPECT_EQ(vcl::core::CentredDialogOrigin(1024, 300), 362);
    EXPECT_EQ(vcl::core::CentredDialogOrigin(1024, 301), 361);  // the odd pixel goes right
    EXPECT_EQ(vcl::core::CentredDialogOrigin(768, 97), 335);
    EXPECT_EQ(vcl::core::CentredDialogOrigin(100, 301), -100);  // larger than the screen
}

}  // namespace
