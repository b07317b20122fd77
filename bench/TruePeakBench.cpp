// The safety limiter alone, and the whole processor with the editor open (meters and history
// fed) and closed, so the cost of each is seen against the others.

#include "DrainHistory.h"
#include "JuceInitialiser.h"
#include "dsp/TruePeakLimiter.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace vorn
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int channels = 2;

// Stereo noise at the given peak, one block long.
std::vector<std::vector<double>> noiseBlock (double peak)
{
    juce::Random random (5);
    std::vector<std::vector<double>> block (channels, std::vector<double> (blockSize));
    for (auto& channel : block)
        for (auto& sample : channel)
            sample = peak * (2.0 * random.nextDouble() - 1.0);
    return block;
}

// Material 12 dB over the 0 dB ceiling is measured and limited at every sample; material 30 dB
// under it lets the limiter go idle and only delay. Whole blocks, as the processor hands them over.
void limiterAlone (benchmark::State& state, double peak)
{
    const auto input = noiseBlock (peak);
    auto block = input;
    TruePeakLimiter limiter;
    limiter.prepare (rate);
    limiter.configure (0.0);

    for (auto _ : state)
    {
        block = input;
        limiter.process (block[0].data(), block[1].data(), blockSize, false);
        benchmark::DoNotOptimize (block[0].data());
        benchmark::DoNotOptimize (block[1].data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Loud material in double precision; with the editor open the four meter detectors and the
// history run as well.
void wholeProcessor (benchmark::State& state, int qualityIndex, bool editorOpen)
{
    initialiseJuce();
    VornAudioProcessor processor;
    auto* quality = processor.parameters.getParameter (ParameterIds::quality);
    quality->setValueNotifyingHost (quality->convertTo0to1 (static_cast<float> (qualityIndex)));
    processor.prepareToPlay (rate, blockSize);
    processor.displayFeed().setMeteringWanted (editorOpen);

    const auto input = noiseBlock (4.0);
    juce::AudioBuffer<double> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, input[static_cast<size_t> (ch)].data(), blockSize);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));

        // The interface would drain the queue on its timer; here it is simply emptied.
        drainHistory (processor);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK_CAPTURE (limiterAlone, loud, 4.0);
BENCHMARK_CAPTURE (limiterAlone, quiet, 0.03);
BENCHMARK_CAPTURE (wholeProcessor, x1_editorClosed, 0, false);
BENCHMARK_CAPTURE (wholeProcessor, x1_editorOpen, 0, true);
BENCHMARK_CAPTURE (wholeProcessor, x4_editorClosed, 2, false);
BENCHMARK_CAPTURE (wholeProcessor, x4_editorOpen, 2, true);
} // namespace vorn
