// What the whole processBlock costs at every quality, phase, mode and block size, against the floor
// under it: a bare round trip through the same oversampling stages, up and straight back down, with
// no curve. The two are timed in turn within every iteration on the same material, so that a busy
// machine slows both alike and their ratio holds. x1 has no oversampler and so no floor; it is
// also timed with the editor open (meters and history fed).

#include "BenchTables.h"
#include "CpuClock.h"
#include "JuceInitialiser.h"
#include "LoudMaterial.h"
#include "dsp/ClipEngine.h"
#include "dsp/ParameterIds.h"
#include "dsp/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int channels = 2;
constexpr float ceilingDb = -6.0f;
constexpr int materialFrames = 48000; // one second, looped
constexpr int blockSizes[] = { 512, 64 };
constexpr const char* modeNames[] = { "HARD", "CLASSIC", "PRO", "HYBRID" }; // in "modo" order

// Frames timed in one go at x1; a stretch halves with each doubling of the quality, down to one
// block. Reading the clock costs a system call of about 2 µs; a stretch takes a few hundred
// microseconds or more, so that cost stays under 1%, and the slowest settings still fit many
// stretches into a row's time.
constexpr int x1StretchFrames = 8192;

struct Setting
{
    int qualityIndex = 0;
    bool minimumPhase = false;
    int mode = hardMode;
    int blockSize = 512;
    bool editorOpen = false;
};

const StereoSignal& material()
{
    static const auto signal = loudMaterial (ceilingDb, materialFrames);
    return signal;
}

void setParameter (VornAudioProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

// The next stretch of the looped material, as the host hands it over (single precision) and as the
// floor takes it.
void fillStretch (int& position, juce::AudioBuffer<float>& host, juce::AudioBuffer<double>& floor)
{
    const int frames = host.getNumSamples();
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto& source = material().channels[static_cast<size_t> (ch)];
        for (int i = 0; i < frames; ++i)
        {
            const double sample = source[static_cast<size_t> ((position + i) % materialFrames)];
            host.setSample (ch, i, static_cast<float> (sample));
            floor.setSample (ch, i, sample);
        }
    }
    position = (position + frames) % materialFrames;
}

template <typename Work>
double secondsOf (Work&& work)
{
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

// Figures are medians over the iterations, so that a burst from another process on the machine
// moves none of them; the ratio is the median of each iteration's own ratio.
void processBlockAgainstFloor (benchmark::State& state, Setting setting)
{
    initialiseJuce();
    VornAudioProcessor processor;
    setParameter (processor, ParameterIds::quality, static_cast<float> (setting.qualityIndex));
    setParameter (processor, ParameterIds::phase, setting.minimumPhase ? 1.0f : 0.0f);
    setParameter (processor, ParameterIds::mode, static_cast<float> (setting.mode));
    setParameter (processor, ParameterIds::ceiling, ceilingDb);
    processor.prepareToPlay (rate, setting.blockSize);
    processor.editorOpen = setting.editorOpen;

    // The processor's own way of building its stages, so that the floor is exactly those stages.
    const auto floorEngine = buildEngine (setting.qualityIndex, setting.minimumPhase, setting.blockSize, rate);
    auto* oversampler = floorEngine->oversampler.get();

    const int stretchFrames = std::max (setting.blockSize, x1StretchFrames >> setting.qualityIndex);
    juce::AudioBuffer<float> hostStretch (channels, stretchFrames);
    juce::AudioBuffer<double> floorStretch (channels, stretchFrames);
    juce::MidiBuffer midi;

    const auto runWhole = [&]
    {
        for (int offset = 0; offset < stretchFrames; offset += setting.blockSize)
        {
            juce::AudioBuffer<float> block (hostStretch.getArrayOfWritePointers(), channels, offset, setting.blockSize);
            processor.processBlock (block, midi);
        }
        benchmark::DoNotOptimize (hostStretch.getReadPointer (0));
    };
    const auto runFloor = [&]
    {
        juce::dsp::AudioBlock<double> stretch (floorStretch);
        for (int offset = 0; offset < stretchFrames; offset += setting.blockSize)
        {
            auto block = stretch.getSubBlock (static_cast<size_t> (offset), static_cast<size_t> (setting.blockSize));
            oversampler->processSamplesUp (block);
            oversampler->processSamplesDown (block);
        }
        benchmark::DoNotOptimize (floorStretch.getReadPointer (0));
    };

    std::vector<double> wholeSeconds, floorSeconds, ratios;
    const auto planned = static_cast<size_t> (state.max_iterations);
    wholeSeconds.reserve (planned);
    floorSeconds.reserve (planned);
    ratios.reserve (planned);
    int position = 0;
    bool floorFirst = false;

    for (auto _ : state)
    {
        fillStretch (position, hostStretch, floorStretch);
        if (oversampler == nullptr)
        {
            wholeSeconds.push_back (secondsOf (runWhole));
        }
        else
        {
            // Taking turns at going first, so that neither always finds the caches as the other left them.
            double whole = 0.0, floor = 0.0;
            if (floorFirst)
            {
                floor = secondsOf (runFloor);
                whole = secondsOf (runWhole);
            }
            else
            {
                whole = secondsOf (runWhole);
                floor = secondsOf (runFloor);
            }
            floorFirst = ! floorFirst;
            wholeSeconds.push_back (whole);
            floorSeconds.push_back (floor);
            ratios.push_back (whole / floor);
        }

        // The interface would drain the history on its timer; here it is simply emptied.
        processor.historyFifo.read (processor.historyFifo.getNumReady());
    }

    const double wholeNs = 1e9 * median (wholeSeconds) / stretchFrames;
    state.counters["ns/frame"] = wholeNs;
    state.counters["RTF"] = 1e9 / (rate * wholeNs); // seconds of audio per second of CPU
    if (oversampler != nullptr)
    {
        state.counters["floor ns/frame"] = 1e9 * median (floorSeconds) / stretchFrames;
        state.counters["ratio"] = median (ratios);
    }
}

void add (const std::string& name, Setting setting)
{
    benchmark::RegisterBenchmark (name.c_str(), processBlockAgainstFloor, setting);
}

const bool registered = []
{
    addTableLayout ({ "processBlock", { "quality", "phase", "mode", "block" }, { "ns/frame", "RTF", "floor ns/frame", "ratio" } });
    addTableLayout ({ "processBlockEditorOpen", { "quality", "mode", "block" }, { "ns/frame", "RTF" } });

    for (int blockSize : blockSizes)
    {
        const auto block = "/" + std::to_string (blockSize);
        for (int mode = hardMode; mode <= hybridMode; ++mode)
        {
            add ("processBlock/x1/none/" + std::string (modeNames[mode]) + block, { 0, false, mode, blockSize, false });
            add ("processBlockEditorOpen/x1/" + std::string (modeNames[mode]) + block, { 0, false, mode, blockSize, true });
        }
        for (int q = 1; q <= maxQualityIndex; ++q)
            for (bool minimumPhase : { false, true })
                for (int mode = hardMode; mode <= hybridMode; ++mode)
                    add ("processBlock/x" + std::to_string (1 << q) + (minimumPhase ? "/minimum/" : "/linear/") + modeNames[mode] + block,
                         { q, minimumPhase, mode, blockSize, false });
    }
    return true;
}();
} // namespace
