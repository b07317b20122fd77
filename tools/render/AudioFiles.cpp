#include "AudioFiles.h"

#include "FlacFormat.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr int floatBits = 32;

int bitsFor (OutputBits requested)
{
    switch (requested)
    {
        case OutputBits::int16: return 16;
        case OutputBits::int24: return 24;
        case OutputBits::float32: return floatBits;
        case OutputBits::keep: break;
    }
    return 0;
}

juce::String spelling (int bits)
{
    return bits == floatBits ? juce::String ("32f") : juce::String (bits);
}

// The depths among those --bits offers that the format writes (WAV's 8 bits are only ever kept).
juce::Array<int> offeredDepths (juce::AudioFormat& format)
{
    juce::Array<int> depths;
    for (const int bits : { 16, 24, floatBits })
        if (format.getPossibleBitDepths().contains (bits))
            depths.add (bits);
    return depths;
}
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

std::optional<int> chooseBits (juce::AudioFormat& format, OutputBits requested, int inputBits)
{
    const auto possible = format.getPossibleBitDepths();
    if (requested != OutputBits::keep)
    {
        const int bits = bitsFor (requested);
        return possible.contains (bits) ? std::optional<int> (bits) : std::nullopt;
    }

    if (possible.contains (inputBits))
        return inputBits;
    for (const int bits : possible)
        if (bits > inputBits)
            return bits;
    return possible.getLast();
}

juce::String bitsList (juce::AudioFormat& format)
{
    juce::StringArray names;
    for (const int bits : offeredDepths (format))
        names.add (spelling (bits));
    return names.joinIntoString (", ");
}

juce::String describeBits (int bits)
{
    return bits == floatBits ? juce::String ("32-bit float") : juce::String (bits) + "-bit";
}
} // namespace AudioFiles
