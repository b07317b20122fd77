#pragma once

#include <ebur128.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <vector>

namespace vorn
{
// The true peak of a stereo stream as standard meters read it (libebur128), one block at a time.
class StandardBlockMeter
{
public:
    explicit StandardBlockMeter (double sampleRate, int maxBlock)
        : state (ebur128_init (2, static_cast<unsigned long> (sampleRate), EBUR128_MODE_TRUE_PEAK)),
          interleaved (static_cast<size_t> (2 * maxBlock))
    {
    }

    ~StandardBlockMeter() { ebur128_destroy (&state); }

    StandardBlockMeter (const StandardBlockMeter&) = delete;
    StandardBlockMeter& operator= (const StandardBlockMeter&) = delete;

    // The largest magnitude, over both channels, among the points read for the block's samples;
    // they lag the samples by `delay`.
    double next (const juce::AudioBuffer<float>& block, int length)
    {
        for (int i = 0; i < length; ++i)
            for (int ch = 0; ch < 2; ++ch)
                interleaved[static_cast<size_t> (2 * i + ch)] = block.getSample (ch, i);
        ebur128_add_frames_float (state, interleaved.data(), static_cast<size_t> (length));

        double peak = 0.0;
        for (unsigned ch = 0; ch < 2; ++ch)
        {
            double channelPeak = 0.0;
            ebur128_prev_true_peak (state, ch, &channelPeak);
            peak = std::max (peak, channelPeak);
        }
        return peak;
    }

    // The meter's interpolator is centred 6 samples back.
    static constexpr int delay = 6;

private:
    ebur128_state* state;
    std::vector<float> interleaved;
};
} // namespace vorn
