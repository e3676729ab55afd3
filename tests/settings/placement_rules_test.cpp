// The window's default position and the off-screen rule.
#include <gtest/gtest.h>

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

struct OffScreenCase {
    TRect Window;
    bool Off;
};

TEST(LiesOffEveryMonitor, OnlyAWindowSharingNoPixelWithAnyMonitor)
{
    const std::vector<TRect> monitors = {{0, 0, 1024, 768}, {1024, 0, 2048, 768}};
    const OffScreenCase cases[] = {
        {{319, 289, 705, 479}, false},
        {{-50, 32, 336, 222}, false},      // partly off the left edge: used as it is
        {{-385, 0, 1, 190}, false},        // one column still on screen
        {{-386, 0, 0, 190}, true},         // ends just left of the screen
        {{2048, 100, 2434, 290}, true},    // right of the second monitor
        {{1900, 100, 2286, 290}, false},   // on the second monitor, partly off it
        {{100, 768, 486, 958}, true},      // just below
        {{100, -190, 486, 0}, true},       // just above
        {{5000, 5000, 5386, 5190}, true},  // a removed monitor far away
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiesOffEveryMonitor(c.Window, monitors), c.Off)
            << c.Window.Left << "," << c.Window.Top;
    EXPECT_TRUE(LiesOffEveryMonitor({0, 0, 10, 10}, {}));
}

}  // namespace
