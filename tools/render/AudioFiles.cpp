/*
 * Maps audio containers and sample depths onto libsndfile format codes for a render tool. A fixed
 * table lists each output container with its extensions and the depths it can hold. storedFormat
 * and writtenFormat convert between libsndfile's encoding bits and the bit depth with the float
 * flag. chooseFormat picks what to write, from a --bits request if there is one, otherwise from
 * the input's depth. parseBits and bitsList cover the three depths that --bits spells.
 */
#include "AudioFiles.h"

#include <sndfile.h>

#include <algorithm>

namespace vorn
{
namespace
{
using AudioFiles::OutputFormat;
using AudioFiles::SampleFormat;

// The order of each initialiser is bits, then whether the samples are floating point.
constexpr SampleFormat int8 { 8, false }, int16 { 16, false }, int24 { 24, false }, int32 { 32, false };
constexpr SampleFormat float32 { 32, true }, float64 { 64, true };

// Built once on first use; formatForOutput relies on the table order, so the first container to
// list an extension wins.
const std::vector<OutputFormat>& outputFormats()
{
    static const std::vector<OutputFormat> formats {
        // A WAV too large for a plain one's 4 GB is written as RF64 (see OutputFile).
        { "WAV", { ".wav" }, SF_FORMAT_WAV, { int8, int16, int24, int32, float32, float64 } },
        { "AIFF", { ".aif", ".aiff" }, SF_FORMAT_AIFF, { int16, int24 } },
        { "FLAC", { ".flac" }, SF_FORMAT_FLAC, { int16, int24 } },
        { "W64", { ".w64" }, SF_FORMAT_W64, { int8, int16, int24, int32, float32, float64 } },
        { "RF64", { ".rf64" }, SF_FORMAT_RF64, { int8, int16, int24, int32, float32, float64 } },
        { "CAF", { ".caf" }, SF_FORMAT_CAF, { int16, int24, int32, float32, float64 } },
    };
    return formats;
}

// Depths written only when the input has them: --bits does not offer them.
bool onlyWhenInputHas (SampleFormat format)
{
    return format == int8 || format == int32 || format == float64;
}

bool holds (const OutputFormat& format, SampleFormat sampleFormat)
{
    return std::find (format.depths.begin(), format.depths.end(), sampleFormat) != format.depths.end();
}

// libsndfile's encodings of samples as they are, by the sample format each holds; the first of a
// sample format is the one written.
constexpr std::pair<int, SampleFormat> encodings[] = {
    { SF_FORMAT_PCM_S8, int8 },
    { SF_FORMAT_PCM_16, int16 },
    { SF_FORMAT_PCM_24, int24 },
    { SF_FORMAT_PCM_32, int32 },
    { SF_FORMAT_FLOAT, float32 },
    { SF_FORMAT_DOUBLE, float64 },
    { SF_FORMAT_PCM_U8, int8 },
    { SF_FORMAT_ALAC_16, int16 },
    { SF_FORMAT_ALAC_20, int24 },
    { SF_FORMAT_ALAC_24, int24 },
    { SF_FORMAT_ALAC_32, int32 },
};

// The formats --bits offers, as it spells them.
const std::pair<SampleFormat, const char*> offered[] = { { int16, "16" }, { int24, "24" }, { float32, "32f" } };
} // namespace

namespace AudioFiles
{
std::optional<SampleFormat> storedFormat (int libraryFormat)
{
    // Masks off the container bits first, so for example WAV with PCM_24 gives 24-bit integer;
    // unsigned 8-bit gives int8 and 20-bit ALAC gives int24.
    for (const auto& [encoding, sampleFormat] : encodings)
        if ((libraryFormat & SF_FORMAT_SUBMASK) == encoding)
            return sampleFormat;
    return std::nullopt;
}

// For example AIFF with int8 gives PCM_S8 from the table, while WAV with int8 takes the unsigned
// branch.
int writtenFormat (int majorFormat, SampleFormat samples)
{
    // RIFF files hold 8-bit samples unsigned.
    if (samples == int8 && (majorFormat == SF_FORMAT_WAV || majorFormat == SF_FORMAT_RF64 || majorFormat == SF_FORMAT_W64))
        return majorFormat | SF_FORMAT_PCM_U8;
    for (const auto& [encoding, sampleFormat] : encodings)
        if (sampleFormat == samples)
            return majorFormat | encoding;
    return majorFormat;
}

const juce::StringArray& extensions()
{
    // This list is what can be read; it is wider than the output table, taking in for example .mp3
    // and .ogg.
    static const juce::StringArray list { ".wav", ".wave", ".bwf", ".rf64", ".w64", ".aif", ".aiff", ".aifc", ".caf",
                                          ".flac", ".ogg", ".oga", ".opus", ".mp3", ".au", ".snd" };
    return list;
}

juce::String formatList()
{
    return "WAV, AIFF, FLAC, MP3, Ogg or other audio";
}

juce::String outputExtensions()
{
    juce::StringArray list;
    for (const auto& format : outputFormats())
        for (const auto* extension : format.extensions)
            list.add (extension);
    return list.joinIntoString (", ");
}

// Compares without regard to case; an unknown extension gives nullptr.
const OutputFormat* formatForOutput (const juce::File& file)
{
    const auto extension = file.getFileExtension();
    for (const auto& format : outputFormats())
        for (const auto* candidate : format.extensions)
            if (extension.equalsIgnoreCase (candidate))
                return &format;
    return nullptr;
}

// A requested depth the container cannot hold gives nullopt rather than a substitute. Otherwise
// the input's depth is kept if it fits, or else the first deeper plain integer depth is used:
// 8-bit into FLAC gives int16, while 32-bit float into FLAC finds nothing deeper and falls back to
// int24.
std::optional<SampleFormat> chooseFormat (const OutputFormat& format, std::optional<SampleFormat> requested, std::optional<SampleFormat> input)
{
    if (requested.has_value())
        return holds (format, *requested) ? requested : std::nullopt;

    if (! input.has_value())
        return holds (format, float32) ? float32 : int24;
    if (holds (format, *input))
        return input;
    for (const auto& candidate : format.depths)
        if (! candidate.floating && ! onlyWhenInputHas (candidate) && candidate.bits > input->bits)
            return candidate;
    return holds (format, float32) ? float32 : int24;
}

// Trims and ignores case, so " 32F " gives 32-bit float; any other spelling gives nullopt.
std::optional<SampleFormat> parseBits (const juce::String& spelling)
{
    for (const auto& [sampleFormat, offeredSpelling] : offered)
        if (spelling.trim().equalsIgnoreCase (offeredSpelling))
            return sampleFormat;
    return std::nullopt;
}

// Passing nullptr lists all three spellings; FLAC gives "16, 24".
juce::String bitsList (const OutputFormat* format)
{
    juce::StringArray names;
    for (const auto& [sampleFormat, spelling] : offered)
        if (format == nullptr || holds (*format, sampleFormat))
            names.add (spelling);
    return names.joinIntoString (", ");
}

// For example 32-bit integer gives "32-bit integer", 24 gives "24-bit", and 64-bit float gives
// "64-bit float".
juce::String describe (SampleFormat format)
{
    if (format.floating)
        return juce::String (format.bits) + "-bit float";
    return juce::String (format.bits) + (format.bits == 32 ? "-bit integer" : "-bit");
}
} // namespace AudioFiles
} // namespace vorn
