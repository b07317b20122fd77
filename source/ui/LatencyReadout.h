#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{
// The latency in milliseconds with one decimal, such as "1.5 ms". Before the host has given a
// sample rate (0) the latency is shown against 48 kHz, the rate the processor assumes until then.
juce::String latencyText (int latencySamples, double sampleRate);
} // namespace vorn
