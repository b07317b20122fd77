/*
 * Turns a latency in samples into millisecond text, such as 72 samples at 48 kHz giving 1.5 ms.
 */
#include "ui/LatencyReadout.h"

namespace vorn
{
namespace
{
constexpr double assumedSampleRate = 48000.0;
}

juce::String latencyText (int latencySamples, double sampleRate)
{
    const double rate = sampleRate > 0.0 ? sampleRate : assumedSampleRate;
    return juce::String (latencySamples * 1000.0 / rate, 1) + " ms";
}
} // namespace vorn
