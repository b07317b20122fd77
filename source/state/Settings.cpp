/*
 * Keeps two per-user flags, the interface language (1 = English) and tips, in an XML properties
 * file, each mirrored in a process-wide atomic that starts at -1. The first query of a flag reads
 * the file once and caches 0 or 1, and later queries read only the atomic. writeSetting updates
 * the atomic and rewrites the key at once. When the file lacks the key, the language falls back to
 * one taken from the locale variables, and tips fall back to on.
 */
#include "state/Settings.h"

#include <cstdlib>

namespace vorn
{
namespace Settings
{
std::atomic<int> languageCache { -1 };
std::atomic<int> tipsCache { -1 };

std::unique_ptr<juce::PropertiesFile> openSettings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Vorn";
    options.filenameSuffix = ".settings";
    options.folderName = "Quorvendelle";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative delay turns off JUCE's save timer, so nothing is written until saveIfNeeded,
    // which writeSetting calls.
    options.millisecondsBeforeSaving = -1;
    return std::make_unique<juce::PropertiesFile> (options);
}

juce::String localeLanguageCode()
{
    // POSIX precedence: the first of these that is set and not empty names the locale, written
    // language[_territory][.codeset][@modifier].
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (const char* value = std::getenv (name); value != nullptr && *value != 0)
            return juce::String (juce::CharPointer_UTF8 (value)).initialSectionNotContaining ("_.@");
    return {};
}

int defaultLanguageFor (const juce::String& languageCode)
{
    // Only the first two characters count: "es" or "ES" gives 0, while "en" or an unset locale
    // gives 1.
    return languageCode.substring (0, 2).equalsIgnoreCase ("es") ? 0 : 1;
}

void writeSetting (std::atomic<int>& cache, const char* key, int value)
{
    // The caches only ever hold 0 or 1: any non-zero value means "on", as it does when read back.
    const int flag = value != 0 ? 1 : 0;
    cache.exchange (flag);
    auto settings = openSettings();
    settings->setValue (key, flag);
    settings->saveIfNeeded();
}

namespace
{
template <typename DefaultValue>
bool cachedFlag (std::atomic<int>& cache, const char* key, DefaultValue defaultValue)
{
    if (cache.load() < 0)
        cache.store (openSettings()->getIntValue (key, defaultValue()) != 0 ? 1 : 0);
    return cache.load() == 1;
}
} // namespace
} // namespace Settings

bool isEnglish()
{
    return Settings::cachedFlag (Settings::languageCache, Settings::languageKey,
                                 [] { return Settings::defaultLanguageFor (Settings::localeLanguageCode()); });
}

bool tipsEnabled()
{
    return Settings::cachedFlag (Settings::tipsCache, Settings::tipsKey, [] { return 1; });
}

juce::String bilingualTip (const char* spanish, const char* english)
{
    return juce::String (juce::CharPointer_UTF8 (spanish != nullptr ? spanish : ""))
           + juce::String::charToString (static_cast<juce::juce_wchar> (0x1f))
           + juce::String (juce::CharPointer_UTF8 (english != nullptr ? english : ""));
}
} // namespace vorn
