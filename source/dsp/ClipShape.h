#pragma once

#include "dsp/ClipMode.h"

namespace vorn
{
// The clipper's transfer curves, one definition that the audio engine and the curve view share.

// The static curve of one mode at one softness, on levels normalised to the ceiling.
// Build it with makeClipShape; the defaults only keep a bare instance well defined.
struct ClipShape
{
    ClipMode mode = ClipMode::hard;
    CurveFamily family = CurveFamily::plainClip;
    int order1 = 0; // CLASSIC: two neighbouring polynomial orders, blended so softness acts smoothly
    int order2 = 0;
    double blend = 0.0;
    double classicSlope = 1.0;        // CLASSIC gain on quiet material
    double classicPowerWeight1 = 0.0; // CLASSIC weights of t^order1 and t^order2
    double classicPowerWeight2 = 0.0;
    double kneeWidthDb = 0.0;
    double kneeStartDb = 0.0;
    double kneeEnd = 1.0; // knee position at which the output reaches the ceiling
    double kneeStartRatio = 1.0;
    // The knee in the log2 domain, as the approximate logarithm and exponential use it: the
    // gain is 2^(-kneeCurvature * u^2) at u = log2(t) - kneeStartLog2, up to u = kneeEndLog2.
    float kneeStartLog2 = 0.0f;
    float kneeEndLog2 = 0.0f;
    float kneeCurvature = 0.0f;
    bool hard = true; // knee too narrow to matter: PRO and HYBRID become the plain clip
};

ClipShape makeClipShape (ClipMode mode, double softness) noexcept;

// PRO and HYBRID with a knee wide enough to shape anything; inline for the vectorised loops.
inline bool hasSoftKnee (const ClipShape& shape) noexcept
{
    return shape.family == CurveFamily::decibelKnee && ! shape.hard;
}

// Output magnitude for a normalised input magnitude t >= 0; never above 1, and t itself
// below the knee.
double shapeOutput (const ClipShape& shape, double t) noexcept;

// Normalised level up to which the shape leaves the signal untouched (0 for CLASSIC,
// which changes every level).
double untouchedLevel (const ClipShape& shape) noexcept;

// The gain the shape gives quiet material; DELTA subtracts against it so that what is heard is
// only what the curve takes away.
double quietGain (const ClipShape& shape) noexcept;
} // namespace vorn
