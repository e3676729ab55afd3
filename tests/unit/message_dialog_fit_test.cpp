// The message dialog on screens of every size and density: the design where
// it fits, a wider wrap where that is enough, the text scrolling where not;
// the title bar and the buttons always within the work area.
#include "core/message_dialog_fit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vcl::core::FitMessage;
using vcl::core::MessageLayout;
using vcl::core::MessageScreen;

std::string Resource(const std::string& Name)
{
    std::ifstream in(std::string(DIVIROZOVO_RESOURCES) + "/" + Name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string InfoText() { return Resource("SeriesText.txt") + Resource("ReadingTipsText.txt"); }

enum class Fit { Design, Wider, Scrolls };

struct Case {
    const char* Name;
    int ScreenWidth, ScreenHeight, Dpi;
    TRect WorkArea;  // empty: the whole screen
    std::string Text;
    Fit Expected;
};

std::ostream& operator<<(std::ostream& Out, const Case& C) { return Out << C.Name; }

// A font of the density: every character 6 pixels wide at 96 dpi, lines of
// 15; a frame of 4 pixels with a title bar of 24; the system's icon and
// scroll bar scaled alike.
int Scaled(int Pixels, int Dpi) { return Pixels * Dpi / 96; }

class MessageFit : public testing::TestWithParam<Case> {
protected:
    MessageFit()
    {
        const Case& c = GetParam();
        dpi = c.Dpi;
        metrics = {Scaled(6, dpi), Scaled(15, dpi), Scaled(32, dpi), c.ScreenWidth / 2};
        screen.Width = c.ScreenWidth;
        screen.Height = c.ScreenHeight;
        screen.WorkArea =
            c.WorkArea.Right ? c.WorkArea : TRect{0, 0, c.ScreenWidth, c.ScreenHeight};
        screen.Frame = {Scaled(4, dpi), Scaled(4, dpi), Scaled(24, dpi), Scaled(4, dpi)};
        screen.ScrollBarWidth = Scaled(16, dpi);
    }
    int Width(const std::string& S) const { return Scaled(6, dpi) * static_cast<int>(S.size()); }
    std::function<int(const std::string&)> Measure() const
    {
        return [this](const std::string& S) { return Width(S); };
    }

    int dpi = 96;
    vcl::core::MessageMetrics metrics;
    MessageScreen screen;
};

bool Within(const TRect& Inner, const TRect& Outer)
{
    return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
           Inner.Bottom <= Outer.Bottom;
}

bool Same(const TRect& A, const TRect& B)
{
    return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

TEST_P(MessageFit, FitsTheWorkAreaWithItsButtonsAndTitleBar)
{
    const Case& c = GetParam();
    const std::vector<std::string> ok{"OK"};
    const MessageLayout design = vcl::core::LayOutMessage(c.Text, ok, metrics, Measure());
    const MessageLayout fitted = FitMessage(c.Text, ok, metrics, screen, Measure());
    const auto& frame = screen.Frame;
    const int outerWidth = fitted.ClientWidth + frame.Left + frame.Right;
    const int outerHeight = fitted.ClientHeight + frame.Top + frame.Bottom;
    const TRect outer = vcl::core::PlaceMessage(screen, outerWidth, outerHeight);

    // The whole frame, title bar and all, on the work area; the button and
    // the text's area inside the client area.
    EXPECT_TRUE(Within(outer, screen.WorkArea));
    const TRect client{0, 0, fitted.ClientWidth, fitted.ClientHeight};
    ASSERT_EQ(fitted.Buttons.size(), 1u);
    EXPECT_TRUE(Within(fitted.Buttons[0], client));
    EXPECT_TRUE(Within(fitted.Text, client));
    EXPECT_LE(fitted.Text.Bottom, fitted.Buttons[0].Top);

    const bool scrolls = fitted.Text.Bottom - fitted.Text.Top < fitted.TextHeight ||
                         fitted.Text.Right - fitted.Text.Left < fitted.TextWidth;
    const Fit got = fitted.Lines == design.Lines && !scrolls ? Fit::Design
                    : scrolls                                ? Fit::Scrolls
                                                             : Fit::Wider;
    EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.Expected));
    if (got == Fit::Design) {
        // Not a pixel moved: the design's layout, centred on the screen.
        EXPECT_EQ(fitted.ClientWidth, design.ClientWidth);
        EXPECT_EQ(fitted.ClientHeight, design.ClientHeight);
        EXPECT_TRUE(Same(fitted.Text, design.Text));
        EXPECT_TRUE(Same(fitted.Buttons[0], design.Buttons[0]));
        EXPECT_EQ(outer.Left, vcl::core::CentredDialogOrigin(c.ScreenWidth, outerWidth));
        EXPECT_EQ(outer.Top, vcl::core::CentredDialogOrigin(c.ScreenHeight, outerHeight));
    }
    if (got == Fit::Wider) {
        // Fewer lines, all of them shown.
        EXPECT_LT(fitted.Lines.size(), design.Lines.size());
        EXPECT_EQ(fitted.Text.Bottom - fitted.Text.Top, fitted.TextHeight);
    }
    if (got == Fit::Scrolls) {
        // Whole lines shown, at least one; every line, as wrapped, in the
        // text that scrolls.
        const int shown = fitted.Text.Bottom - fitted.Text.Top;
        const bool across = fitted.TextWidth > fitted.Text.Right - fitted.Text.Left;
        if (!across) {
            EXPECT_EQ(shown % fitted.LineHeight, 0);
        }
        EXPECT_GE(shown, fitted.LineHeight);
        for (const std::string& line : fitted.Lines)
            EXPECT_TRUE(across ||
                        Width(line) + screen.ScrollBarWidth <= fitted.Text.Right - fitted.Text.Left)
                << line;
    }
}

const std::string Error = "Unable to write to /home/reader/Books/DivIrozovo.INI.";

INSTANTIATE_TEST_SUITE_P(
    Screens, MessageFit,
    testing::Values(
        Case{"Info96On1024x768", 1024, 768, 96, {}, InfoText(), Fit::Design},
        Case{"Info120On1366x768", 1366, 768, 120, {}, InfoText(), Fit::Design},
        Case{"Info144On1366x768", 1366, 768, 144, {}, InfoText(), Fit::Scrolls},
        Case{"Info144On1024x768", 1024, 768, 144, {}, InfoText(), Fit::Scrolls},
        Case{"Info192On1024x768", 1024, 768, 192, {}, InfoText(), Fit::Scrolls},
        Case{"Info192On3840x2160", 3840, 2160, 192, {}, InfoText(), Fit::Design},
        Case{"Info96On800x600BelowAPanel", 800, 600, 96, {0, 28, 800, 600}, InfoText(), Fit::Wider},
        Case{"Info96On1024x768BelowAPanel",
             1024,
             768,
             96,
             {0, 28, 1024, 768},
             InfoText(),
             Fit::Design},
        Case{"Error192On1024x768", 1024, 768, 192, {}, Error, Fit::Design},
        Case{"Error96On640x480", 640, 480, 96, {}, Error, Fit::Design},
        Case{"AWordWiderThanTheScreen", 1024, 768, 96, {}, std::string(300, 'x'), Fit::Scrolls}),
    [](const testing::TestParamInfo<Case>& Info) { return Info.param.Name; });

TEST(MessagePlace, CentredUnlessOutOfTheWorkArea)
{
    MessageScreen screen;
    screen.Width = 1024;
    screen.Height = 768;
    screen.WorkArea = {0, 40, 1024, 768};
    // Centred and within: as designed.
    const TRect centred = vcl::core::PlaceMessage(screen, 300, 200);
    EXPECT_TRUE(Same(centred, TRect{362, 284, 662, 484}));
    // Centred, its top would be under the panel: moved down just below it.
    const TRect tall = vcl::core::PlaceMessage(screen, 300, 720);
    EXPECT_TRUE(Same(tall, TRect{362, 40, 662, 760}));
    // Larger than the work area: its top-left corner on it.
    const TRect huge = vcl::core::PlaceMessage(screen, 1100, 800);
    EXPECT_EQ(huge.Left, 0);
    EXPECT_EQ(huge.Top, 40);
}

}  // namespace
