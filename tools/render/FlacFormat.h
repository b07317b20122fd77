#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace vorn
{
// JUCE's FLAC reader and writer. The shared code is built without them (Debian's JUCE has no copy
// of libFLAC inside, and the plug-in reads no files); the renderer compiles them on their own
// against the system's libFLAC.
std::unique_ptr<juce::AudioFormat> makeFlacFormat();
} // namespace vorn
