/*
 * Picks the oversampling engine: offline renders take renderQuality minus one when it is set,
 * otherwise the live quality.
 */
#include "dsp/EngineChoice.h"

#include "dsp/ParameterIds.h"

namespace
{
int truncatedIndex (float value) noexcept
{
    // The cast truncates towards zero, and the index is then held to 0…maxQualityIndex.
    return juce::jlimit (0, maxQualityIndex, static_cast<int> (value));
}
} // namespace

EngineChoice chooseEngine (float quality, float renderQuality, float phase, bool offline) noexcept
{
    const int render = static_cast<int> (renderQuality);
    const int index = (offline && render > 0) ? truncatedIndex (static_cast<float> (render - 1)) : truncatedIndex (quality);
    return { index, phase > 0.5f };
}
