/*
 * Derives the wave view's layout from its size: the plot after fixed margins, the cut strip's
 * place, conversion from y back to decibels, and the hit test for grabbing the ceiling line.
 * WaveColumns chooses how many history entries each pixel column merges for a time span. peaksOf
 * reads those entries counting back from the newest.
 */
#include "ui/WaveGeometry.h"

#include <cmath>

namespace vorn
{
namespace
{
constexpr float sideMargins = 20.0f;
constexpr float scaleLabelWidth = 52.0f; // room for the ceiling's tag with its unit
constexpr float stripBelowPlot = 62.0f;
constexpr float stripBottomMargin = 8.0f;
constexpr float stripMaxHeight = 36.0f;
} // namespace

// Each subtraction is clamped at zero, so a view smaller than its margins gives an empty plot and
// never a negative size: a width of 300 gives 300 − 20 − 52 = 228.
WaveGeometry::WaveGeometry (float viewWidth, float viewHeight) noexcept
    : plotWidth (juce::jmax (juce::jmax (viewWidth - sideMargins, 0.0f) - scaleLabelWidth, 0.0f)),
      plotHeight (juce::jmax (juce::jmax (viewHeight - plotTop, 0.0f) - stripBelowPlot, 0.0f))
{
    const float stripBottom = juce::jmax (viewHeight - stripBottomMargin, 0.0f);
    // The strip ends 8 px above the bottom and is 36 px tall, shorter only in a view under 44 px
    // high.
    stripHeight = juce::jmin (stripBottom, stripMaxHeight);
    stripTop = stripBottom - stripHeight;
}

float WaveGeometry::dbForY (float y) const noexcept
{
    using WavePlot::bottomDb, WavePlot::topDb;
    // Linear: plotBottom maps to bottomDb and plotTop to topDb. It divides by plotHeight, so a
    // zero-height plot gives no finite level.
    return (plotBottom() - y) / plotHeight * (topDb - bottomDb) + bottomDb;
}

bool WaveGeometry::hitsCeilingLine (juce::Point<float> position, float ceilingDb) const noexcept
{
    // Half-open on both axes, and within 6 px of the ceiling's y.
    return position.x >= plotLeft && position.x < plotRight()
           && position.y >= plotTop && position.y < plotBottom()
           && std::abs (position.y - yForDb (ceilingDb)) <= ceilingGrabDistance;
}

ColumnPeaks peaksOf (const WaveHistory& history, int newestOffset, int length) noexcept
{
    ColumnPeaks peaks;
    for (int i = newestOffset; i < newestOffset + length; ++i)
    {
        // Offset 0 reads nthOldest (count − 1), the newest entry; callers keep newestOffset +
        // length within count. Negated minima turn negative swings into magnitudes.
        const auto& entry = history.nthOldest (history.count - 1 - i);
        peaks.input = juce::jmax (peaks.input, entry.inMax, -entry.inMin);
        peaks.output = juce::jmax (peaks.output, entry.outMax, -entry.outMin);
    }
    return peaks;
}

WaveColumns::WaveColumns (const WaveHistory& source, int seconds, float plotWidth) noexcept
    : history (source)
{
    const int pixelColumns = static_cast<int> (plotWidth);
    // Under one pixel wide, step stays 1 and count 0: no columns.
    if (pixelColumns < 1)
        return;

    // Entries per column, rounded and at least 1: 10 s at 100 entries per second over 500 columns
    // gives 2. count takes only whole columns the history fills, at most one per pixel.
    step = juce::jmax (1, juce::roundToInt (seconds * historyEntriesPerSecond / static_cast<double> (pixelColumns)));
    count = juce::jmin (pixelColumns, history.count / step);
}
} // namespace vorn
