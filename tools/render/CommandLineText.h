#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace vorn
{
// How the renderer reads what people type: on the command line and in preset files.
namespace CommandLineText
{
// Names are compared in lower case with the accents of Spanish letters taken off, so "despues"
// finds "Después" and "hibrido" finds "híbrido".
inline juce::String folded (const juce::String& name)
{
    static const juce::String accented = juce::String::fromUTF8 ("áéíóúüñÁÉÍÓÚÜÑ");
    static const juce::String plain = "aeiouunaeiouun";
    return name.trim().replaceCharacters (accented, plain).toLowerCase();
}

// The whole text as one finite number, or nothing ("3dB", "", "inf" and "1e999" are not numbers).
inline std::optional<double> strictNumber (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod (utf8.c_str(), &end);
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

inline bool isUtf8 (const std::string& bytes)
{
    return juce::CharPointer_UTF8::isValidString (bytes.c_str(), static_cast<int> (bytes.size()));
}

// Bytes that are not UTF-8 as a file system or a command line holds them, for messages: every
// byte beyond ASCII is shown as \xNN.
inline juce::String printable (const std::string& bytes)
{
    juce::String text;
    for (const auto byte : bytes)
    {
        const auto value = static_cast<unsigned char> (byte);
        text << (value < 0x80 ? juce::String::charToString (value) : "\\x" + juce::String::toHexString (value));
    }
    return text;
}
} // namespace CommandLineText
} // namespace vorn
