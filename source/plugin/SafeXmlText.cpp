#include "plugin/SafeXmlText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vorn
{
namespace
{
// JUCE's strings end at the first NUL.
std::string_view textUpToNul (const char* text, int numBytes)
{
    const auto* nul = static_cast<const char*> (std::memchr (text, 0, static_cast<size_t> (numBytes)));
    return { text, nul != nullptr ? static_cast<size_t> (nul - text) : static_cast<size_t> (numBytes) };
}

bool isUnicodeScalar (std::uint32_t codePoint)
{
    return codePoint <= 0x10ffff && (codePoint < 0xd800 || codePoint > 0xdfff);
}

// Well-formed UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates, nothing above
// U+10FFFF. JUCE's own check lets overlong forms through, and a tree read from them can be
// written in a form that no longer reads back.
bool isWellFormedUtf8 (std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char> (text[i]);
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t continuationBytes = 0;
        std::uint32_t codePoint = 0, smallest = 0;
        if ((lead & 0xe0) == 0xc0)
            continuationBytes = 1, codePoint = lead & 0x1fu, smallest = 0x80;
        else if ((lead & 0xf0) == 0xe0)
            continuationBytes = 2, codePoint = lead & 0x0fu, smallest = 0x800;
        else if ((lead & 0xf8) == 0xf0)
            continuationBytes = 3, codePoint = lead & 0x07u, smallest = 0x10000;
        else
            return false;

        if (i + continuationBytes >= text.size())
            return false;

        for (size_t k = 1; k <= continuationBytes; ++k)
        {
            const auto next = static_cast<unsigned char> (text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        if (codePoint < smallest || ! isUnicodeScalar (codePoint))
            return false;

        i += 1 + continuationBytes;
    }
    return true;
}

// Processing instructions ("<?...") are harmless before the first element (the XML declaration is
// one); inside the root element the parser can loop forever on one followed by text. A "<"
// followed by a name opens an element, "<!" and "<?" do not.
bool processingInstructionsOnlyBeforeTheRoot (std::string_view text)
{
    bool insideRoot = false;
    for (size_t i = text.find ('<'); i != std::string_view::npos && i + 1 < text.size(); i = text.find ('<', i + 1))
    {
        if (text[i + 1] == '?')
        {
            if (insideRoot)
                return false;
        }
        else if (text[i + 1] != '!')
        {
            insideRoot = true;
        }
    }
    return true;
}

// "#65" or "#x41": a character other than NUL, in at most as many digits as the largest needs.
bool isCharacterReference (std::string_view name)
{
    if (name.size() < 2 || name[0] != '#')
        return false;

    const bool hex = name[1] == 'x';
    const auto digits = name.substr (hex ? 2 : 1);
    const size_t maxDigits = hex ? 6 : 7; // U+10FFFF is 10FFFF or 1114111
    if (digits.empty() || digits.size() > maxDigits)
        return false;

    std::uint32_t codePoint = 0;
    for (const char c : digits)
    {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        codePoint = codePoint * (hex ? 16u : 10u) + static_cast<std::uint32_t> (digit);
    }
    return codePoint != 0 && isUnicodeScalar (codePoint);
}

// Only the five references XML predefines and character references. JUCE looks any other name up
// in the document's DTD (code that can read other files and has faults of its own), and it steps
// past the end of the text on a numeric reference cut short.
bool referencesAreSimple (std::string_view text)
{
    static constexpr std::string_view predefined[] = { "amp", "lt", "gt", "quot", "apos" };

    for (size_t i = text.find ('&'); i != std::string_view::npos; i = text.find ('&', i + 1))
    {
        const auto end = text.find (';', i);
        if (end == std::string_view::npos)
            return false;

        const auto name = text.substr (i + 1, end - i - 1);
        if (std::find (std::begin (predefined), std::end (predefined), name) == std::end (predefined)
            && ! isCharacterReference (name))
            return false;
    }
    return true;
}
// JUCE parses, copies and writes elements recursively, so a deeply nested document (a few hundred
// kilobytes of "<a>") overflows the stack of whatever thread reads it. Counting every "<" bounds
// the depth whatever the markup around it; a state or preset holds about ten elements.
bool hasFewTags (std::string_view text)
{
    constexpr long maxTags = 128;
    return std::count (text.begin(), text.end(), '<') <= maxTags;
}
} // namespace

bool isSafeToParse (const char* text, int numBytes)
{
    if (numBytes <= 0)
        return true;

    const auto content = textUpToNul (text, numBytes);
    return hasFewTags (content) && isWellFormedUtf8 (content) && processingInstructionsOnlyBeforeTheRoot (content)
           && referencesAreSimple (content);
}
} // namespace vorn
