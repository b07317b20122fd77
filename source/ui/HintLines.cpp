#include "ui/HintLines.h"

#include <algorithm>
#include <iterator>

namespace vorn
{
namespace
{
const juce::String phraseEnds (".,:;");
const juce::String joiners[] { "=", "+", juce::String::fromUTF8 ("·") };

bool isJoiner (const juce::String& word)
{
    return std::find (std::begin (joiners), std::end (joiners), word) != std::end (joiners);
}

bool endsPhrase (const juce::String& word, const juce::String& next)
{
    return phraseEnds.containsChar (word.getLastCharacter()) || word == joiners[2] || next.startsWithChar ('(');
}

bool mayBreakBetweenWords (const juce::String& word, const juce::String& next)
{
    return ! isJoiner (word) && ! isJoiner (next);
}

juce::String joined (const juce::StringArray& words, int start, int end)
{
    return words.joinIntoString (" ", start, end - start);
}

// The end of the longest run of words from `start` that fits and ends where `mayEndAt` allows;
// `start` when there is none.
template <typename MayEndAt>
int longestFittingRun (const juce::StringArray& words, int start, const juce::Font& font, float maxWidth, MayEndAt mayEndAt)
{
    int best = start;
    for (int end = start + 1; end <= words.size(); ++end)
    {
        if (font.getStringWidthFloat (joined (words, start, end)) > maxWidth)
            break;
        if (end == words.size() || mayEndAt (end))
            best = end;
    }
    return best;
}

void addParagraph (juce::StringArray& lines, const juce::String& paragraph, const juce::Font& font, float maxWidth)
{
    juce::StringArray words;
    words.addTokens (paragraph, " ", "");
    words.removeEmptyStrings();
    if (words.isEmpty())
    {
        lines.add ({});
        return;
    }

    for (int start = 0; start < words.size();)
    {
        int end = longestFittingRun (words, start, font, maxWidth,
                                     [&words] (int at) { return endsPhrase (words[at - 1], words[at]); });
        if (end == start) // the phrase alone is wider than a line
            end = longestFittingRun (words, start, font, maxWidth,
                                     [&words] (int at) { return mayBreakBetweenWords (words[at - 1], words[at]); });
        if (end == start && font.getStringWidthFloat (words[start]) > maxWidth)
        {
            // A word wider than a line (no real hint has one) is cut where the line ends.
            const auto& word = words[start];
            int length = 1;
            while (length < word.length() && font.getStringWidthFloat (word.substring (0, length + 1)) <= maxWidth)
                ++length;
            lines.add (word.substring (0, length));
            words.set (start, word.substring (length));
            continue;
        }
        if (end == start) // a word joined to its neighbours: together on a line of their own
        {
            end = start + 1;
            while (end < words.size() && ! mayBreakBetweenWords (words[end - 1], words[end]))
                ++end;
        }
        lines.add (joined (words, start, end));
        start = end;
    }
}
} // namespace

juce::StringArray hintLines (const juce::String& text, const juce::Font& font, float maxWidth)
{
    juce::StringArray paragraphs;
    paragraphs.addTokens (text, "\n", "");

    juce::StringArray lines;
    for (const auto& paragraph : paragraphs)
        addParagraph (lines, paragraph, font, maxWidth);
    return lines;
}
} // namespace vorn
