// A host that renders offline gets the same file every time, however fast it runs and however it
// cuts its blocks: the settings it sends before the first block are in force from the first sample,
// the engine their quality and phase ask for included. And whether offline or not, the first
// samples already respect the ceiling sent with them.

#include "../dsp/TruePeakReference.h"
#include "../support/LimiterLatency.h"
#include "HostAudio.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
using HostedPlugin::Format;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int renderLength = 24000; // half a second
constexpr int qualityChoices = 9, phaseChoices = 2;
constexpr float lowestCeilingDb = -24.0f; // the ceiling's range ends at 0 dB
constexpr float ceilingDb = -1.0f;
constexpr int pumpMilliseconds = 2;

// Not the defaults (x4, linear phase).
struct EngineSetting
{
    int qualityIndex;
    bool minimumPhase;
};
constexpr EngineSetting minimumX16 { 4, true };
constexpr EngineSetting linearX16 { 4, false };

// The oversampler's latency at x16 in linear phase, in host samples.
constexpr int linearX16Latency = 96;

struct Render
{
    juce::AudioBuffer<float> audio;
    int reportedLatency = 0;
};

// A freshly loaded plug-in, prepared (offline or not); then the engine and ceiling are sent and
// the input rendered in the blocks nextBlockSize gives. The host's message thread runs before the
// blocks pumpBefore picks, as a host's runs whenever it gets to, and at the end.
Render render (bool offline, EngineSetting engine, juce::AudioBuffer<float> input, const std::function<int()>& nextBlockSize,
               const std::function<bool (int start)>& pumpBefore)
{
    juce::String error;
    auto plugin = HostedPlugin::load (Format::vst3, sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin == nullptr)
        return {};

    plugin->setNonRealtime (offline);
    plugin->prepareToPlay (sampleRate, blockSize);
    HostedPlugin::setParameter (*plugin, "Calidad", HostedPlugin::choiceValue (engine.qualityIndex, qualityChoices));
    HostedPlugin::setParameter (*plugin, "Fase", HostedPlugin::choiceValue (engine.minimumPhase ? 1 : 0, phaseChoices));
    HostedPlugin::setParameter (*plugin, "Techo", (ceilingDb - lowestCeilingDb) / -lowestCeilingDb);

    HostAudio::process (*plugin, input, nextBlockSize, [&] (int start) {
        if (pumpBefore (start))
            HostedPlugin::pumpMessages (pumpMilliseconds);
    });
    HostedPlugin::pumpMessages(); // the latency reaches a VST3 host through its message thread
    return { input, plugin->getLatencySamples() };
}

// Empty when both hold the same samples; else where they first differ.
std::string firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return ("channel " + juce::String (ch) + " sample " + juce::String (i) + ": " + juce::String (a.getSample (ch, i), 9)
                        + " against " + juce::String (b.getSample (ch, i), 9))
                    .toStdString();
    return {};
}

const auto fixedBlocks = [] { return blockSize; };
} // namespace

TEST (OfflineRender, ComesOutTheSameWhateverTheHostsSpeedAndBlocks)
{
    const auto input = HostAudio::loudSignal (renderLength, sampleRate, 4);
    for (const auto& engine : { minimumX16, linearX16 })
    {
        SCOPED_TRACE (engine.minimumPhase ? "minimum phase" : "linear phase");
        // A fast host's message thread hardly runs while it renders; a slow one's runs all the time.
        const auto fast = render (true, engine, input, fixedBlocks, [] (int start) { return start == 19 * blockSize; });
        const auto slow = render (true, engine, input, fixedBlocks, [] (int) { return true; });
        juce::Random random (23);
        const auto uneven = render (
            true, engine, input, [&random] { return 1 + random.nextInt (2 * blockSize); },
            [&random] (int) { return random.nextInt (8) == 0; });

        EXPECT_EQ (firstDifference (fast.audio, slow.audio), "");
        EXPECT_EQ (firstDifference (fast.audio, uneven.audio), "");
        EXPECT_EQ (fast.reportedLatency, slow.reportedLatency);
        EXPECT_EQ (fast.reportedLatency, uneven.reportedLatency);
    }
}

TEST (OfflineRender, TheFirstSampleIsProcessedByTheEngineAskedFor)
{
    // An impulse a tenth of a second in, rendered by a host fast enough that its message thread
    // first runs a quarter of a second in.
    constexpr int impulseAt = 4800;
    juce::AudioBuffer<float> input (2, renderLength);
    input.clear();
    input.setSample (0, impulseAt, 0.5f);
    input.setSample (1, impulseAt, 0.5f);
    const auto rendered = render (true, linearX16, input, fixedBlocks, [] (int start) { return start >= renderLength / 2; });

    EXPECT_EQ (rendered.reportedLatency, limiterlatency::at48000 + linearX16Latency);
    EXPECT_EQ (HostAudio::peakIndex (rendered.audio, 0), impulseAt + rendered.reportedLatency);
    EXPECT_EQ (HostAudio::peakIndex (rendered.audio, 1), impulseAt + rendered.reportedLatency);
}

TEST (OfflineRender, TheCeilingSentWithTheFirstBlockHoldsFromTheFirstSample)
{
    // How far over the ceiling the reference may read this material: the limiter's accuracy, far
    // below the 0.8 dB that a glide down from 0 dB lets through in the first 20 ms.
    constexpr double toleranceDb = 0.05;
    constexpr int firstTwentyMilliseconds = 960;
    for (const bool offline : { false, true })
    {
        SCOPED_TRACE (offline ? "offline" : "in real time");
        const auto rendered = render (offline, minimumX16, HostAudio::loudSignal (renderLength, sampleRate, 9), fixedBlocks,
                                      [] (int) { return true; });
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* samples = rendered.audio.getReadPointer (ch);
            const std::vector<double> output (samples, samples + renderLength);
            const double firstDb = truepeakreference::toDb (truepeakreference::truePeak (output, 0, firstTwentyMilliseconds));
            const double wholeDb = truepeakreference::toDb (truepeakreference::truePeak (output));
            EXPECT_LT (firstDb, ceilingDb + toleranceDb) << "channel " << ch << ", first 20 ms";
            EXPECT_LT (wholeDb, ceilingDb + toleranceDb) << "channel " << ch;
        }
    }
}
} // namespace vorn
