#pragma once

#include <ebur128.h>

#include <algorithm>
#include <vector>

namespace vorn
{
// The true peak as loudness meters and delivery checks read it: libebur128's, the signal taken as
// silent before the samples given. Returns the largest of the channels' readings, as a gain.
inline double standardTruePeak (const std::vector<std::vector<double>>& channels, double sampleRate)
{
    const auto count = static_cast<unsigned> (channels.size());
    const size_t frames = channels.front().size();
    ebur128_state* meter = ebur128_init (count, static_cast<unsigned long> (sampleRate), EBUR128_MODE_TRUE_PEAK);

    std::vector<double> interleaved (frames * count);
    for (size_t i = 0; i < frames; ++i)
        for (size_t ch = 0; ch < count; ++ch)
            interleaved[i * count + ch] = channels[ch][i];
    ebur128_add_frames_double (meter, interleaved.data(), frames);

    double peak = 0.0;
    for (unsigned ch = 0; ch < count; ++ch)
    {
        double channelPeak = 0.0;
        ebur128_true_peak (meter, ch, &channelPeak);
        peak = std::max (peak, channelPeak);
    }
    ebur128_destroy (&meter);
    return peak;
}
} // namespace vorn
