#pragma once

#include "OutputBits.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace juce
{
class AudioFormat;
class AudioFormatManager;
} // namespace juce

// The formats the renderer reads and writes: WAV, AIFF and FLAC.
namespace AudioFiles
{
// A manager that knows the three formats. Each render owns one: managers are not shared between threads.
std::unique_ptr<juce::AudioFormatManager> makeFormatManager();

// The extensions of the files a folder input contributes, and of the outputs that can be written.
const juce::StringArray& extensions();

// "WAV, AIFF or FLAC", for messages.
juce::String formatList();

// The format that writes files named like `file`, or nullptr for an extension none of them writes.
juce::AudioFormat* formatForOutput (juce::AudioFormatManager& manager, const juce::File& file);

// The depth to write: the requested one when the format can hold it (else nothing); by default the
// input's, or when the format cannot hold that the nearest deeper one it can (the deepest otherwise).
// 32 means 32-bit float: JUCE writes no 32-bit integer files.
std::optional<int> chooseBits (juce::AudioFormat& format, OutputBits requested, int inputBits);

// "16, 24 or 32f": the depths the format writes, as --bits spells them.
juce::String bitsList (juce::AudioFormat& format);

// "24-bit" or "32-bit float", as written.
juce::String describeBits (int bits);
} // namespace AudioFiles
