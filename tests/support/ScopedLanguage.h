#pragma once

#include "state/Settings.h"

namespace vorn
{
// Sets the process-wide interface language for one test without touching the settings file.
class ScopedLanguage
{
public:
    explicit ScopedLanguage (bool english)
        : previous (Settings::languageCache.exchange (english ? 1 : 0))
    {
    }

    ~ScopedLanguage() { Settings::languageCache.store (previous); }

    ScopedLanguage (const ScopedLanguage&) = delete;
    ScopedLanguage& operator= (const ScopedLanguage&) = delete;

private:
    int previous;
};
} // namespace vorn
