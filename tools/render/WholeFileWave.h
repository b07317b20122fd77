#pragma once

#include "FileRender.h"

#include <juce_graphics/juce_graphics.h>

// The peaks of a whole render, drawn on the wave view's scale and in its colours, with every mark
// saying which signal it belongs to: per pixel column the output's peak (grey), the input where it
// went higher (blue: what was cut, or for a DELTA render the input itself), the output over the
// ceiling (red), the ceiling line, a time axis, and a strip of the cut per column whose caption is
// the summary's largest cut.
namespace WholeFileWave
{
void paint (juce::Graphics& g, juce::Rectangle<int> area, const RenderResult& result);

// Where the plot lands inside `area`, for those who check the picture.
juce::Rectangle<int> plotArea (juce::Rectangle<int> area);
juce::Rectangle<int> stripArea (juce::Rectangle<int> area);
} // namespace WholeFileWave
