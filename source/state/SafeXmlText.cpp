#include "state/SafeXmlText.h"

#include <cstdint>

namespace
{
// Well-formed UTF-8 as RFC 3629 defines it (no overlong forms, no surrogates, nothing above
// U+10FFFF), up to the first NUL, where JUCE's strings end. JUCE's own check lets overlong forms
// through, and a tree read from them can be written in a form that no longer reads back.
bool isWellFormedUtf8 (const unsigned char* text, int numBytes)
{
    for (int i = 0; i < numBytes && text[i] != 0;)
    {
        const auto lead = text[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        int continuationBytes = 0;
        std::uint32_t codePoint = 0, smallest = 0;
        if ((lead & 0xe0) == 0xc0)
            continuationBytes = 1, codePoint = lead & 0x1fu, smallest = 0x80;
        else if ((lead & 0xf0) == 0xe0)
            continuationBytes = 2, codePoint = lead & 0x0fu, smallest = 0x800;
        else if ((lead & 0xf8) == 0xf0)
            continuationBytes = 3, codePoint = lead & 0x07u, smallest = 0x10000;
        else
            return false;

        if (i + continuationBytes >= numBytes)
            return false;

        for (int k = 1; k <= continuationBytes; ++k)
        {
            if ((text[i + k] & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (text[i + k] & 0x3fu);
        }

        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += 1 + continuationBytes;
    }
    return true;
}

// Processing instructions ("<?...") are harmless before the first element (the XML declaration is
// one); inside the root element they are where the parser can hang. A "<" followed by a name opens
// an element, "<!" and "<?" do not.
bool processingInstructionsOnlyBeforeTheRoot (const char* text, int numBytes)
{
    bool insideRoot = false;
    for (int i = 0; i + 1 < numBytes && text[i] != 0; ++i)
    {
        if (text[i] != '<')
            continue;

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
} // namespace

bool isSafeToParse (const char* text, int numBytes)
{
    return numBytes <= 0
        || (isWellFormedUtf8 (reinterpret_cast<const unsigned char*> (text), numBytes)
            && processingInstructionsOnlyBeforeTheRoot (text, numBytes));
}
