/*
 * Builds the static transfer curve of one mode at one softness and evaluates it on levels
 * normalised to the ceiling. makeClipShape works out every per-shape constant once, so that
 * shapeOutput, untouchedLevel and quietGain only read them. CLASSIC blends two odd polynomial
 * orders; PRO and HYBRID bend into the ceiling through a decibel knee taken in the log2 domain;
 * HARD, and any knee narrower than hardKneeWidthDb, is a plain clip at 1.
 */
#include "dsp/ClipShape.h"

#include "dsp/CurveArithmetic.h"
#include "dsp/Decibels.h"

#include <algorithm>
#include <cmath>

namespace vorn
{
namespace
{
constexpr double maxKneeWidthDb = 24.0;
constexpr double hardKneeWidthDb = 0.01;

double classicOutput (const ClipShape& shape, double t) noexcept
{
    // At or above the ceiling the polynomials would fold back down, so the output is held at
    // exactly 1.
    return t >= 1.0 ? 1.0 : classicPolynomials (shape, t, integerPower (t, shape.order1));
}

inline double kneeOutput (const ClipShape& shape, double t) noexcept
{
    return kneeApply (t, kneeGain (shape, kneeOctaves (shape, t)));
}
} // namespace

ClipShape makeClipShape (ClipMode mode, double softness) noexcept
{
    const double s = std::clamp (softness, 0.0, 1.0);
    const double hardness = 1.0 - s;
    // Order falls with the square of softness: 31 at softness 0 and 3 at softness 1. At hardness
    // 0.5 the order is 10, so pairIndex is 3, order1 9, order2 11 and blend 0.5.
    const double order = classicOrderSpan * hardness * hardness + lowestClassicOrder;
    const int pairIndex = static_cast<int> (std::floor ((order - lowestClassicOrder) / 2.0));
    // The min keeps order1 at 31 for softness 0, where pairIndex reaches classicOrderPairs.
    const int orderOffset = std::min (2 * pairIndex, classicOrderSpan);

    const auto& info = infoFor (mode);
    ClipShape shape;
    shape.mode = mode;
    shape.family = info.family;
    shape.order1 = orderOffset + lowestClassicOrder;
    shape.order2 = shape.order1 + 2;
    // At the top pair there is no higher order to blend towards, so the blend is 0 and the curve
    // is pure order 31.
    shape.blend = pairIndex < classicOrderPairs ? (order - shape.order1) / 2.0 : 0.0;
    shape.classicSlope = (1.0 - shape.blend) * shape.order1 / (shape.order1 - 1.0)
                         + shape.blend * shape.order2 / (shape.order2 - 1.0);
    shape.classicPowerWeight1 = (1.0 - shape.blend) / (shape.order1 - 1.0);
    shape.classicPowerWeight2 = shape.blend / (shape.order2 - 1.0);
    shape.kneeWidthDb = maxKneeWidthDb * s;
    // At softness 1, PRO's knee is 24 dB wide and starts 12 dB below the ceiling.
    shape.kneeStartDb = -info.kneeStartFraction * shape.kneeWidthDb;
    shape.kneeEnd = info.kneeEnd;
    shape.kneeStartRatio = decibelsToGain (shape.kneeStartDb);
    // Below about 0.0004 softness the knee is narrower than 0.01 dB and is treated as the plain
    // clip, so the log2 fields are left at their defaults.
    shape.hard = shape.kneeWidthDb < hardKneeWidthDb;
    if (! shape.hard)
    {
        shape.kneeStartLog2 = static_cast<float> (shape.kneeStartDb / decibelsPerDoubling);
        shape.kneeEndLog2 = static_cast<float> (shape.kneeEnd * shape.kneeWidthDb / decibelsPerDoubling);
        shape.kneeCurvature = static_cast<float> (decibelsPerDoubling / (2.0 * shape.kneeWidthDb));
    }
    return shape;
}

double shapeOutput (const ClipShape& shape, double t) noexcept
{
    if (shape.family == CurveFamily::saturator)
        return classicOutput (shape, t);
    if (hasSoftKnee (shape))
        return kneeOutput (shape, t);
    return std::min (t, 1.0);
}

double untouchedLevel (const ClipShape& shape) noexcept
{
    if (shape.family == CurveFamily::saturator)
        return 0.0;
    // A saturator touches every level, so nothing passes untouched; the plain clip leaves
    // everything below the ceiling as is.
    return hasSoftKnee (shape) ? shape.kneeStartRatio : 1.0;
}

double quietGain (const ClipShape& shape) noexcept
{
    return shape.family == CurveFamily::saturator ? shape.classicSlope : 1.0;
}
} // namespace vorn
