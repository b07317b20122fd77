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

namespace vorn
{
// The formats the renderer reads and writes: WAV, AIFF and FLAC.
namespace AudioFiles
{
// How samples are stored: 8, 16, 24 or 32-bit integers, or 32-bit floats.
struct SampleFormat
{
    int bits = 0;
    bool floating = false;

    bool operator== (const SampleFormat& other) const noexcept { return bits == other.bits && floating == other.floating; }
};

// A manager that knows the three formats. Each render owns one: managers are not shared between threads.
std::unique_ptr<juce::AudioFormatManager> makeFormatManager();

// The extensions of the files a folder input contributes, and of the outputs that can be written.
const juce::StringArray& extensions();

// "WAV, AIFF or FLAC", for messages.
juce::String formatList();

// The format that writes files named like `file`, or nullptr for an extension none of them writes.
juce::AudioFormat* formatForOutput (juce::AudioFormatManager& manager, const juce::File& file);

// What to write: the requested depth when the format holds it (else nothing); by default the
// input's, or when the format cannot hold that the nearest deeper one it can (the deepest
// otherwise). WAV holds 8, 16, 24 and 32-bit integers and 32-bit floats (8 and 32-bit integers only
// when the input has them, as --bits offers neither); AIFF and FLAC hold 16 and 24 bits.
std::optional<SampleFormat> chooseFormat (juce::AudioFormat& format, OutputBits requested, SampleFormat input);

// "16, 24 or 32f": the depths --bits may ask of the format.
juce::String bitsList (juce::AudioFormat& format);

// "24-bit", "32-bit integer" or "32-bit float".
juce::String describe (SampleFormat format);
} // namespace AudioFiles
} // namespace vorn
