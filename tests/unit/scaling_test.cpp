// Scaling the 96-dpi layout: MulDiv's rounding and the edge rule for bounds.
#include "core/scaling.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using vcl::core::Bounds;
using vcl::core::MulDiv;

// Each case pins one rounding or error rule, so a change to MulDiv's arithmetic should show up as
// a named failing row rather than a vague mismatch.
TEST(Scaling, MulDiv)
{
    // Expected is -1 both for a zero denominator and for a result outside int, so these rows
    // cannot tell an error apart from a genuine -1 such as 1 * -1 / 2.
    const struct {
        int Number, Numerator, Denominator, Expected;
    } cases[] = {
        {0, 5, 7, 0},
        {1, 1, 2, 1},  // halves round away from zero
        {-1, 1, 2, -1},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {1, -1, 2, -1},
        {1, 1, -2, -1},
        {-1, -1, 2, 1},
        {-1, 1, -2, 1},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {-2, 1, 3, -1},
        {5, 144, 96, 8},  // 7.5
        {-5, 144, 96, -8},
        {13, 120, 96, 16},  // 16.25
        {11, 120, 96, 14},  // 13.75
        {7, 0, 96, 0},
        {7, 3, 0, -1},  // no denominator
        {0, 0, 0, -1},
        {1000000, 1000000, 1000, 1000000000},  // the product needs 64 bits
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, 2, 1, -1},  // too large for the result
        {46341, 46341, 1, -1},
        {INT_MIN, -1, 1, -1},
        {INT_MIN, 1, 2, -1073741824},
        {INT_MIN + 1, 1, 2, -1073741824},  // -1073741823.5
    };
    for (const auto& c : cases) {
        // The trace prints the operands, so a failure inside the loop names the exact row.
        SCOPED_TRACE(testing::Message()
                     << c.Number << " * " << c.Numerator << " / " << c.Denominator);
        EXPECT_EQ(MulDiv(c.Number, c.Numerator, c.Denominator), c.Expected);
    }
}

TEST(Scaling, ScaleBounds)
{
    // Bounds are Left, Top, Width, Height. Expected widths come from scaling both edges: 8 and 193
    // at 144/96 give 12 and 289.5, which rounds to 290, so the width is 278, not 185 * 1.5.
    const struct {
        Bounds In;
        int M, D;
        Bounds Expected;
    } cases[] = {
        {{8, 8, 185, 33}, 96, 96, {8, 8, 185, 33}},
        {{8, 8, 185, 33}, 144, 96, {12, 12, 278, 50}},  // right 193 -> 290, bottom 41 -> 62
        {{3, 5, 7, 9}, 120, 96, {4, 6, 9, 12}},         // 3.75, 6.25, 12.5 - 4, 17.5 - 6
        {{1, 1, 1, 1}, 3, 2, {2, 2, 1, 1}},             // 1.5 -> 2, 3 -> 3
        {{0, 0, 5, 5}, 3, 2, {0, 0, 8, 8}},
        {{-3, -1, 2, 2}, 3, 2, {-5, -2, 3, 4}},  // -4.5 -> -5, -1.5 -> -2, right -1.5 -> -2
        {{10, 20, 30, 40}, 13, 16, {8, 16, 25, 33}},
    };
    for (const auto& c : cases) {
        // In {1,1,1,1} by 3/2, the left edge 1.5 rounds to 2 and the right edge 3 stays 3, leaving
        // a width of 1.
        const Bounds b = vcl::core::ScaleBounds(c.In, c.M, c.D);
        SCOPED_TRACE(testing::Message() << c.In.Left << "," << c.In.Top << " " << c.In.Width << "x"
                                        << c.In.Height << " by " << c.M << "/" << c.D);
        EXPECT_EQ(b.Left, c.Expected.Left);
        EXPECT_EQ(b.Top, c.Expected.Top);
        EXPECT_EQ(b.Width, c.Expected.Width);
        EXPECT_EQ(b.Height, c.Expected.Height);
    }
}

// Controls that touch at 96 dpi still touch once scaled, whatever the factor.
TEST(Scaling, NeighboursKeepTouching)
{
    // Non-standard factors such as 97 and 13 exercise rounding that the common dpi steps might
    // hide.
    for (const int m : {96, 120, 144, 168, 192, 97, 13}) {
        // At 120/96, edge 3 becomes 3.75, rounded to 4. Width 5 puts the right edge at 8, which
        // scales to 10, so the next control must start at 10.
        int edge = 3;
        int scaledEdge = MulDiv(edge, m, 96);
        for (const int width : {5, 7, 11, 1, 185, 33}) {
            const Bounds b = vcl::core::ScaleBounds({edge, 0, width, 10}, m, 96);
            SCOPED_TRACE(testing::Message() << "factor " << m << "/96, left " << edge);
            EXPECT_EQ(b.Left, scaledEdge);
            // Carry the scaled right edge forward; the next control's scaled left must equal it
            // exactly.
            scaledEdge = b.Left + b.Width;
            edge += width;
            EXPECT_EQ(scaledEdge, MulDiv(edge, m, 96));
        }
    }
}

TEST(Scaling, FontHeightToDensity)
{
    // The expected values match MulDiv(Height, Ppi, 96), with the sign kept: -11 at 120 is -13.75,
    // which rounds to -14. A Ppi of 0 gives 0.
    const struct {
        int Height, Ppi, Expected;
    } cases[] = {
        {11, 96, 11},  {-11, 96, -11}, {-11, 120, -14}, {-11, 144, -17},
        {13, 120, 16}, {13, 144, 20},  {8, 72, 6},      {11, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Height << " at " << c.Ppi);
        EXPECT_EQ(vcl::core::ScaleFontHeightToDensity(c.Height, c.Ppi), c.Expected);
    }
}

}  // namespace
