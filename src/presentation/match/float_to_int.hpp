#pragma once
// Float to int where the float may come from anywhere: a plain conversion of a
// NaN or of a value outside int's range is undefined behaviour.
#include <cmath>
#include <limits>

namespace vd26::presentation {

// Truncates towards zero; NaN reads as 0 and values beyond int clamp.
inline int toIntSaturated(double v)
{
    if (std::isnan(v))
        return 0;
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

} // namespace vd26::presentation
