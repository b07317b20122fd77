#pragma once

#include "dsp/ClipCurve.h"

namespace vorn
{
// Reaches into the lengths of the curve's glides and crossfades, which setRate derives from the
// rate: tests shorten them to compare against a one-sample glide, or read them to see which rate
// an engine's curve was set for.
struct ClipCurveProbe
{
    static int rampLength (const ClipCurve& curve) noexcept { return curve.rampLength; }
    static int crossfadeLength (const ClipCurve& curve) noexcept { return curve.crossfadeLength; }
    static void setRampLength (ClipCurve& curve, int samples) noexcept { curve.rampLength = samples; }
    static void setCrossfadeLength (ClipCurve& curve, int samples) noexcept { curve.crossfadeLength = samples; }
};
} // namespace vorn
