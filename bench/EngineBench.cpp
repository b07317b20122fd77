// What the whole processBlock costs at every quality, phase, mode and block size, against the floor
// under it: a bare round trip through the engine's oversampling stages, up and straight back down,
// with no curve; and that floor against juce::dsp::Oversampling<double> built with the same stages,
// which the engine's stages replace. All three are timed in turn within every iteration on the same
// material, so that a busy machine slows them alike and their ratios hold. x1 has no oversampler and
// so no floor. x1 and x4 are also timed with the editor open (meters and history fed) against the
// editor closed. Last, digital silence at x4 and x256 against x1 on the same silence.

#include "BenchTables.h"
#include "CpuClock.h"
#include "DrainHistory.h"
#include "JuceInitialiser.h"
#include "LoudMaterial.h"
#include "dsp/ClipEngine.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vorn
{
namespace
{
constexpr double rate = 48000.0;
constexpr int channels = 2;
constexpr float ceilingDb = -6.0f;
constexpr int materialFrames = 48000; // one second, looped
constexpr int blockSizes[] = { 512, 64 };

// Frames timed in one go at x1; a stretch halves with each doubling of the quality, down to one
// block. Reading the clock costs a system call of about 2 µs; a stretch takes a few hundred
// microseconds or more, so that cost stays under 1%, and the slowest settings still fit many
// stretches into a row's time.
constexpr int x1StretchFrames = 8192;

struct Setting
{
    int qualityIndex = 0;
    bool minimumPhase = false;
    ClipMode mode = ClipMode::hard;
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

std::unique_ptr<juce::dsp::Oversampling<double>> juceStages (int qualityIndex, bool minimumPhase, int blockSize)
{
    if (qualityIndex == 0)
        return nullptr;
    auto stages = std::make_unique<juce::dsp::Oversampling<double>> (static_cast<size_t> (channels));
    stages->clearOversamplingStages();
    addHalfBandStages (*stages, qualityIndex, minimumPhase);
    stages->setUsingIntegerLatency (true);
    stages->initProcessing (static_cast<size_t> (blockSize));
    return stages;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

void prepare (VornAudioProcessor& processor, Setting setting)
{
    setParameter (processor, ParameterIds::quality, static_cast<float> (setting.qualityIndex));
    setParameter (processor, ParameterIds::phase, setting.minimumPhase ? 1.0f : 0.0f);
    setParameter (processor, ParameterIds::mode, static_cast<float> (indexOf (setting.mode)));
    setParameter (processor, ParameterIds::ceiling, ceilingDb);
    processor.prepareToPlay (rate, setting.blockSize);
    processor.displayFeed().setMeteringWanted (setting.editorOpen);
}

// Figures are medians over the iterations, so that a burst from another process on the machine
// moves none of them; the ratio is the median of each iteration's own ratio.
void processBlockAgainstFloor (benchmark::State& state, Setting setting)
{
    initialiseJuce();
    VornAudioProcessor processor;
    prepare (processor, setting);

    // The processor's own way of building its stages, so that the floor is exactly those stages.
    const auto floorEngine = buildEngine (setting.qualityIndex, setting.minimumPhase, setting.blockSize, rate);
    auto* oversampler = floorEngine->oversampler.get();
    const auto juceOversampler = juceStages (setting.qualityIndex, setting.minimumPhase, setting.blockSize);

    const int stretchFrames = std::max (setting.blockSize, x1StretchFrames >> setting.qualityIndex);
    juce::AudioBuffer<float> hostStretch (channels, stretchFrames);
    juce::AudioBuffer<double> floorStretch (channels, stretchFrames);
    juce::MidiBuffer midi;

    const auto runWhole = [&] {
        for (int offset = 0; offset < stretchFrames; offset += setting.blockSize)
        {
            juce::AudioBuffer<float> block (hostStretch.getArrayOfWritePointers(), channels, offset, setting.blockSize);
            processor.processBlock (block, midi);
        }
        benchmark::DoNotOptimize (hostStretch.getReadPointer (0));
    };
    const auto roundTrip = [&] (auto& stages) {
        juce::dsp::AudioBlock<double> stretch (floorStretch);
        for (int offset = 0; offset < stretchFrames; offset += setting.blockSize)
        {
            auto block = stretch.getSubBlock (static_cast<size_t> (offset), static_cast<size_t> (setting.blockSize));
            stages.processSamplesUp (block);
            stages.processSamplesDown (block);
        }
        benchmark::DoNotOptimize (floorStretch.getReadPointer (0));
    };
    const auto runFloor = [&] { roundTrip (*oversampler); };
    const auto runJuceFloor = [&] { roundTrip (*juceOversampler); };

    std::vector<double> wholeSeconds, floorSeconds, juceFloorSeconds, ratios;
    const auto planned = static_cast<size_t> (state.max_iterations);
    wholeSeconds.reserve (planned);
    floorSeconds.reserve (planned);
    juceFloorSeconds.reserve (planned);
    ratios.reserve (planned);
    int position = 0;
    int turn = 0;

    for (auto _ : state)
    {
        fillStretch (position, hostStretch, floorStretch);
        if (oversampler == nullptr)
        {
            wholeSeconds.push_back (secondsOf (runWhole));
        }
        else
        {
            // Taking turns at going first, so that none always finds the caches as another left them.
            double seconds[3] = {};
            const std::function<void()> runs[3] = { runWhole, runFloor, runJuceFloor };
            for (int k = 0; k < 3; ++k)
            {
                const int which = (turn + k) % 3;
                seconds[which] = secondsOf (runs[which]);
            }
            turn = (turn + 1) % 3;
            wholeSeconds.push_back (seconds[0]);
            floorSeconds.push_back (seconds[1]);
            juceFloorSeconds.push_back (seconds[2]);
            ratios.push_back (seconds[1] / seconds[2]);
        }

        // The interface would drain the history on its timer; here it is simply emptied.
        drainHistory (processor);
    }

    const double wholeNs = 1e9 * median (wholeSeconds) / stretchFrames;
    state.counters["ns/frame"] = wholeNs;
    state.counters["RTF"] = 1e9 / (rate * wholeNs); // seconds of audio per second of CPU
    if (oversampler != nullptr)
    {
        state.counters["floor ns/frame"] = 1e9 * median (floorSeconds) / stretchFrames;
        state.counters["JUCE floor ns/frame"] = 1e9 * median (juceFloorSeconds) / stretchFrames;
        state.counters["floor/JUCE"] = median (ratios);
    }
}

// The editor open (meters and history fed) against the editor closed, the same settings and the
// same stretch, timed in turn within every iteration as above.
void editorOpenAgainstClosed (benchmark::State& state, Setting setting)
{
    initialiseJuce();
    VornAudioProcessor processors[2]; // open, closed
    prepare (processors[0], setting);
    prepare (processors[1], { setting.qualityIndex, setting.minimumPhase, setting.mode, setting.blockSize, false });

    const int stretchFrames = std::max (setting.blockSize, x1StretchFrames >> setting.qualityIndex);
    juce::AudioBuffer<float> stretches[2] { { channels, stretchFrames }, { channels, stretchFrames } };
    juce::AudioBuffer<double> floorCopy (channels, stretchFrames); // filled alongside, not used
    juce::MidiBuffer midi;
    const auto run = [&] (int k) {
        return secondsOf ([&] {
            for (int offset = 0; offset < stretchFrames; offset += setting.blockSize)
            {
                juce::AudioBuffer<float> block (stretches[k].getArrayOfWritePointers(), channels, offset, setting.blockSize);
                processors[k].processBlock (block, midi);
            }
            benchmark::DoNotOptimize (stretches[k].getReadPointer (0));
        });
    };

    std::vector<double> openSeconds, closedSeconds, ratios;
    int position = 0;
    bool openFirst = false;
    for (auto _ : state)
    {
        int stretchStart = position;
        fillStretch (stretchStart, stretches[0], floorCopy);
        fillStretch (position, stretches[1], floorCopy);
        double seconds[2] = {};
        seconds[openFirst ? 0 : 1] = run (openFirst ? 0 : 1);
        seconds[openFirst ? 1 : 0] = run (openFirst ? 1 : 0);
        openFirst = ! openFirst;
        openSeconds.push_back (seconds[0]);
        closedSeconds.push_back (seconds[1]);
        ratios.push_back (seconds[0] / seconds[1]);
        drainHistory (processors[0]);
    }

    const double openNs = 1e9 * median (openSeconds) / stretchFrames;
    state.counters["ns/frame"] = openNs;
    state.counters["RTF"] = 1e9 / (rate * openNs);
    state.counters["closed ns/frame"] = 1e9 * median (closedSeconds) / stretchFrames;
    state.counters["open/closed"] = median (ratios);
}

// Silence, after the processors have had time to empty their filters, at a quality against x1:
// the two are timed in turn in every iteration, as above.
void silenceAgainstX1 (benchmark::State& state, Setting setting)
{
    initialiseJuce();
    VornAudioProcessor processors[2];
    for (int k = 0; k < 2; ++k)
    {
        setParameter (processors[k], ParameterIds::quality, k == 0 ? 0.0f : static_cast<float> (setting.qualityIndex));
        setParameter (processors[k], ParameterIds::phase, setting.minimumPhase ? 1.0f : 0.0f);
        setParameter (processors[k], ParameterIds::mode, static_cast<float> (setting.mode));
        setParameter (processors[k], ParameterIds::ceiling, ceilingDb);
        processors[k].prepareToPlay (rate, setting.blockSize);
    }

    // Silence in gives silence out, so the buffer stays silent from one block to the next.
    const int stretchFrames = std::max (setting.blockSize, x1StretchFrames);
    juce::AudioBuffer<float> silence (channels, stretchFrames);
    silence.clear();
    juce::MidiBuffer midi;
    const auto run = [&] (VornAudioProcessor& processor) {
        return secondsOf ([&] {
            for (int offset = 0; offset < stretchFrames; offset += setting.blockSize)
            {
                juce::AudioBuffer<float> block (silence.getArrayOfWritePointers(), channels, offset, setting.blockSize);
                processor.processBlock (block, midi);
            }
            benchmark::DoNotOptimize (silence.getReadPointer (0));
        });
    };
    for (auto& processor : processors)
        run (processor); // long enough for every filter to empty

    std::vector<double> x1Seconds, seconds, ratios;
    bool x1First = false;
    for (auto _ : state)
    {
        double x1 = 0.0, at = 0.0;
        if (x1First)
        {
            x1 = run (processors[0]);
            at = run (processors[1]);
        }
        else
        {
            at = run (processors[1]);
            x1 = run (processors[0]);
        }
        x1First = ! x1First;
        x1Seconds.push_back (x1);
        seconds.push_back (at);
        ratios.push_back (at / x1);
    }

    state.counters["ns/frame"] = 1e9 * median (seconds) / stretchFrames;
    state.counters["x1 ns/frame"] = 1e9 * median (x1Seconds) / stretchFrames;
    state.counters["ratio to x1"] = median (ratios);
}

void add (const std::string& name, Setting setting)
{
    benchmark::RegisterBenchmark (name.c_str(), processBlockAgainstFloor, setting);
}

const bool registered = [] {
    addTableLayout ({ "processBlock", { "quality", "phase", "mode", "block" }, { "ns/frame", "RTF", "floor ns/frame", "JUCE floor ns/frame", "floor/JUCE" } });
    addTableLayout ({ "processBlockEditorOpen", { "quality", "mode", "block" }, { "ns/frame", "RTF", "closed ns/frame", "open/closed" } });
    addTableLayout ({ "silence", { "quality", "phase", "block" }, { "ns/frame", "x1 ns/frame", "ratio to x1" } });

    for (int blockSize : blockSizes)
    {
        const auto block = "/" + std::to_string (blockSize);
        for (const auto& info : clipModes)
        {
            add ("processBlock/x1/none/" + std::string (info.englishName) + block, { 0, false, info.mode, blockSize, false });
            // x1, and x4 in linear phase, the default.
            for (int q : { 0, 2 })
                benchmark::RegisterBenchmark (("processBlockEditorOpen/x" + std::to_string (1 << q) + "/" + info.englishName + block).c_str(),
                                              editorOpenAgainstClosed, Setting { q, false, info.mode, blockSize, true });
        }
        for (int q = 1; q <= maxQualityIndex; ++q)
            for (bool minimumPhase : { false, true })
                for (const auto& info : clipModes)
                    add ("processBlock/x" + std::to_string (1 << q) + (minimumPhase ? "/minimum/" : "/linear/") + info.englishName + block,
                         { q, minimumPhase, info.mode, blockSize, false });
    }
    for (int q : { 2, maxQualityIndex })
        for (bool minimumPhase : { false, true })
            benchmark::RegisterBenchmark (("silence/x" + std::to_string (1 << q) + (minimumPhase ? "/minimum" : "/linear") + "/512").c_str(),
                                          silenceAgainstX1, Setting { q, minimumPhase, ClipMode::hard, 512, false });
    return true;
}();
} // namespace
} // namespace vorn
