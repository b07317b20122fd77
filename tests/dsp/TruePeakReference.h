#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorn
{
// A slow, independent true-peak measurement for tests: Kaiser-windowed sinc interpolation at 64
// points per sample in double precision, the signal taken as silent before and after the samples
// given. Accurate to about 0.003 dB for content up to 0.46 of the sample rate.
namespace truepeakreference
{
constexpr int pointsPerSample = 64;
constexpr int halfWidth = 48; // taps on each side of the interpolation point
constexpr double kaiserBeta = 9.0;
constexpr double pi = 3.14159265358979323846;

inline double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; term > 1.0e-17 * sum; ++k)
    {
        const double factor = x / (2.0 * k);
        term *= factor * factor;
        sum += term;
    }
    return sum;
}

// kernel[phase][tap]: the weight of sample n - halfWidth + 1 + tap for the point n + phase / 64.
inline const std::vector<std::vector<double>>& kernel()
{
    static const std::vector<std::vector<double>> table = [] {
        std::vector<std::vector<double>> result (pointsPerSample, std::vector<double> (2 * halfWidth));
        for (int phase = 0; phase < pointsPerSample; ++phase)
        {
            for (int tap = 0; tap < 2 * halfWidth; ++tap)
            {
                const double d = static_cast<double> (phase) / pointsPerSample - (tap - halfWidth + 1);
                const double u = d / halfWidth;
                const double window = std::abs (u) < 1.0 ? besselI0 (kaiserBeta * std::sqrt (1.0 - u * u)) / besselI0 (kaiserBeta) : 0.0;
                const double sinc = d == 0.0 ? 1.0 : std::sin (pi * d) / (pi * d);
                result[static_cast<size_t> (phase)][static_cast<size_t> (tap)] = sinc * window;
            }
        }
        return result;
    }();
    return table;
}

// The samples with 2 * halfWidth zeros on each side: silence before and after.
inline std::vector<double> padded (const std::vector<double>& samples)
{
    std::vector<double> result (samples.size() + 4 * halfWidth, 0.0);
    std::copy (samples.begin(), samples.end(), result.begin() + 2 * halfWidth);
    return result;
}

// The largest magnitude at the points from padded sample begin up to end (excluded).
inline double paddedPeak (const std::vector<double>& signal, size_t begin, size_t end)
{
    const auto& weights = kernel();
    double peak = 0.0;
    for (size_t n = std::max<size_t> (begin, halfWidth - 1); n < end && n + halfWidth < signal.size(); ++n)
    {
        const double* window = signal.data() + n - (halfWidth - 1);
        peak = std::max (peak, std::abs (signal[n]));
        for (size_t phase = 1; phase < pointsPerSample; ++phase)
        {
            const double* taps = weights[phase].data();
            double partial[4] {};
            for (int tap = 0; tap < 2 * halfWidth; tap += 4)
                for (int lane = 0; lane < 4; ++lane)
                    partial[lane] += taps[tap + lane] * window[tap + lane];
            peak = std::max (peak, std::abs ((partial[0] + partial[1]) + (partial[2] + partial[3])));
        }
    }
    return peak;
}

// The largest magnitude of the band-limited signal through these samples, the ringing before
// the first and after the last included.
inline double truePeak (const std::vector<double>& samples)
{
    const auto signal = padded (samples);
    return paddedPeak (signal, 0, signal.size());
}

// The same between sample first and sample last (the points just after it included), every
// other sample still read as context.
inline double truePeak (const std::vector<double>& samples, size_t first, size_t last)
{
    return paddedPeak (padded (samples), first + 2 * halfWidth, last + 2 * halfWidth + 1);
}

inline double toDb (double gain)
{
    return gain > 0.0 ? 20.0 * std::log10 (gain) : -100.0;
}
} // namespace truepeakreference
} // namespace vorn
