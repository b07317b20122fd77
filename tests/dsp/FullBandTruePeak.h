#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace vorn
{
// The true peak of a whole signal, band-limited right up to half the sample rate: the spectrum
// of the signal (taken as silent before and after the samples given) is zero-padded to eight
// times the rate, and the peak between the resulting points is read off a parabola. Flat to the
// Nyquist frequency, unlike any interpolator short enough to run in real time; slow and memory
// hungry (a second of audio at 48 kHz takes a million-point transform), so tests only.
namespace fullbandtruepeak
{
constexpr int oversampling = 8;
constexpr double pi = 3.14159265358979323846;

using Spectrum = std::vector<std::complex<double>>;

// In place, radix 2; inverse without the 1/N scale.
inline void transform (Spectrum& data, bool inverse)
{
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    // Every stage's twiddle factors are among the largest stage's.
    const double angle = (inverse ? 2.0 : -2.0) * pi / static_cast<double> (n);
    std::vector<std::complex<double>> twiddles (n / 2);
    for (size_t k = 0; k < n / 2; ++k)
        twiddles[k] = std::polar (1.0, angle * static_cast<double> (k));

    for (size_t length = 2; length <= n; length <<= 1)
    {
        const size_t stride = n / length;
        for (size_t start = 0; start < n; start += length)
        {
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto twiddle = twiddles[k * stride];
                const auto even = data[start + k];
                // Written out: the library's complex product checks for infinities, slowly.
                const auto other = data[start + k + length / 2];
                const std::complex<double> odd (other.real() * twiddle.real() - other.imag() * twiddle.imag(),
                                                other.real() * twiddle.imag() + other.imag() * twiddle.real());
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
            }
        }
    }
}

// The largest magnitude of the band-limited signal through these samples.
inline double truePeak (const std::vector<double>& samples)
{
    // Room for silence after the signal, so that the periodic interpolation the transform makes
    // reads next to nothing of the signal's far end wrapped around onto its start.
    constexpr size_t silenceAfter = 8192;
    size_t n = 1;
    while (n < samples.size() + silenceAfter)
        n <<= 1;

    Spectrum spectrum (n);
    std::copy (samples.begin(), samples.end(), spectrum.begin());
    transform (spectrum, false);

    const size_t wide = n * oversampling;
    Spectrum upsampled (wide);
    for (size_t k = 0; k < n / 2; ++k)
        upsampled[k] = spectrum[k];
    for (size_t k = 1; k < n / 2; ++k)
        upsampled[wide - k] = spectrum[n - k];
    // The Nyquist bin is shared by both signs of the frequency.
    upsampled[n / 2] = upsampled[wide - n / 2] = 0.5 * spectrum[n / 2];
    transform (upsampled, true);

    const double scale = 1.0 / static_cast<double> (n);
    const auto at = [&] (size_t i) { return upsampled[i % wide].real() * scale; };

    double peak = 0.0;
    for (size_t i = 0; i < wide; ++i)
    {
        const double before = std::abs (at (i + wide - 1));
        const double middle = std::abs (at (i));
        const double after = std::abs (at (i + 1));
        peak = std::max (peak, middle);
        if (middle >= before && middle >= after)
        {
            const double curvature = before - 2.0 * middle + after;
            if (curvature < 0.0)
                peak = std::max (peak, middle - (after - before) * (after - before) / (8.0 * curvature));
        }
    }
    return peak;
}
} // namespace fullbandtruepeak
} // namespace vorn
