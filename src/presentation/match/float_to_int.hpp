#pragma once
// Float to int where the float may come from anywhere: a plain conversion of a
// NaN or of a value outside int's range is undefined behaviour.
#include <cmath>
#include <limits>

namespace vd26::presentation {

// Truncates towards zero; NaN reads as 0 and values beyond [lo, hi] clamp
// (lo <= 0 <= hi).
inline int toIntSaturated(double v, int lo = std::numeric_limits<int>::min(),
                          int hi = std::numeric_limits<int>::max())
{
    if (std::isnan(v))
        return 0;
    if (v <= static_cast<double>(lo))
        return lo;
    if (v >= static_cast<double>(hi))
        return hi;
    return static_cast<int>(v);
}

// Whole world units (or angle units) from a snapshot's floats, clamped far
// beyond any pitch, so that sums and products of a few of them stay inside
// int.
constexpr int kUnitsLimit = 1 << 24;
inline int toUnits(double v)
{
    return toIntSaturated(v, -kUnitsLimit, kUnitsLimit);
}

} // namespace vd26::presentation
