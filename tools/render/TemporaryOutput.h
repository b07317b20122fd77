#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// A temporary file beside the target, to be renamed over it once complete. Safe to call from
// several render threads at once: JUCE names temporary files from its process-wide random
// generator, which is not.
std::unique_ptr<juce::TemporaryFile> makeTemporaryBeside (const juce::File& target);
