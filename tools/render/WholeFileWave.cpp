/*
 * Paints a whole render result as one picture: a peak waveform of input against output with one
 * column per plot pixel, red marks where the output passes the ceiling, a strip of cut bars below,
 * the ceiling line, a header with title, sample peaks and colour legend, a time axis and a caption
 * for the strip. paint walks the columns, pooling or spreading the result's peak entries and
 * window cuts over them, and gathers the largest peaks on the way. paintHeader prints those peaks,
 * so it is called after the loop.
 */
#include "WholeFileWave.h"

#include "dsp/Decibels.h"
#include "ui/BilingualText.h"
#include "ui/Fonts.h"
#include "ui/NumberFormat.h"
#include "ui/Palette.h"
#include "ui/WavePlot.h"

#include <cmath>

namespace vorn
{
namespace
{
using WavePlot::decibelsOf;

using WholeFileWave::Layout;
constexpr float headerFontHeight = 11.0f;
constexpr float labelFontHeight = 10.0f;
constexpr float legendFontHeight = 11.0f;
constexpr float valueFontHeight = 12.0f;
constexpr WavePlot::CeilingTag ceilingTag { Layout::scaleWidth - 2.0f, 2, labelFontHeight };
constexpr float overTolerance = 1.0001f; // the output this much above the ceiling counts as over
constexpr int minimumTickSpacing = 70;   // pixels between time labels
// Candidate label intervals in seconds, smallest first; paintTimeAxis takes the first that leaves
// enough room, up to one hour.
constexpr double tickSteps[] = { 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600 };

juce::String levelText (float magnitude)
{
    // A zero magnitude prints minusInfinityText instead of a decibel value.
    return magnitude > 0.0f ? formatNumber (decibelsOf (magnitude), 2, true) : minusInfinityText();
}

// "0:05", "1:30", "1:00:00"; under ten seconds with the decimals the step needs.
juce::String timeText (double seconds, double step)
{
    // Steps under a second label plain seconds, with two decimals for steps under 0.1 s and one
    // decimal otherwise.
    if (step < 1.0)
        return formatNumber (seconds, step < 0.1 ? 2 : 1, false) + " s";
    // Whole-second steps round to the nearest second; for example 90 s gives 1:30 and 3725 s gives
    // 1:02:05.
    const auto whole = static_cast<int> (std::lround (seconds));
    const auto twoDigits = [] (int n) { return juce::String (n).paddedLeft ('0', 2); };
    if (whole >= 3600)
        return juce::String (whole / 3600) + ":" + twoDigits (whole / 60 % 60) + ":" + twoDigits (whole % 60);
    return juce::String (whole / 60) + ":" + twoDigits (whole % 60);
}

// The largest `peak` of the items under the column: column c covers [c, c + 1) / columns of the
// file. A short file's items cover several columns each; a long file's are pooled.
template <typename Item, typename Peak>
float columnPeak (const std::vector<Item>& items, int column, int columns, Peak peak)
{
    float largest = 0.0f;
    const auto c = static_cast<size_t> (column), n = static_cast<size_t> (columns), count = items.size();
    // Worked: 3 items over 6 columns give item 0 to columns 0 and 1 and item 1 to columns 2 and 3,
    // while 1000 items over 100 columns give column 5 items 50 to 59. Every item falls in some
    // column, and an empty vector yields 0.
    const size_t first = count > 0 ? juce::jmin (count - 1, c * count / n) : count;
    // The end is pushed at least one past first, so a column whose share rounds to nothing still
    // reads one item.
    for (size_t i = first; i < juce::jmin (count, juce::jmax (first + 1, (c + 1) * count / n)); ++i)
        largest = juce::jmax (largest, peak (items[i]));
    return largest;
}

struct Column
{
    float input = 0.0f, output = 0.0f, cutDb = 0.0f;
};

Column columnOf (const RenderResult& result, int column, int columns)
{
    // Each peak is the larger of the entry's maximum and its negated minimum; entries and window
    // cuts are mapped separately, so each spans the full width whatever their lengths.
    return { columnPeak (result.entries, column, columns, [] (const PeakHistoryEntry& e) { return juce::jmax (e.inMax, -e.inMin); }),
             columnPeak (result.entries, column, columns, [] (const PeakHistoryEntry& e) { return juce::jmax (e.outMax, -e.outMin); }),
             columnPeak (result.windowCuts, column, columns, [] (float cut) { return cut; }) };
}

void paintHeader (juce::Graphics& g, const Layout& layout, const RenderResult& result, float inputPeak, float outputPeak)
{
    // The header row starts at the plot's left edge, 6 px below the area's top, with the title on
    // the left and both sample peaks on the right of the same row.
    auto row = juce::Rectangle<int> (layout.bounds.getX() + Layout::plotLeft, layout.bounds.getY() + 6, layout.plot.getWidth(), 16);
    g.setColour (Palette::textDim);
    g.setFont (boldFont (headerFontHeight));
    g.drawText (BilingualText { "PICOS DE TODO EL ARCHIVO", "PEAKS OF THE WHOLE FILE" }.current(), row, juce::Justification::centredLeft, true);

    g.setFont (regularFont (valueFontHeight));
    g.setColour (Palette::text);
    g.drawText (BilingualText { "pico muestra: entrada ", "sample peak: input " }.current() + levelText (inputPeak) + BilingualText { " · salida ", " · output " }.current()
                    + levelText (outputPeak) + " dBFS",
                row, juce::Justification::centredRight, true);

    // The legend: what each colour is, for this kind of render.
    struct Key
    {
        juce::Colour colour;
        juce::String label;
    };
    const Key keys[] = {
        { Palette::grey, BilingualText { "salida", "output" }.current() },
        { Palette::blue, result.delta ? BilingualText { "entrada (la salida es solo lo cortado)", "input (the output is only what was cut)" }.current()
                                      : BilingualText { "cortado de la entrada", "cut from the input" }.current() },
        { Palette::red, BilingualText { "salida por encima del techo", "output over the ceiling" }.current() },
    };
    // The legend sits one row lower, 17 px down; each key takes a 10 px swatch, a 5 px gap and its
    // label's width plus 18 px.
    auto legend = row.translated (0, 17);
    g.setFont (regularFont (legendFontHeight));
    for (const auto& key : keys)
    {
        g.setColour (key.colour);
        g.fillRect (legend.removeFromLeft (10).withSizeKeepingCentre (10, 10));
        legend.removeFromLeft (5);
        const int width = juce::roundToInt (regularFont (legendFontHeight).getStringWidthFloat (key.label)) + 18;
        g.setColour (Palette::textDim);
        g.drawText (key.label, legend.removeFromLeft (width), juce::Justification::centredLeft, true);
    }
}

void paintTimeAxis (juce::Graphics& g, const Layout& layout, double seconds)
{
    const int width = layout.plot.getWidth();
    // Keeps the largest step if no candidate leaves enough room, and also when seconds is zero,
    // since the test then always fails.
    double step = tickSteps[std::size (tickSteps) - 1];
    // Example: 180 s over 700 px: a 15 s step gives about 58 px, too close, so 30 s (about 117 px)
    // is taken.
    for (const double candidate : tickSteps)
        if (seconds > 0.0 && candidate / seconds * width >= minimumTickSpacing)
        {
            step = candidate;
            break;
        }

    g.setFont (regularFont (labelFontHeight));
    const int top = layout.plot.getBottom();
    // The 1e-9 slack keeps a tick that falls exactly at the file's end despite rounding in k *
    // step.
    for (int k = 0; k * step <= seconds + 1.0e-9; ++k)
    {
        const double at = k * step;
        // Mapping over width - 1 puts a tick at the file's end on the last pixel column; a
        // zero-length file gets its one tick at the left edge.
        const int x = layout.plot.getX() + juce::roundToInt (seconds > 0.0 ? at / seconds * (width - 1) : 0.0);
        g.setColour (Palette::textDim);
        g.fillRect (x, top, 1, 4);
        const auto label = timeText (at, step);
        // The first label starts at its tick so it stays inside the plot; the others are centred
        // in an 80 px box around theirs.
        const auto justification = k == 0 ? juce::Justification::centredLeft : juce::Justification::centred;
        const int labelLeft = k == 0 ? x : x - 40;
        // A label whose box would run past the scale on the right is skipped, but its tick is
        // still drawn.
        if (labelLeft + 80 <= layout.plot.getRight() + Layout::scaleWidth)
            g.drawText (label, juce::Rectangle<int> (labelLeft, top + 4, 80, Layout::axisHeight - 4), justification, true);
    }
}

void paintStripCaption (juce::Graphics& g, const Layout& layout, const RenderResult& result)
{
    const auto row = juce::Rectangle<int> (layout.strip.getX(), layout.strip.getY() - Layout::stripCaptionHeight, layout.strip.getWidth(),
                                           Layout::stripCaptionHeight - 2);
    g.setColour (Palette::textDim);
    g.setFont (boldFont (labelFontHeight));
    g.drawText (BilingualText { "RECORTE (ENTRADA MENOS LO CONSERVADO, VENTANAS DE 10 ms)", "CUT (INPUT OVER WHAT WAS KEPT, 10 ms WINDOWS)" }.current(), row,
                juce::Justification::centredLeft, true);

    // The cut is printed negated, so a 3.2 dB cut is shown as -3.2 dB in blue; without a cut, 0 is
    // printed in the dim colour.
    const bool cut = result.largestCutDb > 0.0f;
    g.setFont (regularFont (valueFontHeight));
    g.setColour (cut ? Palette::blue : Palette::textDim);
    g.drawText (BilingualText { "recorte máximo ", "largest cut " }.current() + formatNumber (cut ? -result.largestCutDb : 0.0, 2, false) + " dB", row,
                juce::Justification::centredRight, true);
}
} // namespace

namespace WholeFileWave
{
void paint (juce::Graphics& g, juce::Rectangle<int> area, const RenderResult& result)
{
    const Layout layout (area);
    const WavePlot::Scale scale { static_cast<float> (layout.plot.getY()), static_cast<float> (layout.plot.getHeight()) };
    g.setColour (Palette::panel);
    g.fillRoundedRectangle (area.toFloat(), Palette::cornerSize);
    const auto plot = layout.plot.toFloat();
    const auto strip = layout.strip.toFloat();
    WavePlot::paintGrid (g, scale, plot.getX(), plot.getWidth());
    WavePlot::paintStrip (g, strip);

    const int columns = layout.plot.getWidth();
    // The ceiling is needed both as a gain, to test column peaks, and as a height, for the red
    // bars.
    const float ceiling = static_cast<float> (decibelsToGain (result.ceilingDb));
    const float ceilingY = scale.yForDb (result.ceilingDb);
    float inputPeak = 0.0f, outputPeak = 0.0f;
    // With no entries nothing is drawn, window cuts included, and both peaks stay 0, which the
    // header prints as minus infinity.
    for (int c = 0; c < columns && ! result.entries.empty(); ++c)
    {
        const auto column = columnOf (result, c, columns);
        inputPeak = juce::jmax (inputPeak, column.input);
        outputPeak = juce::jmax (outputPeak, column.output);
        const float x = static_cast<float> (layout.plot.getX() + c);

        // Unlike the editor, the whole file shows an output above its input at its own height.
        WavePlot::paintPeakColumn (g, scale, x, column.output, column.input);

        // The red bar runs from the output's height down to the ceiling, at least one pixel tall.
        if (column.output > ceiling * overTolerance)
        {
            const float outputY = scale.yForDb (decibelsOf (column.output));
            g.setColour (Palette::red);
            g.fillRect (x, outputY, 1.0f, juce::jmax (ceilingY - outputY, 1.0f));
        }

        if (column.cutDb > 0.0f)
            WavePlot::paintCutBar (g, strip, x, column.cutDb);
    }

    // Drawn after the columns so the ceiling line lies on top of them.
    WavePlot::paintCeiling (g, scale, plot.getX(), plot.getWidth(), result.ceilingDb, 1.0f, ceilingTag);

    // This must follow the loop, which is what finds inputPeak and outputPeak.
    paintHeader (g, layout, result, inputPeak, outputPeak);
    paintTimeAxis (g, layout, result.seconds());
    paintStripCaption (g, layout, result);
}
} // namespace WholeFileWave
} // namespace vorn
