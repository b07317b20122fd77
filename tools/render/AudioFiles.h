#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace vorn
{
// The files the renderer reads and writes, all through libsndfile: it reads every format the
// library reads (told by their contents, not their names) and writes the lossless ones whose
// extension names them.
namespace AudioFiles
{
// How samples are stored: 8, 16, 24 or 32-bit integers, or 32 or 64-bit floats.
struct SampleFormat
{
    int bits = 0;
    bool floating = false;

    bool operator== (const SampleFormat& other) const noexcept { return bits == other.bits && floating == other.floating; }
};

// How a file of libsndfile's `libraryFormat` stores its samples; nothing for a format without a
// depth of its own (MP3, Ogg).
std::optional<SampleFormat> storedFormat (int libraryFormat);

// libsndfile's format for a file of `majorFormat` holding `samples`.
int writtenFormat (int majorFormat, SampleFormat samples);

// A format the renderer writes, with the sample formats it holds, shallowest first (floats last).
struct OutputFormat
{
    const char* name;
    std::vector<const char*> extensions;
    int libraryFormat; // libsndfile's major format
    std::vector<SampleFormat> depths;
};

// The extensions of the files a folder input contributes.
const juce::StringArray& extensions();

// "WAV, AIFF, FLAC, ...", for messages.
juce::String formatList();

// The extensions of the outputs that can be written, for messages.
juce::String outputExtensions();

// The format that writes files named like `file`, or nullptr for an extension none of them writes.
const OutputFormat* formatForOutput (const juce::File& file);

// What to write: the depth --bits asked for when the format holds it (else nothing); by default the
// input's, or when the format cannot hold that the nearest deeper one it can (the deepest
// otherwise). WAV holds 8, 16, 24 and 32-bit integers and 32 and 64-bit floats (8 and 32-bit
// integers and 64-bit floats only when the input has them, as --bits offers none of them); AIFF
// and FLAC hold 16 and 24 bits. An input without a depth of its own (MP3, Ogg) is written as
// 32-bit floats where the format holds them, else at the deepest integer depth.
std::optional<SampleFormat> chooseFormat (const OutputFormat& format, std::optional<SampleFormat> requested, std::optional<SampleFormat> input);

// The depth --bits names: "16", "24" or "32f" (case ignored); nothing for any other text.
std::optional<SampleFormat> parseBits (const juce::String& spelling);

// "16, 24, 32f": the depths --bits may ask of the format, or of any format.
juce::String bitsList (const OutputFormat* format = nullptr);

// "24-bit", "32-bit integer" or "32-bit float".
juce::String describe (SampleFormat format);
} // namespace AudioFiles
} // namespace vorn
