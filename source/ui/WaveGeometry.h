#pragma once

#include "dsp/PeakHistory.h"
#include "ui/WavePlot.h"

#include <juce_graphics/juce_graphics.h>

namespace vorn
{
// Where the wave view draws things: the plot with its decibel scale, the cut strip under it, and
// the columns of history entries that the plot shows. Shared by the view's painting and its mouse.
struct WaveGeometry
{
    static constexpr float plotLeft = 10.0f;
    static constexpr float plotTop = 34.0f;
    static constexpr float ceilingGrabDistance = 6.0f;

    WaveGeometry (float viewWidth, float viewHeight) noexcept;

    float plotRight() const noexcept { return plotLeft + plotWidth; }
    float plotBottom() const noexcept { return plotTop + plotHeight; }

    WavePlot::Scale scale() const noexcept { return { plotTop, plotHeight }; }

    // y of a level in dBFS; levels outside the scale sit on its edges.
    float yForDb (float levelDb) const noexcept { return scale().yForDb (levelDb); }

    // The level at y, the inverse of yForDb within the plot (needs a plot of some height).
    float dbForY (float y) const noexcept;

    // Whether a point is on the plot and close enough to the ceiling line to grab it.
    bool hitsCeilingLine (juce::Point<float> position, float ceilingDb) const noexcept;

    float plotWidth;
    float plotHeight;
    float stripTop;
    float stripHeight;
};

// The extremes of the input and the output over a run of history entries, as magnitudes.
struct ColumnPeaks
{
    float input = 0.0f;
    float output = 0.0f;
};

// Peaks of `length` entries, starting `newestOffset` entries back from the newest one.
ColumnPeaks peaksOf (const WaveHistory& history, int newestOffset, int length) noexcept;

// How the history maps onto the plot's pixel columns for a time span.
struct WaveColumns
{
    WaveColumns (const WaveHistory& source, int seconds, float plotWidth) noexcept;

    // Peaks of column c; column 0 holds the newest entries.
    ColumnPeaks peaks (int column) const noexcept { return peaksOf (history, column * step, step); }

    const WaveHistory& history;
    int step = 1;  // entries per column
    int count = 0; // columns that hold entries
};
} // namespace vorn
