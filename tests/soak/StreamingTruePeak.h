#pragma once

#include "dsp/TruePeakReference.h"

#include <array>
#include <cmath>
#include <vector>

// An independent true-peak meter for long streams: Kaiser-windowed sinc interpolation at 16 points
// per sample, one sample at a time. Reads up to about 0.04 dB low for content near half the rate.
class StreamingTruePeak
{
public:
    StreamingTruePeak()
    {
        for (int phase = 0; phase < points; ++phase)
            for (int tap = 0; tap < taps; ++tap)
            {
                const double d = static_cast<double> (phase) / points - (tap - halfWidth + 1);
                const double u = d / halfWidth;
                const double window = std::abs (u) < 1.0 ? truepeakreference::besselI0 (beta * std::sqrt (1.0 - u * u)) / truepeakreference::besselI0 (beta) : 0.0;
                const double sinc = d == 0.0 ? 1.0 : std::sin (pi * d) / (pi * d);
                kernel[static_cast<size_t> (phase * taps + tap)] = sinc * window;
            }
    }

    // Feeds one sample; returns the largest magnitude between the sample fed `delay` samples ago
    // and the one after it.
    double next (double sample)
    {
        history[position] = history[position + taps] = sample;
        position = (position + 1) % taps;
        const double* window = history.data() + position;
        double peak = std::abs (window[halfWidth - 1]);
        for (int phase = 1; phase < points; ++phase)
        {
            const double* weights = kernel.data() + phase * taps;
            double sum = 0.0;
            for (int tap = 0; tap < taps; ++tap)
                sum += weights[tap] * window[tap];
            peak = std::max (peak, std::abs (sum));
        }
        return peak;
    }

    static constexpr int halfWidth = 32;
    static constexpr int delay = halfWidth;

private:
    static constexpr int points = 16;
    static constexpr int taps = 2 * halfWidth;
    static constexpr double beta = 9.0;
    static constexpr double pi = truepeakreference::pi;

    std::array<double, points * taps> kernel {};
    std::array<double, 2 * taps> history {}; // kept twice so that a window never wraps
    int position = 0;
};
