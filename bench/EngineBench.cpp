// What the oversampling costs inside the whole processBlock: for every quality and phase, at
// 48 kHz stereo in 512-sample blocks, the real-time factor of processBlock and of a bare round trip
// through the same oversampling stages with no curve, and their ratio. The two are timed in turn
// within every iteration, so that a busy machine slows both alike and the ratio holds.

#include "JuceInitialiser.h"
#include "dsp/ClipEngine.h"
#include "dsp/ParameterIds.h"
#include "dsp/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int channels = 2;
constexpr double blockSeconds = blockSize / rate;
constexpr float ceilingDb = -6.0f;
constexpr double inputPeak = 1.0; // 6 dB over the ceiling: the curve and the limiter both work

// Time this thread has run: what another process takes from the machine is not counted.
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1e-9 * static_cast<double> (now.tv_nsec);
}

juce::AudioBuffer<double> noiseBlock()
{
    juce::AudioBuffer<double> noise (channels, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (ch, i, inputPeak * (2.0 * random.nextDouble() - 1.0));
    return noise;
}

void setParameter (VornAudioProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

// The whole processBlock of a single-precision host with the editor closed, then the same stages
// as its engine's, up and straight back down, on the same noise.
void processBlockAgainstOversampling (benchmark::State& state, int qualityIndex, bool minimumPhase)
{
    initialiseJuce();
    VornAudioProcessor processor;
    setParameter (processor, ParameterIds::quality, static_cast<float> (qualityIndex));
    setParameter (processor, ParameterIds::phase, minimumPhase ? 1.0f : 0.0f);
    setParameter (processor, ParameterIds::ceiling, ceilingDb);
    processor.prepareToPlay (rate, blockSize);
    const auto engine = buildEngine (qualityIndex, minimumPhase, blockSize, rate);

    const auto input = noiseBlock();
    juce::AudioBuffer<float> hostInput, hostBuffer (channels, blockSize);
    hostInput.makeCopyOf (input);
    juce::AudioBuffer<double> buffer (channels, blockSize);
    juce::MidiBuffer midi;

    double wholeSeconds = 0.0, bareSeconds = 0.0;
    for (auto _ : state)
    {
        hostBuffer.makeCopyOf (hostInput, true);
        buffer.makeCopyOf (input, true);

        const double start = threadSeconds();
        processor.processBlock (hostBuffer, midi);
        const double middle = threadSeconds();
        if (engine->oversampler != nullptr)
        {
            juce::dsp::AudioBlock<double> block (buffer);
            engine->oversampler->processSamplesUp (block);
            engine->oversampler->processSamplesDown (block);
        }
        const double end = threadSeconds();

        benchmark::DoNotOptimize (hostBuffer.getReadPointer (0));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        wholeSeconds += middle - start;
        bareSeconds += end - middle;
    }

    // Real-time factor: CPU time over the duration of the audio (1.0 is one whole core).
    const double audioSeconds = static_cast<double> (state.iterations()) * blockSeconds;
    char label[96];
    if (engine->oversampler != nullptr)
        std::snprintf (label, sizeof (label), "processBlock RTF %.4f, oversampling RTF %.4f, ratio %.2f",
                       wholeSeconds / audioSeconds, bareSeconds / audioSeconds, wholeSeconds / bareSeconds);
    else
        std::snprintf (label, sizeof (label), "processBlock RTF %.4f, no oversampler", wholeSeconds / audioSeconds);
    state.SetLabel (label);
}

const bool registered = []
{
    benchmark::RegisterBenchmark ("processBlockAgainstOversampling/x1", processBlockAgainstOversampling, 0, false);
    for (int q = 1; q <= maxQualityIndex; ++q)
        for (bool minimumPhase : { false, true })
        {
            const auto name = "processBlockAgainstOversampling/x" + std::to_string (1 << q) + (minimumPhase ? "/minimum" : "/linear");
            benchmark::RegisterBenchmark (name.c_str(), processBlockAgainstOversampling, q, minimumPhase);
        }
    return true;
}();
} // namespace
