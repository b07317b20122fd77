#include "plugin/SafeXmlText.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>

namespace vorn
{
TEST (SafeXmlText, AcceptsWhatWeWriteAndRefusesWhatJuceMisreads)
{
    const std::pair<std::string, bool> cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VORN presetName=\"Despu\xc3\xa9s\"/>", true },
        { "<VORN a=\"\xe2\x86\xb6 \xf0\x9f\x8e\x9b \xf4\x8f\xbf\xbf\"/>", true }, // 3- and 4-byte forms, U+10FFFF
        { "<!-- note --><?style x?><!DOCTYPE VORN><VORN/>", true },               // before the root: harmless
        { std::string ("<VORN/>\0\xff", 9), true },                               // JUCE's text ends at the NUL
        { "", true },
        { "<VORN a=\"\xff\"/>", false },             // not a lead byte
        { "<VORN a=\"\x80\"/>", false },             // continuation without a lead
        { "<VORN a=\"\xc3\"/>", false },             // lead without its continuation
        { "<VORN/>\xe2\x86", false },                // cut off at the end
        { "<PAR\xc0\xb2/>", false },                 // overlong '2'
        { "<VORN a=\"\xe0\x80\xaf\"/>", false },     // overlong '/'
        { "<VORN a=\"\xed\xa0\x80\"/>", false },     // UTF-16 surrogate
        { "<VORN a=\"\xf4\x90\x80\x80\"/>", false }, // above U+10FFFF
        { "<VORN><?x?>text</VORN>", false },         // the parser would never return
        { "<VORN a=\"&amp;&lt;&gt;&quot;&apos;&#9;&#x1F3B;&#1114111;\"/>", true },
        { "<VORN a=\"&#x\"/>", false }, // JUCE reads past the end of such text
        { "<VORN a=\"&#x;\"/>", false },
        { "<VORN a=\"&#0;\"/>", false },
        { "<VORN a=\"&#99999999999;\"/>", false },
        { "<VORN a=\"&#x110000;\"/>", false },
        { "<VORN a=\"a & b\"/>", false },
        { "<!DOCTYPE VORN [<!ENTITY e \"6\">]><VORN a=\"&e;\"/>", false }, // DTD entities are not expanded
    };
    for (const auto& [text, safe] : cases)
        EXPECT_EQ (isSafeToParse (text.data(), static_cast<int> (text.size())), safe) << text;
}

TEST (SafeXmlText, AcceptsAPresetFileAndRefusesDeepNesting)
{
    juce::MemoryBlock preset;
    ASSERT_TRUE (juce::File (VORN_TEST_DATA "/golden.vnpreset").loadFileAsData (preset));
    EXPECT_TRUE (isSafeToParse (static_cast<const char*> (preset.getData()), static_cast<int> (preset.getSize())));

    const auto nested = "<VORN>" + juce::String::repeatedString ("<a>", 200) + "</VORN>";
    EXPECT_FALSE (isSafeToParse (nested.toRawUTF8(), static_cast<int> (nested.getNumBytesAsUTF8())));
}
} // namespace vorn
