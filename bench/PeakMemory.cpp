// Peak memory of the whole process with one processor prepared at x256 for 4096-sample blocks and
// run for a while on loud material (so that every buffer has been touched), read from the kernel's
// high-water mark of resident memory. Prints the mark before the processor exists too, to show
// what the process and JUCE take by themselves.
// Usage: VornPeakMemory [linear|minimum]   (linear phase by default: its filters are the larger)

#include "JuceInitialiser.h"
#include "LoudMaterial.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace vorn
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 4096;
constexpr int blocksToRun = 12; // one second of audio
constexpr float ceilingDb = -6.0f;

// VmHWM from /proc/self/status, in MiB.
double peakResidentMiB()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::stod (line.substr (6)) / 1024.0; // the kernel gives kB
    return 0.0;
}

void setParameter (VornAudioProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}
} // namespace
} // namespace vorn

using namespace vorn;

int main (int argc, char** argv)
{
    const std::string phase = argc > 1 ? argv[1] : "linear";
    if (argc > 2 || (phase != "linear" && phase != "minimum"))
    {
        std::fprintf (stderr, "usage: %s [linear|minimum]\n", argv[0]);
        return 2;
    }

    initialiseJuce();
    const auto signal = loudMaterial (ceilingDb, blockSize);
    const double before = peakResidentMiB();

    VornAudioProcessor processor;
    setParameter (processor, ParameterIds::quality, static_cast<float> (maxQualityIndex));
    setParameter (processor, ParameterIds::phase, phase == "minimum" ? 1.0f : 0.0f);
    setParameter (processor, ParameterIds::ceiling, ceilingDb);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int run = 0; run < blocksToRun; ++run)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (ch, i, static_cast<float> (signal.channels[static_cast<size_t> (ch)][static_cast<size_t> (i)]));
        processor.processBlock (block, midi);
    }

    std::printf ("peak memory of the process, x256 %s phase prepared for %d-sample blocks: %.1f MiB "
                 "(%.1f MiB before the processor was made)\n",
                 phase.c_str(), blockSize, peakResidentMiB(), before);
    return 0;
}
