#pragma once

#include "state/Settings.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace vorn
{
// Sets an environment variable (or removes it, given nullopt) for the life of the object.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, std::optional<std::string> value) : name (variableName)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        apply (value);
    }

    ~ScopedEnvironmentVariable() { apply (previous); }

    ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;

private:
    void apply (const std::optional<std::string>& value)
    {
        if (value.has_value())
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    const char* name;
    std::optional<std::string> previous;
};

// An empty home folder for one test: the settings file and the presets folder land inside it, never
// in the user's own. The process-wide settings caches start unread and are left unread.
class TemporaryHome
{
public:
    TemporaryHome() : folder (createUniqueFolder()), home ("HOME", folder.getFullPathName().toStdString())
    {
        resetSettingsCaches();
    }

    ~TemporaryHome()
    {
        resetSettingsCaches();
        folder.deleteRecursively();
    }

    const juce::File& path() const noexcept { return folder; }

    static void resetSettingsCaches()
    {
        Settings::languageCache = -1;
        Settings::tipsCache = -1;
    }

private:
    // Created atomically: CTest runs tests in parallel processes, which must never share a home.
    static juce::File createUniqueFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("vorn-home-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("cannot create a temporary home folder");
        return juce::File (pattern);
    }

    juce::File folder;
    ScopedEnvironmentVariable home;
};
} // namespace vorn
