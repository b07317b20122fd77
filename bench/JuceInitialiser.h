#pragma once

#include <juce_events/juce_events.h>

namespace vorn
{
// The processor's parameter state and timer need JUCE's message machinery. Benchmarks have no main
// of their own to hold it, and shutting JUCE down among the static destructors at exit crashes
// (its own statics are gone by then), so the initialiser is made once and never destroyed.
inline void initialiseJuce()
{
    static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
}
} // namespace vorn
