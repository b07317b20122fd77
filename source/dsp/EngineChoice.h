#pragma once

#include "dsp/ParameterIds.h"

#include <algorithm>

// Which oversampling engine the parameters ask for.
struct EngineChoice
{
    int qualityIndex = 0;      // oversampling factor 2^qualityIndex
    bool minimumPhase = false; // polyphase IIR stages instead of linear-phase FIR stages

    // The choice as one non-negative number, so that a request fits in a single atomic.
    int key() const noexcept { return qualityIndex * 2 + (minimumPhase ? 1 : 0); }
    static EngineChoice fromKey (int key) noexcept { return { key / 2, (key & 1) != 0 }; }
};

// The engine for the raw values of "calidad", "calidad_render" and "fase". Offline renders use the
// render quality unless it is 0 ("same as live"); the index is held to the qualities there are.
inline EngineChoice chooseEngine (float quality, float renderQuality, float phase, bool offline) noexcept
{
    const int render = static_cast<int> (renderQuality);
    const int index = (offline && render > 0) ? render - 1 : static_cast<int> (quality);
    return { std::clamp (index, 0, maxQualityIndex), phase > 0.5f };
}
