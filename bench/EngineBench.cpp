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

#include <string>

namespace
{
constexpr double rate = 48000.0;
constexpr int channels = 2;
constexpr float ceilingDb = -6.0f;
constexpr int materialFrames = 48000; // one second, looped
constexpr int timedFrames = 4096;     // per timed stretch: a multiple of every block size
constexpr int blockSizes[] = { 512, 64 };
constexpr const char* modeNames[] = { "HARD", "CLASSIC", "PRO", "HYBRID" }; // in "modo" order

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

// The next timed stretch of the looped material, as the host hands it over (single precision) and
// as the floor takes it.
void fillStretch (int& position, juce::AudioBuffer<float>& host, juce::AudioBuffer<double>& floor)
{
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto& source = material().channels[static_cast<size_t> (ch)];
        for (int i = 0; i < timedFrames; ++i)
        {
            const double sample = source[static_cast<size_t> ((position + i) % materialFrames)];
            host.setSample (ch, i, static_cast<float> (sample));
            floor.setSample (ch, i, sample);
        }
    }
    position = (position + timedFrames) % materialFrames;
}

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

    juce::AudioBuffer<float> hostStretch (channels, timedFrames);
    juce::AudioBuffer<double> floorStretch (channels, timedFrames);
    juce::MidiBuffer midi;
    int position = 0;
    double wholeSeconds = 0.0, floorSeconds = 0.0;

    for (auto _ : state)
    {
        fillStretch (position, hostStretch, floorStretch);

        const double start = threadSeconds();
        for (int offset = 0; offset < timedFrames; offset += setting.blockSize)
        {
            juce::AudioBuffer<float> block (hostStretch.getArrayOfWritePointers(), channels, offset, setting.blockSize);
            processor.processBlock (block, midi);
        }
        const double middle = threadSeconds();
        if (oversampler != nullptr)
        {
            juce::dsp::AudioBlock<double> stretch (floorStretch);
            for (int offset = 0; offset < timedFrames; offset += setting.blockSize)
            {
                auto block = stretch.getSubBlock (static_cast<size_t> (offset), static_cast<size_t> (setting.blockSize));
                oversampler->processSamplesUp (block);
                oversampler->processSamplesDown (block);
            }
        }
        const double end = threadSeconds();

        benchmark::DoNotOptimize (hostStretch.getReadPointer (0));
        benchmark::DoNotOptimize (floorStretch.getReadPointer (0));
        wholeSeconds += middle - start;
        floorSeconds += end - middle;

        // The interface would drain the history on its timer; here it is simply emptied.
        processor.historyFifo.read (processor.historyFifo.getNumReady());
    }

    const double frames = static_cast<double> (state.iterations()) * timedFrames;
    state.counters["ns/frame"] = 1e9 * wholeSeconds / frames;
    state.counters["RTF"] = frames / rate / wholeSeconds; // seconds of audio per second of CPU
    if (oversampler != nullptr)
    {
        state.counters["floor ns/frame"] = 1e9 * floorSeconds / frames;
        state.counters["ratio"] = wholeSeconds / floorSeconds;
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
