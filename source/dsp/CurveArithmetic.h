#pragma once

#include "dsp/ApproxMath.h"
#include "dsp/ClipShape.h"

#include <algorithm>
#include <limits>

namespace vorn
{
// The arithmetic of the curves, shared by the sample-by-sample path and the block loops of steady
// settings: both must give the same bits for the same sample.

// CLASSIC orders run from 3 (softest) to 31 (hardest), always odd so the curve stays symmetric.
inline constexpr int lowestClassicOrder = 3;
inline constexpr int classicOrderSpan = 28;
inline constexpr int classicOrderPairs = classicOrderSpan / 2;

inline double integerPower (double base, int exponent) noexcept
{
    double result = 1.0;
    for (;;)
    {
        if ((exponent & 1) != 0)
            result *= base;
        exponent >>= 1;
        if (exponent == 0)
            return result;
        base *= base;
    }
}

// integerPower with the exponent known when compiling: the same products in the same order,
// unrolled, so that a loop calling it has no inner loop and vectorises.
template <int exponent>
double unrolledPower (double base, double result = 1.0) noexcept
{
    if constexpr ((exponent & 1) != 0)
        result *= base;
    if constexpr ((exponent >> 1) == 0)
        return result;
    else
        return unrolledPower<(exponent >> 1)> (base * base, result);
}

// The blend of two saturating polynomials (order t - t^order) / (order - 1), each rising from 0
// with slope order / (order - 1) and reaching 1 with zero slope at t = 1. The orders are two
// apart, so both powers come from one: t^order2 = t^order1 t^2.
inline double classicPolynomials (const ClipShape& shape, double t, double power1) noexcept
{
    return shape.classicSlope * t - power1 * (shape.classicPowerWeight1 + shape.classicPowerWeight2 * (t * t));
}

// A parabola in decibels: slope 1 where the knee starts, falling linearly with the knee position.
// Computed as the gain it puts on t, 2^(-curvature u^2) at u octaves above the knee start (a gain
// of exactly 1 below it), which is the same curve; branch-free, so that loops over it vectorise.
// It comes in three steps so that a chunk can take each as a pass of its own: one loop holding the
// logarithm, the exponential and the select in turn is a dependency chain too long for the
// processor to overlap enough iterations of, and runs at less than half the speed.

// Octaves above the knee start, 0 below it. Single precision takes every level the knee needs:
// 0 and overflow to infinity still give finite logarithms, far below and far above every knee.
inline float kneeOctaves (const ClipShape& shape, double t) noexcept
{
    return std::max (approx::log2 (static_cast<float> (t)) - shape.kneeStartLog2, 0.0f);
}

// Past the knee's end the output sits at the ceiling: an infinite gain, which kneeApply turns into
// exactly 1 (t is above the knee start there, so never 0). Selecting here, in single precision,
// spares the final step a mask widened from float to double lanes.
inline float kneeGain (const ClipShape& shape, float u) noexcept
{
    const float gain = approx::exp2 (-shape.kneeCurvature * u * u);
    return u >= shape.kneeEndLog2 ? std::numeric_limits<float>::infinity() : gain;
}

inline double kneeApply (double t, float gain) noexcept
{
    return std::min (t * static_cast<double> (gain), 1.0);
}
} // namespace vorn
