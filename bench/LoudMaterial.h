#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace vorn
{
// Loud stereo material for every benchmark and for the LV2 comparison, so that each compares like
// with like: a low tone, a mid tone and broadband noise, its sample peak driven 6 dB over the
// ceiling, dense enough that much of it lies over the ceiling: the curves and the limiter all have
// work to do.
struct StereoSignal
{
    std::array<std::vector<double>, 2> channels;
};

inline StereoSignal loudMaterial (double ceilingDb, int frames)
{
    constexpr double driveDb = 6.0;
    const double peak = std::pow (10.0, (ceilingDb + driveDb) / 20.0);

    constexpr double twoPi = 6.283185307179586;
    constexpr double rate = 48000.0, lowHz = 110.0, midHz = 1370.0;
    constexpr double lowLevel = 0.6, midLevel = 0.25, noiseLevel = 0.35;

    std::mt19937 random (7);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    StereoSignal signal;
    double largest = 0.0;
    for (size_t ch = 0; ch < signal.channels.size(); ++ch)
    {
        auto& samples = signal.channels[ch];
        samples.resize (static_cast<size_t> (frames));
        for (int i = 0; i < frames; ++i)
        {
            const double t = i / rate;
            const double offset = static_cast<double> (ch); // the channels differ in phase
            samples[static_cast<size_t> (i)] = lowLevel * std::sin (twoPi * lowHz * t + offset)
                                               + midLevel * std::sin (twoPi * midHz * t + 2.0 * offset)
                                               + noiseLevel * uniform (random);
            largest = std::max (largest, std::abs (samples[static_cast<size_t> (i)]));
        }
    }
    for (auto& samples : signal.channels)
        for (auto& sample : samples)
            sample *= peak / largest;
    return signal;
}
} // namespace vorn
