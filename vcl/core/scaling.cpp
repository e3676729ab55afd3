// Scaling a layout designed at 96 dots per inch.
#include "core/scaling.h"

#include <cstdint>
#include <limits>

namespace vcl::core {

int MulDiv(int Number, int Numerator, int Denominator)
{
    if (Denominator == 0) return -1;
    // Work on magnitudes so that rounding goes away from zero on both sides;
    // 2^31 * 2^31 still fits 64 bits.
    const std::int64_t product = static_cast<std::int64_t>(Number) * Numerator;
    const bool negative = (product < 0) != (Denominator < 0);
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = Denominator < 0 ? -static_cast<std::int64_t>(Denominator)
                                                 : static_cast<std::int64_t>(Denominator);
    const std::int64_t quotient = (magnitude + divisor / 2) / divisor;
    const std::int64_t result = negative ? -quotient : quotient;
    // Windows answers -1 when the result does not fit.
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(result);
}

Bounds ScaleBounds(Bounds B, int M, int D)
{
    const int left = MulDiv(B.Left, M, D);
    const int top = MulDiv(B.Top, M, D);
    return {left, top, MulDiv(B.Left + B.Width, M, D) - left, MulDiv(B.Top + B.Height, M, D) - top};
}

int ScaleFontHeightToDensity(int Height, int PixelsPerInch)
{
    return MulDiv(Height, PixelsPerInch, 96);
}

}  // namespace vcl::core
