#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn
{
// The parts of a picture of peaks over time that read the same wherever it appears (the editor's
// wave view, the renderer's picture of a whole file): the decibel scale with its grid, the columns
// of peaks, the ceiling line with its tag and the bars of the cut strip.
namespace WavePlot
{
inline constexpr float topDb = 6.0f;
inline constexpr float bottomDb = -30.0f;

// Level in dBFS of a magnitude, with silence floored at -180 dB.
float decibelsOf (float magnitude) noexcept;

// The plot's height range: topDb at `top`, bottomDb at `top + height`.
struct Scale
{
    float top = 0.0f;
    float height = 0.0f;

    // y of a level in dBFS; levels outside the scale sit on its edges.
    float yForDb (float levelDb) const noexcept;
    float bottom() const noexcept { return top + height; }
};

// How the ceiling's value is written in its tag.
struct CeilingTag
{
    float width = 0.0f;
    int decimals = 0;
    float fontHeight = 0.0f;
    const char* unit = ""; // after the number, such as " dB"

    // Where the tag sits: right of the plot's right edge, centred on the ceiling line at y.
    juce::Rectangle<float> areaBeside (float plotRight, float y) const noexcept;
};

// A line every 6 dB across the plot, with its label to the right of the plot. A label that would
// be hidden under `keepClear` (the ceiling's tag, say) moves just above or below it instead.
void paintGrid (juce::Graphics&, const Scale&, float left, float width, juce::Range<float> keepClear = {});

// The column at x: grey from the bottom up to the peak that was kept, and blue from there up to
// the input's peak where the input went higher (what was cut).
void paintPeakColumn (juce::Graphics&, const Scale&, float x, float keptPeak, float inputPeak);

// The ceiling line across the plot, and its value in a tag right of the plot that covers the grid
// label it lands on.
void paintCeiling (juce::Graphics&, const Scale&, float left, float width, float ceilingDb, float thickness,
                   const CeilingTag& tag);

// The cut strip's background, and the bar of one column's cut in it (full height at 12 dB).
void paintStrip (juce::Graphics&, juce::Rectangle<float> strip);
void paintCutBar (juce::Graphics&, juce::Rectangle<float> strip, float x, float cutDb);
} // namespace WavePlot
} // namespace vorn
