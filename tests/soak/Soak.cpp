// Soak: minutes of loud programme material through the processor, offline and as fast as it runs,
// at each quality, with random automation of ceiling, mode, softness and gain and random block
// sizes. Every output sample must be finite and free of denormals, and the output's true peak, as
// standard meters read it, must stay within the limiter's guarantee of the ceiling times the output
// gain.
//
// Usage: VornSoak [quality index 0-8 ...]   (no index: every quality)
// VORN_SOAK_SECONDS sets the seconds of audio per quality (default 600).

#include "StandardBlockMeter.h"

#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>

namespace vorn
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maxBlock = 512;
constexpr int automationInterval = 32;
constexpr int automationChance = 40; // one change in this many intervals, on average
// How far the output's true peak may pass the allowed level: the limiter's guarantee, looser at x1
// where the clipper's own aliasing reaches up to the Nyquist frequency.
double guaranteeDb (int qualityIndex)
{
    return qualityIndex == 0 ? 0.05 : 0.02;
}
constexpr double rampSeconds = 0.02; // ceiling and gain glides
constexpr double defaultSeconds = 600.0;

double secondsPerQuality()
{
    const char* setting = std::getenv ("VORN_SOAK_SECONDS");
    const double seconds = setting != nullptr ? std::atof (setting) : defaultSeconds;
    return seconds > 0.0 ? seconds : defaultSeconds;
}

double fromDb (double db)
{
    return std::pow (10.0, db / 20.0);
}

void set (VornAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Audio-band programme material: a drifting low tone, a high tone and noise below 18 kHz, jumping
// between levels from -20 to +12 dBFS.
class Programme
{
public:
    Programme()
    {
        // Windowed-sinc low-pass for the noise.
        constexpr double cutoff = 18000.0 / sampleRate;
        for (int tap = 0; tap < noiseTaps; ++tap)
        {
            const double d = tap - (noiseTaps - 1) / 2.0;
            const double sinc = d == 0.0 ? 2.0 * cutoff : std::sin (2.0 * juce::MathConstants<double>::pi * cutoff * d) / (juce::MathConstants<double>::pi * d);
            lowPass[static_cast<size_t> (tap)] = sinc * (0.5 + 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * d / (noiseTaps + 1)));
        }
    }

    double next (int channel)
    {
        if (channel == 0)
        {
            if (random.nextInt (static_cast<int> (sampleRate / 4)) == 0)
                level = fromDb (-20.0 + 32.0 * random.nextDouble());
            lowPhase += 2.0 * juce::MathConstants<double>::pi * (60.0 + 40.0 * std::sin (slow += 1.0e-5)) / sampleRate;
            highPhase += 2.0 * juce::MathConstants<double>::pi * 7300.0 / sampleRate;
        }
        auto& history = noise[static_cast<size_t> (channel)];
        std::move (history.begin() + 1, history.end(), history.begin());
        history.back() = 2.0 * random.nextDouble() - 1.0;
        double filtered = 0.0;
        for (size_t tap = 0; tap < history.size(); ++tap)
            filtered += lowPass[tap] * history[tap];
        return level * (0.7 * std::sin (lowPhase + channel) + 0.3 * std::sin (highPhase) + 0.4 * filtered);
    }

private:
    static constexpr int noiseTaps = 31;
    juce::Random random { 1234 };
    std::array<double, noiseTaps> lowPass {};
    std::array<std::array<double, noiseTaps>, 2> noise {};
    double level = 1.0, lowPhase = 0.0, highPhase = 0.0, slow = 0.0;
};

// What the output may reach: the ceiling times the output gain. Each is taken at its largest over
// the last stretch of time in which the processing may still carry an earlier setting (latency and
// glides), on its own: a raised ceiling reaches the limiter at once while a lowered gain is still
// gliding down, so the two extremes can meet in one sample.
class Allowance
{
public:
    explicit Allowance (int memorySamples) : memory (memorySamples) {}

    void set (double ceiling, double gain, long long sample)
    {
        settings.push_back ({ sample, ceiling, gain });
    }

