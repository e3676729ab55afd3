// The window's default position and the off-screen rule.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "PlacementRules.h"

namespace {

struct CentreCase {
    int Screen, Window, Origin;
};

TEST(CentredOrigin, HalvesEachSizeDroppingTheRemainder)
{
    const CentreCase cases[] = {
        {1024, 386, 319},  // the usual first start: 512 - 193
        {768, 190, 289},   // 384 - 95
        {1280, 386, 447}, {1024, 190, 417},
        {1024, 387, 319},  // 512 - 193; halving the difference would give 318
        {1023, 385, 319},  // 511 - 192
        {100, 386, -143},  // a window wider than the screen starts left of it
    };
    for (const auto& c : cases)
        EXPECT_EQ(CentredOrigin(c.Screen, c.Window), c.Origin) << c.Screen << " " << c.Window;
}

// A window at Left, Top of Width by Height.
struct OffScreenCase {
    int Left, Top, Width, Height;
    bool Off;
};

TEST(LiesOffEveryMonitor, OnlyAWindowSharingNoPixelWithAnyMonitor)
{
    const std::vector<TRect> monitors = {{0, 0, 1024, 768}, {1024, 0, 2048, 768}};
    const OffScreenCase cases[] = {
        {319, 289, 386, 190, false},
        {-50, 32, 386, 190, false},    // partly off the left edge: used as it is
        {-385, 0, 386, 190, false},    // one column still on screen
        {-386, 0, 386, 190, true},     // ends just left of the screen
        {2048, 100, 386, 190, true},   // right of the second monitor
        {1900, 100, 386, 190, false},  // on the second monitor, partly off it
        {100, 768, 386, 190, true},    // just below
        {100, -190, 386, 190, true},   // just above
        {5000, 5000, 386, 190, true},  // a removed monitor far away
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiesOffEveryMonitor(c.Left, c.Top, c.Width, c.Height, monitors), c.Off)
            << c.Left << "," << c.Top;
    EXPECT_TRUE(LiesOffEveryMonitor(0, 0, 10, 10, {}));
}

// Stored values may be any int: the far edges must not wrap (the sanitizer
// build, tests/sanitize.sh, stops on signed overflow).
TEST(LiesOffEveryMonitor, ExtremeStoredValues)
{
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    const std::vector<TRect> monitors = {{0, 0, 1024, 768}};
    const OffScreenCase cases[] = {
        {Max, 289, 386, 190, true},  // Left + Width is past INT_MAX
        {319, Max, 386, 190, true},
        {Max, Max, 386, 190, true},
        {Max - 385, 0, 386, 190, true},
        {Min, 289, 386, 190, true},  // ends far left of the screen
        {319, Min, 386, 190, true},
        {Min, Min, 386, 190, true},
        {-385, -Max + 10, 386, Max, false},  // a tall window reaching the screen
        {0, 0, Max, Max, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiesOffEveryMonitor(c.Left, c.Top, c.Width, c.Height, monitors), c.Off)
            << c.Left << "," << c.Top << " " << c.Width << "x" << c.Height;
}

}  // namespace
