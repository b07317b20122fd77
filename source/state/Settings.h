#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

namespace vorn
{
// The two per-user interface preferences (language and hints), kept in a small settings file
// and cached once per process: every instance in a host shares the answer.
namespace Settings
{
inline constexpr const char* languageKey = "lang";
inline constexpr const char* tipsKey = "tips";

// -1 until read from the file, then 0 or 1.
extern std::atomic<int> languageCache;
extern std::atomic<int> tipsCache;

// A fresh settings object that reads the file now; callers destroy it when done.
std::unique_ptr<juce::PropertiesFile> openSettings();

// The locale's language code, from the environment's locale setting: the first of LC_ALL,
// LC_MESSAGES and LANG that is set, as POSIX ranks them. Asking the C library instead would mean
// switching the whole host process to the user's locale for a moment (setlocale), which is not
// ours to do from inside a plug-in.
juce::String localeLanguageCode();

// 0 (Spanish) for codes starting with "es" in any case, else 1 (English).
int defaultLanguageFor (const juce::String& languageCode);

// Stores the value (0 or 1; any non-zero counts as 1) in the cache and in the file, keeping the
// file's other keys.
void writeSetting (std::atomic<int>& cache, const char* key, int value);
} // namespace Settings

bool isEnglish();
bool tipsEnabled();

// Spanish text, U+001F, English text: the tooltip window shows the half of the current language.
juce::String bilingualTip (const char* spanish, const char* english);
} // namespace vorn
