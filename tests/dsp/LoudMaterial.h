#pragma once

#include "dsp/TruePeakReference.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace vorn
{
// Loud test material for the limiter and the whole processor: each generator returns a signal
// with a sample peak of 1, and variant gives a second channel its own take.
namespace loudmaterial
{
using truepeakreference::pi;

using Signal = std::vector<double>;

struct Stereo
{
    Signal left, right;
};

inline double fromDb (double db)
{
    return std::pow (10.0, db / 20.0);
}

inline double samplePeak (const Signal& x)
{
    double peak = 0.0;
    for (const double v : x)
        peak = std::max (peak, std::abs (v));
    return peak;
}

inline void scale (Signal& x, double factor)
{
    for (auto& v : x)
        v *= factor;
}

inline double uniform (std::mt19937& random)
{
    return random() / 2147483648.0 - 1.0;
}

// Uniform noise right up to the Nyquist frequency.
inline Signal whiteNoise (double, int length, int variant)
{
    std::mt19937 random (static_cast<unsigned> (1000 + variant));
    Signal x (static_cast<size_t> (length));
    for (auto& v : x)
        v = uniform (random);
    return x;
}

// White noise through a windowed-sinc low-pass at 20 kHz.
inline Signal audioBandNoise (double rate, int length, int variant)
{
    constexpr int halfWidth = 64;
    const double cutoff = 20000.0 / rate; // cycles per sample
    const auto white = whiteNoise (rate, length + 2 * halfWidth, variant);

    Signal x (static_cast<size_t> (length));
    for (int n = 0; n < length; ++n)
    {
        double sum = 0.0;
        for (int k = -halfWidth; k <= halfWidth; ++k)
        {
            const double sinc = k == 0 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * k) / (pi * k);
            const double hann = 0.5 + 0.5 * std::cos (pi * k / (halfWidth + 1));
            sum += sinc * hann * white[static_cast<size_t> (n + halfWidth + k)];
        }
        x[static_cast<size_t> (n)] = sum;
    }
    scale (x, 1.0 / samplePeak (x));
    return x;
}

// Kicks with a pitch drop under a noise click, one every 50 ms, each starting at full level.
inline Signal drums (double rate, int length, int variant)
{
    std::mt19937 random (static_cast<unsigned> (2000 + variant));
    const int spacing = static_cast<int> (0.05 * rate) + 7 * variant;
    Signal x (static_cast<size_t> (length));
    double phase = 0.0;
    for (int n = 0; n < length; ++n)
    {
        const double t = (n % spacing) / rate;
        if (n % spacing == 0)
            phase = 0.0;
        phase += 2.0 * pi * (50.0 + 150.0 * std::exp (-t / 0.01)) / rate;
        const double body = std::exp (-t / 0.08) * std::sin (phase);
        const double click = std::exp (-t / 0.002) * uniform (random);
        x[static_cast<size_t> (n)] = 0.7 * body + 0.3 * click;
    }
    scale (x, 1.0 / samplePeak (x));
    return x;
}

// A naive square wave: its jumps ring far above the sample values once band-limited.
inline Signal square (double rate, int length, int variant)
{
    const double frequency = 997.0 + 311.0 * variant;
    Signal x (static_cast<size_t> (length));
    for (int n = 0; n < length; ++n)
        x[static_cast<size_t> (n)] = std::fmod (frequency * n / rate, 1.0) < 0.5 ? 1.0 : -1.0;
    return x;
}

// A logarithmic sine sweep from 20 Hz to `top`.
inline Signal sweepTo (double rate, int length, int variant, double top)
{
    const double duration = length / rate;
    const double octaves = std::log (top / 20.0);
    Signal x (static_cast<size_t> (length));
    for (int n = 0; n < length; ++n)
    {
        const double t = n / rate;
        const double phase = 2.0 * pi * 20.0 * duration / octaves * (std::exp (octaves * t / duration) - 1.0);
        x[static_cast<size_t> (n)] = std::sin (phase + variant);
    }
    return x;
}

// A logarithmic sine sweep from 20 Hz to 20 kHz.
inline Signal sweep (double rate, int length, int variant)
{
    return sweepTo (rate, length, variant, 20000.0);
}

struct Material
{
    const char* name;
    Signal (*make) (double rate, int length, int variant);
};

inline const Material loudMaterials[] = {
    { "noise", audioBandNoise },
    { "drums", drums },
    { "square", square },
    { "sweep", sweep },
};

inline Stereo stereoMaterial (const Material& material, double rate, int length, double peak)
{
    Stereo x { material.make (rate, length, 0), material.make (rate, length, 1) };
    scale (x.left, peak);
    scale (x.right, peak);
    return x;
}
} // namespace loudmaterial
} // namespace vorn
