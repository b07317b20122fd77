#pragma once

#include "dsp/FilterPhase.h"
#include "plugin/Parameters.h"

#include <algorithm>

namespace vorn
{
// Which oversampling engine the parameters ask for.
struct EngineChoice
{
    int qualityIndex = 0;      // oversampling factor 2^qualityIndex
    bool minimumPhase = false; // polyphase IIR stages instead of linear-phase FIR stages

    // The choice as one non-negative number, so that a request fits in a single atomic.
    int key() const noexcept { return qualityIndex * 2 + (minimumPhase ? 1 : 0); }
    static EngineChoice fromKey (int key) noexcept { return { key / 2, (key & 1) != 0 }; }
};

// The engine for the indices of "calidad", "calidad_render" and "fase". Offline renders use the
// render quality unless it is 0 ("same as live"); the index is held to the qualities there are.
inline EngineChoice chooseEngine (int quality, int renderQuality, bool minimumPhase, bool offline) noexcept
{
    const int index = (offline && renderQuality > 0) ? renderQuality - 1 : quality;
    return { std::clamp (index, 0, maxQualityIndex), minimumPhase };
}

inline EngineChoice chooseEngine (const Parameters& parameters, bool offline) noexcept
{
    return chooseEngine (parameters.quality.getIndex(), parameters.renderQuality.getIndex(),
                         filterPhaseAt (parameters.phase.getIndex()).minimumPhase, offline);
}
} // namespace vorn
