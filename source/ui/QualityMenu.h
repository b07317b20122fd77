#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn
{
struct Parameters;

// The menu of the quality button: the oversampling factor while playing, the factor for offline
// renders and the phase of the filters. Each item's identifier alone says which parameter it sets
// and to which choice.
namespace QualityMenu
{
inline constexpr int qualityBase = 100;       // 100 … 108: "calidad" x1 … x256
inline constexpr int renderQualityBase = 200; // 200 … 209: "calidad_render" same as playback, x1 … x256
inline constexpr int phaseBase = 300;         // 300, 301: "fase" linear, minimum

// The menu for the parameters' current values, in the interface language, the current choices ticked.
juce::PopupMenu build (const Parameters& parameters);

// Sets the parameter an item chose, as one host gesture. Anything else (0: dismissed) sets nothing.
void apply (Parameters& parameters, int itemId);
} // namespace QualityMenu
} // namespace vorn
