#pragma once

#include <array>
#include <cstddef>

namespace vorn
{
// The oversampling filters' phase, one row per choice of the phase parameter, in the order it
// numbers them: hosts' projects and preset files store that number, so a new filter goes at the end.
struct FilterPhaseInfo
{
    bool minimumPhase;       // polyphase IIR stages instead of linear-phase FIR stages
    const char* hostName;    // UTF-8; the host's choice text
    const char* spanishMenu; // UTF-8; the quality menu's item
    const char* englishMenu;
    const char* spanishWord; // UTF-8; the renderer's option and summaries
    const char* englishWord;
};

inline constexpr std::array<FilterPhaseInfo, 2> filterPhases { {
    { false, "LINEAL", "LINEAL", "LINEAR", "lineal", "linear" },
    { true, "M\xc3\x8dNIMA", "M\xc3\x8dNIMA (menos latencia)", "MINIMUM (less latency)", "m\xc3\xadnima", "minimum" },
} };

inline constexpr int filterPhaseCount = static_cast<int> (filterPhases.size());

// The row a stored number stands for; a number no row has (a damaged or newer file) is the
// default, linear phase.
constexpr const FilterPhaseInfo& filterPhaseAt (int index) noexcept
{
    return filterPhases[index >= 0 && index < filterPhaseCount ? static_cast<std::size_t> (index) : 0];
}

constexpr const FilterPhaseInfo& filterPhaseFor (bool minimumPhase) noexcept
{
    for (const auto& info : filterPhases)
        if (info.minimumPhase == minimumPhase)
            return info;
    return filterPhases[0];
}
} // namespace vorn
