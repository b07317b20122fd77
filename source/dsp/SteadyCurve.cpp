#include "dsp/SteadyCurve.h"

#include "dsp/CurveArithmetic.h"
#include "dsp/FiniteSample.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define VORN_WIDE_STEADY_CURVE 1
#endif

namespace vorn
{
namespace
{
// The block is shaped this many samples at a time in arrays on the stack, one step of the curve
// over the whole array after another, so that each step is a vectorised loop.
constexpr int shapingChunk = 64;

// Writes the curve's output over a chunk, given the shape's output magnitude for each sample's
// normalised magnitude t: shape (t, i).
template <typename Shape>
inline void applyShaped (const SteadyCurve& curve, double* x, int length, Shape&& shape) noexcept
{
    // Locals, so that the stores into the block need no check against the curve's fields.
    const double inverseGain = curve.inverseGain, gain = curve.gain, untouchedLimit = curve.untouchedLimit;
    const double deltaGain = curve.deltaGain;
    const bool delta = curve.delta;
    for (int i = 0; i < length; ++i)
    {
        const double in = finiteOrZero (x[i]);
        const double shaped = std::copysign (shape (std::abs (in) * inverseGain, i), in) * gain;
        const double wet = std::abs (in) <= untouchedLimit ? in : shaped;
        x[i] = delta ? in * deltaGain - wet : wet;
    }
}

// The CLASSIC polynomials over a chunk. With the order a constant the whole curve is one loop on
// values held in registers.
template <int order>
inline void classicChunk (const ClipShape& shape, const double* x, double inverseGain, double* shaped, int length) noexcept
{
    const ClipShape local = shape; // a copy, which the stores into shaped cannot alias
    for (int i = 0; i < length; ++i)
    {
        const double t = std::abs (finiteOrZero (x[i])) * inverseGain;
        shaped[i] = t >= 1.0 ? 1.0 : classicPolynomials (local, t, unrolledPower<order> (t));
    }
}

// classicChunk for the shape's lower order, picked among every order there is.
template <int... pair>
inline void classicChunkOfOrder (const ClipShape& shape, const double* x, double inverseGain, double* shaped, int length,
                                 std::integer_sequence<int, pair...>) noexcept
{
    ((shape.order1 == lowestClassicOrder + 2 * pair ? classicChunk<lowestClassicOrder + 2 * pair> (shape, x, inverseGain, shaped, length)
                                                    : void()),
     ...);
}

// The knee's gains over a chunk, a step at a time; kneeApply is left to the pass that writes the
// block.
inline void kneeGains (const ClipShape& shape, const double* x, double inverseGain, float* gain, int length) noexcept
{
    const ClipShape local = shape;
    float u[shapingChunk];
    for (int i = 0; i < length; ++i)
        u[i] = kneeOctaves (local, std::abs (finiteOrZero (x[i])) * inverseGain);
    for (int i = 0; i < length; ++i)
        gain[i] = kneeGain (local, u[i]);
}

// Written once and compiled into each entry point below with that entry point's instructions.
inline void steadyCurveLoops (const SteadyCurve& curve, double* samples, int numSamples) noexcept
{
    const auto& shape = curve.shape;
    const bool saturator = shape.family == CurveFamily::saturator;
    const bool softKnee = hasSoftKnee (shape);
    if (! saturator && ! softKnee)
    {
        applyShaped (curve, samples, numSamples, [] (double t, int) { return std::min (t, 1.0); });
        return;
    }

    // The curves' powers and logarithms vectorise as loops of their own, over a chunk at a time.
    for (int start = 0; start < numSamples; start += shapingChunk)
    {
        const int length = std::min (shapingChunk, numSamples - start);
        double* x = samples + start;
        if (saturator)
        {
            double shaped[shapingChunk];
            classicChunkOfOrder (shape, x, curve.inverseGain, shaped, length, std::make_integer_sequence<int, classicOrderPairs + 1>());
            applyShaped (curve, x, length, [&shaped] (double, int i) { return shaped[i]; });
        }
        else
        {
            float gains[shapingChunk];
            kneeGains (shape, x, curve.inverseGain, gains, length);
            applyShaped (curve, x, length, [&gains] (double t, int i) { return kneeApply (t, gains[i]); });
        }
    }
}

#if VORN_WIDE_STEADY_CURVE
// AVX2 has the integer lanes the logarithm and exponential take apart their floats with; FMA stays
// off, so every operation is the baseline's, rounded alike.
__attribute__ ((target ("avx2"), flatten)) void steadyCurveAvx2 (const SteadyCurve& curve, double* samples, int numSamples) noexcept
{
    steadyCurveLoops (curve, samples, numSamples);
}

// Eight doubles or sixteen floats a register, the integer lanes included; again no fused
// multiply-add.
__attribute__ ((target ("avx512f"), flatten)) void steadyCurveAvx512 (const SteadyCurve& curve, double* samples, int numSamples) noexcept
{
    steadyCurveLoops (curve, samples, numSamples);
}
#endif
} // namespace

__attribute__ ((flatten)) void steadyCurveBaseline (const SteadyCurve& curve, double* samples, int numSamples) noexcept
{
    steadyCurveLoops (curve, samples, numSamples);
}

SteadyCurveFunction steadyCurveAvx2Path() noexcept
{
#if VORN_WIDE_STEADY_CURVE
    // The check includes the operating system's support for saving the wide registers.
    if (__builtin_cpu_supports ("avx2"))
        return steadyCurveAvx2;
#endif
    return nullptr;
}

SteadyCurveFunction steadyCurveAvx512Path() noexcept
{
#if VORN_WIDE_STEADY_CURVE
    if (__builtin_cpu_supports ("avx512f"))
        return steadyCurveAvx512;
#endif
    return nullptr;
}

SteadyCurveFunction steadyCurve() noexcept
{
    static const SteadyCurveFunction widest = steadyCurveAvx512Path() != nullptr ? steadyCurveAvx512Path()
                                              : steadyCurveAvx2Path() != nullptr ? steadyCurveAvx2Path()
                                                                                 : steadyCurveBaseline;
    return widest;
}
} // namespace vorn
