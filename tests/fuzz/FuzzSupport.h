#pragma once

#include "plugin/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

// libFuzzer's entry points, which each fuzz target defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace vorn
{
// What both fuzz targets share: JUCE set up once for the run, and the checks that turn a wrong
// result into a crash libFuzzer reports.
namespace FuzzSupport
{
inline void initialiseJuceOnce()
{
    // Never shut down: JUCE's own statics, made later by the first input, would be gone before a
    // shutdown at exit could reach them. The fuzzing thread becomes JUCE's message thread.
    static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
}

inline void require (bool condition)
{
    if (! condition)
        __builtin_trap();
}

// Every parameter holds a finite value inside its range, whatever was read.
inline void requireSaneParameters (VornAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const float normalised = parameter->getValue();
        require (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f);
    }
}

inline void requireSameParameters (VornAudioProcessor& a, VornAudioProcessor& b)
{
    const auto& left = a.getParameters();
    const auto& right = b.getParameters();
    require (left.size() == right.size());
    for (int i = 0; i < left.size(); ++i)
        require (left[i]->getValue() == right[i]->getValue());
}
} // namespace FuzzSupport
} // namespace vorn
