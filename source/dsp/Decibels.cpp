/*
 * Converts between decibels and gain through exp2 and log10, with silenceDb as the floor in both
 * directions.
 */
#include "dsp/Decibels.h"

#include <algorithm>
#include <cmath>

namespace vorn
{
double decibelsToGain (double decibels) noexcept
{
    // Any level at or below silenceDb mutes to exactly 0.
    return decibels > static_cast<double> (silenceDb) ? std::exp2 (decibels / decibelsPerDoubling) : 0.0;
}

float gainToDecibels (float magnitude) noexcept
{
    return magnitude > 0.0f ? std::max (silenceDb, 20.0f * std::log10 (magnitude)) : silenceDb;
}
} // namespace vorn
