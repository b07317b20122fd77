#pragma once

#include "dsp/ClipShape.h"

namespace vorn
{
// One shape at one ceiling, nothing gliding or fading: the curve as it runs on nearly every
// oversampled sample, in vectorised loops. Each sample comes out exactly as ClipCurve's
// sample-by-sample path computes it (non-finite input counts as 0).
struct SteadyCurve
{
    ClipShape shape;
    double gain = 1.0; // the ceiling's
    double inverseGain = 1.0;
    double untouchedLimit = 1.0; // absolute level up to which a sample passes as is
    double deltaGain = 1.0;      // the shape's gain on quiet material, which DELTA subtracts against
    bool delta = false;
};

// Applies the curve in place, to the plain clip (not its anti-aliased form), CLASSIC and the
// knees alike.
using SteadyCurveFunction = void (*) (const SteadyCurve& curve, double* samples, int numSamples) noexcept;

// On every x86-64 processor.
void steadyCurveBaseline (const SteadyCurve& curve, double* samples, int numSamples) noexcept;

// The same loops compiled for AVX2 (twice the lanes) and for AVX-512 (four times), each null
// where the processor lacks it. No fused multiply-add in either, so the same bits.
SteadyCurveFunction steadyCurveAvx2Path() noexcept;
SteadyCurveFunction steadyCurveAvx512Path() noexcept;

// The widest this processor runs, chosen once.
SteadyCurveFunction steadyCurve() noexcept;
} // namespace vorn
