/*
 * Tests the per-user settings: the language code taken from the locale variables, the default
 * language that code implies, and the language and tips switches a settings file can override. The
 * settings file lives under the temporary home. Values are cached process-wide once read, so
 * writeSetting updates both the file and the cache, while an edit made to the file from outside is
 * not seen. LocaleEnvironment clears LC_ALL and LC_MESSAGES and sets LANG, so LANG alone decides
 * the locale.
 */
#include "state/Settings.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace vorn
{
namespace
{
// Where openSettings keeps its file under the temporary home; checked against getFile below.
juce::File settingsFile (const TemporaryHome& home)
{
    return home.path().getChildFile ("Quorvendelle").getChildFile ("Vorn.settings");
}

// Writes one key and saves it; a failed save ends this helper through ASSERT_TRUE and fails the
// calling test.
void storeInFile (const char* key, const juce::String& value)
{
    auto settings = Settings::openSettings();
    settings->setValue (key, value);
    ASSERT_TRUE (settings->saveIfNeeded());
}

// Only LANG set, to the given locale.
struct LocaleEnvironment
{
    // Members are built in declaration order, so LC_ALL and LC_MESSAGES are cleared before LANG is
    // set, and restored in reverse order.
    explicit LocaleEnvironment (const char* locale) : lang ("LANG", std::string (locale)) {}

    ScopedEnvironmentVariable all { "LC_ALL", std::nullopt };
    ScopedEnvironmentVariable messages { "LC_MESSAGES", std::nullopt };
    ScopedEnvironmentVariable lang;
};
} // namespace

TEST (Settings, LanguageCodeComesFromTheLocaleVariablesInPosixOrder)
{
    struct Case
    {
        std::optional<std::string> all, messages, lang;
        const char* code;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG; as the cases show, the code stops before
    // _, . or @, so ca@valencia gives ca, C stays C, and with nothing set the code is empty.
    const Case cases[] = {
        { std::nullopt, std::nullopt, "es_ES.UTF-8", "es" },
        { std::nullopt, "en_GB.UTF-8", "es_ES.UTF-8", "en" },
        { "ca@valencia", "en_GB.UTF-8", "es_ES.UTF-8", "ca" },
        { "", "", "fr_FR", "fr" }, // empty counts as unset
        { "C", std::nullopt, "es_ES", "C" },
        { std::nullopt, std::nullopt, std::nullopt, "" },
    };
    for (const auto& c : cases)
    {
        // The scoped variables restore the outer environment at the end of each case.
        ScopedEnvironmentVariable all ("LC_ALL", c.all), messages ("LC_MESSAGES", c.messages), lang ("LANG", c.lang);
        EXPECT_EQ (Settings::localeLanguageCode(), c.code);
    }
}

TEST (Settings, DefaultLanguageIsSpanishOnlyForCodesStartingWithEs)
{
    // 0 for Spanish, 1 otherwise: es in any case at the start counts, so ES-mx and eS give 0,
    // while e, an empty code and C give 1.
    const std::pair<const char*, int> cases[] = {
        { "es", 0 },
        { "ES-mx", 0 },
        { "es_AR", 0 },
        { "eS", 0 },
        { "en", 1 },
        { "ca", 1 },
        { "fr", 1 },
        { "e", 1 },
        { "", 1 },
        { "C", 1 },
    };
    for (const auto& [code, language] : cases)
        EXPECT_EQ (Settings::defaultLanguageFor (code), language) << code;
}

TEST (Settings, FirstUseFollowsTheLocaleAndWritesNoFile)
{
    // With no settings file, a Spanish locale gives Spanish and an English one English, and tips
    // are on in both.
    for (const auto& [lang, english] : { std::pair { "es_MX.UTF-8", false }, std::pair { "en_US.UTF-8", true } })
    {
        TemporaryHome home;
        LocaleEnvironment locale (lang);

        EXPECT_EQ (isEnglish(), english) << lang;
        EXPECT_TRUE (tipsEnabled());
        EXPECT_FALSE (settingsFile (home).exists()) << "reading must never write the settings file";
    }
}

TEST (Settings, StoredValuesOverrideTheLocaleAndAnyNonZeroMeansOn)
{
    struct Case
    {
        const char* locale;
        const char* lang;
        bool english;
    };
    // The same stored text goes to both keys: 1 and 2 read as on, 0 and x as off, whatever the
    // locale says.
    const Case cases[] = {
        { "es_ES", "1", true },
        { "es_ES", "2", true },
        { "en_US", "0", false },
        { "en_US", "x", false },
    };
    for (const auto& c : cases)
    {
        TemporaryHome home;
        LocaleEnvironment locale (c.locale);
        storeInFile (Settings::languageKey, c.lang);
        storeInFile (Settings::tipsKey, c.lang);

        EXPECT_EQ (isEnglish(), c.english) << c.locale << " lang=" << c.lang;
        EXPECT_EQ (tipsEnabled(), c.english) << "tips=" << c.lang;
    }
}

TEST (Settings, AnswersComeFromTheProcessWideCacheOnceRead)
{
    TemporaryHome home;
    LocaleEnvironment locale ("en_US");
    storeInFile (Settings::languageKey, "0");

    EXPECT_FALSE (isEnglish());
    storeInFile (Settings::languageKey, "1"); // edited behind the plug-in's back
    EXPECT_FALSE (isEnglish()) << "a cached key is never read again";

    // writeSetting updates the cache as well as the file, so the answer changes at once.
    Settings::writeSetting (Settings::languageCache, Settings::languageKey, 1);
    EXPECT_TRUE (isEnglish());

    settingsFile (home).deleteFile();
    EXPECT_TRUE (isEnglish()) << "the switch holds for the process even when the file is gone";
}

TEST (Settings, WriteSettingStoresZeroOrOneAndKeepsOtherKeys)
{
    TemporaryHome home;
    storeInFile ("other", "kept");

    Settings::writeSetting (Settings::tipsCache, Settings::tipsKey, 0);
    // A 2 is stored as 1 and a 0 as 0, and keys written by others stay in the file.
    Settings::writeSetting (Settings::languageCache, Settings::languageKey, 2);

    EXPECT_FALSE (tipsEnabled());
    EXPECT_TRUE (isEnglish());
    auto settings = Settings::openSettings();
    EXPECT_EQ (settings->getValue (Settings::tipsKey), "0");
    EXPECT_EQ (settings->getValue (Settings::languageKey), "1");
    EXPECT_EQ (settings->getValue ("other"), "kept");
    EXPECT_EQ (settings->getFile(), settingsFile (home));
}

TEST (Settings, BilingualTipJoinsSpanishAndEnglishWithAUnitSeparator)
{
    // The separator is the control character 0x1f; null texts count as empty, giving the separator
    // alone, and UTF-8 text is kept byte for byte.
    EXPECT_EQ (bilingualTip ("Techo", "Ceiling"), juce::String ("Techo") + juce::String::charToString (0x1f) + "Ceiling");
    EXPECT_EQ (bilingualTip (nullptr, nullptr), juce::String::charToString (0x1f));
    EXPECT_EQ (bilingualTip ("M\xc3\xadnima", "").toStdString(), "M\xc3\xadnima\x1f");
}
} // namespace vorn
