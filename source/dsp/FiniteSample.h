#pragma once

#include <cmath>
#include <limits>

// A sample, or 0 when it is infinite or NaN: how the audio path treats non-finite input. Written
// without std::isfinite, which the vectoriser does not take; NaN fails the comparison too.
inline double finiteOrZero (double x) noexcept
{
    return std::abs (x) <= std::numeric_limits<double>::max() ? x : 0.0;
}
