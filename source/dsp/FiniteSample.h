#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn
{
// A sample, or 0 when it is infinite or NaN: how the audio path treats non-finite input. Written
// without std::isfinite, which the vectoriser does not take; NaN fails the comparison too.
inline double finiteOrZero (double x) noexcept
{
    return std::abs (x) <= std::numeric_limits<double>::max() ? x : 0.0;
}

// +120 dBFS: far above any real level, and far below where the curves' arithmetic and the
// filters' state would overflow.
inline constexpr double largestInputSample = 1.0e6;

// A sample as the audio path takes it from the host: 0 when infinite or NaN, and no further from
// 0 than largestInputSample, so that every finite input gives finite output.
inline double boundedSample (double x) noexcept
{
    return std::clamp (finiteOrZero (x), -largestInputSample, largestInputSample);
}
} // namespace vorn
