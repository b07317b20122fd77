#pragma once

#include "FileRender.h"

#include <juce_graphics/juce_graphics.h>

namespace vorn
{
// The peaks of a whole render, drawn on the wave view's scale and in its colours, with every mark
// saying which signal it belongs to: per pixel column the output's peak (grey), the input where it
// went higher (blue: what was cut, or for a DELTA render the input itself), the output over the
// ceiling (red), the ceiling line, a time axis, and a strip of the cut per column whose caption is
// the summary's largest cut.
namespace WholeFileWave
{
void paint (juce::Graphics& g, juce::Rectangle<int> area, const RenderResult& result);

// Where the plot and the cut strip land inside the area painted; here rather than with the
// painting, so that a test of the picture finds them without compiling the painter.
struct Layout
{
    static constexpr int plotLeft = 10;
    static constexpr int plotTop = 44;
    static constexpr int scaleWidth = 40; // the dB labels right of the plot
    static constexpr int axisHeight = 18; // the time labels under the plot
    static constexpr int stripHeight = 36;
    static constexpr int stripCaptionHeight = 16;
    static constexpr int bottomMargin = 8;

    explicit Layout (juce::Rectangle<int> area)
        : bounds (area),
          plot (area.getX() + plotLeft, area.getY() + plotTop, area.getWidth() - plotLeft - scaleWidth,
                area.getHeight() - plotTop - axisHeight - stripCaptionHeight - stripHeight - bottomMargin),
          strip (plot.getX(), area.getBottom() - bottomMargin - stripHeight, plot.getWidth(), stripHeight)
    {
    }

    juce::Rectangle<int> bounds, plot, strip;
};
} // namespace WholeFileWave
} // namespace vorn
