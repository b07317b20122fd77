#include "AudioFiles.h"

#include "FlacFormat.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace vorn
{
namespace
{
using AudioFiles::SampleFormat;

constexpr SampleFormat float32 { 32, true };

bool isWav (juce::AudioFormat& format)
{
    return format.getFormatName() == juce::WavAudioFormat().getFormatName();
}

// Every sample format the renderer writes in the format, shallowest first (floats last).
juce::Array<SampleFormat> writable (juce::AudioFormat& format)
{
    if (isWav (format))
        return { SampleFormat { 8, false }, SampleFormat { 16, false }, SampleFormat { 24, false }, SampleFormat { 32, false }, float32 };
    return { SampleFormat { 16, false }, SampleFormat { 24, false } };
}

std::optional<SampleFormat> requestedFormat (OutputBits requested)
{
    switch (requested)
    {
        case OutputBits::int16: return SampleFormat { 16, false };
        case OutputBits::int24: return SampleFormat { 24, false };
        case OutputBits::float32: return float32;
        case OutputBits::keep: break;
    }
    return std::nullopt;
}

// The formats --bits offers, as it spells them.
const std::pair<SampleFormat, const char*> offered[] = { { { 16, false }, "16" }, { { 24, false }, "24" }, { float32, "32f" } };
} // namespace

namespace AudioFiles
{
std::unique_ptr<juce::AudioFormatManager> makeFormatManager()
{
    auto manager = std::make_unique<juce::AudioFormatManager>();
    manager->registerFormat (new juce::WavAudioFormat(), true);
    manager->registerFormat (new juce::AiffAudioFormat(), false);
    manager->registerFormat (makeFlacFormat().release(), false);
    return manager;
}

const juce::StringArray& extensions()
{
    static const juce::StringArray list { ".wav", ".aif", ".aiff", ".flac" };
    return list;
}

juce::String formatList()
{
    return "WAV, AIFF or FLAC";
}

juce::AudioFormat* formatForOutput (juce::AudioFormatManager& manager, const juce::File& file)
{
    if (! extensions().contains (file.getFileExtension(), true))
        return nullptr;
    return manager.findFormatForFileExtension (file.getFileExtension());
}

std::optional<SampleFormat> chooseFormat (juce::AudioFormat& format, OutputBits requested, SampleFormat input)
{
    const auto possible = writable (format);
    if (const auto asked = requestedFormat (requested))
        return possible.contains (*asked) ? asked : std::nullopt;

    if (possible.contains (input))
        return input;
    for (const auto& candidate : possible)
        if (! candidate.floating && candidate.bits > input.bits)
            return candidate;
    return possible.getLast().floating ? possible[possible.size() - 2] : possible.getLast();
}

juce::String bitsList (juce::AudioFormat& format)
{
    juce::StringArray names;
    for (const auto& [sampleFormat, spelling] : offered)
        if (writable (format).contains (sampleFormat))
            names.add (spelling);
    return names.joinIntoString (", ");
}

juce::String describe (SampleFormat format)
{
    if (format.floating)
        return juce::String (format.bits) + "-bit float";
    return juce::String (format.bits) + (format.bits == 32 ? "-bit integer" : "-bit");
}
} // namespace AudioFiles
} // namespace vorn