    double at (long long sample)
    {
        while (settings.size() > 1 && settings[1].from <= sample - memory)
            settings.pop_front();
        double ceiling = 0.0, gain = 0.0;
        for (const auto& setting : settings)
            if (setting.from <= sample)
            {
                ceiling = std::max (ceiling, setting.ceiling);
                gain = std::max (gain, setting.gain);
            }
        return ceiling * gain;
    }

private:
    struct Setting
    {
        long long from;
        double ceiling, gain;
    };
    std::deque<Setting> settings;
    int memory;
};

struct Result
{
    long long badSamples = 0;
    double worstOverDb = -100.0;
};

Result soak (int qualityIndex, double seconds)
{
    VornAudioProcessor processor;
    processor.setNonRealtime (true);
    set (processor, ParameterIds::quality, static_cast<float> (qualityIndex));
    processor.prepareToPlay (sampleRate, maxBlock);

    juce::Random random (qualityIndex + 1);
    Programme programme;
    float ceilingDb = 0.0f, gainDb = 0.0f;
    const int meterDelay = StandardBlockMeter::delay;
    const int memory = processor.getLatencySamples() + meterDelay + static_cast<int> (2 * rampSeconds * sampleRate) + maxBlock;
    Allowance allowance (memory);
    allowance.set (1.0, 1.0, 0);
    StandardBlockMeter meter (sampleRate, maxBlock);

    Result result;
    const auto total = static_cast<long long> (seconds * sampleRate);
    juce::AudioBuffer<float> block (2, maxBlock);
    juce::MidiBuffer midi;
    for (long long done = 0; done < total;)
    {
        const int length = static_cast<int> (std::min<long long> (1 + random.nextInt (maxBlock), total - done));
        for (int i = 0; i < length; ++i)
        {
            if ((done + i) % automationInterval == 0 && random.nextInt (automationChance) == 0)
            {
                switch (random.nextInt (4))
                {
                    case 0: set (processor, ParameterIds::ceiling, ceilingDb = -24.0f * random.nextFloat()); break;
                    case 1: set (processor, ParameterIds::mode, static_cast<float> (random.nextInt (4))); break;
                    case 2: set (processor, ParameterIds::softness, 100.0f * random.nextFloat()); break;
                    default: set (processor, ParameterIds::gain, gainDb = -12.0f * random.nextFloat()); break;
                }
                allowance.set (fromDb (ceilingDb), fromDb (gainDb), done); // read at the start of the block
            }
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, i, static_cast<float> (programme.next (ch)));
        }
        // Parameter changes inside the block take effect from its start, as in a host.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, length);
        processor.processBlock (view, midi);

        // The meter reads the block as a whole: it is held to the highest level allowed in it.
        double allowed = 0.0;
        for (int i = 0; i < length; ++i)
        {
            allowed = std::max (allowed, allowance.at (done + i - meterDelay));
            for (int ch = 0; ch < 2; ++ch)
            {
                const float sample = block.getSample (ch, i);
                if (! std::isfinite (sample) || (sample != 0.0f && std::fpclassify (sample) != FP_NORMAL))
                {
                    ++result.badSamples;
                    view.setSample (ch, i, 0.0f);
                }
            }
        }
        const double peak = meter.next (view, length);
        if (peak > 0.0)
            result.worstOverDb = std::max (result.worstOverDb, 20.0 * std::log10 (peak / allowed));
        done += length;
    }
    return result;
}
} // namespace
} // namespace vorn

using namespace vorn;

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double seconds = secondsPerQuality();
    std::vector<int> qualities;
    for (int i = 1; i < argc; ++i)
        qualities.push_back (std::atoi (argv[i]));
    if (qualities.empty())
        for (int q = 0; q <= maxQualityIndex; ++q)
            qualities.push_back (q);

    int failures = 0;
    for (int quality : qualities)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const auto result = soak (quality, seconds);
        const bool passed = result.badSamples == 0 && result.worstOverDb <= guaranteeDb (quality);
        failures += passed ? 0 : 1;
        std::printf ("quality x%d: %.0f s of audio in %.1f s, %lld bad samples, true peak at most %+.3f dB over the allowed level: %s\n",
                     1 << quality, seconds, (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0, result.badSamples,
                     result.worstOverDb, passed ? "passed" : "FAILED");
        std::fflush (stdout);
    }
    return failures == 0 ? 0 : 1;
}
