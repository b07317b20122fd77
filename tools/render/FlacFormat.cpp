// The shared code defines JUCE_USE_FLAC as 0 for everything that links it. Only this file turns it
// on, before any JUCE header, so that the module header declares the FLAC format and JUCE's codec
// source below compiles against <FLAC/all.h> (Debian's JUCE never includes its own copy).
#undef JUCE_USE_FLAC
#define JUCE_USE_FLAC 1

#include <juce_audio_formats/juce_audio_formats.h>

#include <juce_audio_formats/codecs/juce_FlacAudioFormat.cpp> // NOLINT(bugprone-suspicious-include)

#include "FlacFormat.h"

namespace vorn
{
std::unique_ptr<juce::AudioFormat> makeFlacFormat()
{
    return std::make_unique<juce::FlacAudioFormat>();
}
} // namespace vorn
