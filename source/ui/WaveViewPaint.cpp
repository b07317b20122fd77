// The wave view's picture: grid, peak columns, red over-0-dBFS numbers, ceiling line, header and
// cut strip, drawn afresh from the history and the ceiling at every paint.

#include "state/Settings.h"
#include "ui/Fonts.h"
#include "ui/NumberFormat.h"
#include "ui/Palette.h"
#include "ui/WavePlot.h"
#include "ui/WaveView.h"

#include <vector>

namespace vorn
{
namespace
{
using WavePlot::decibelsOf;

constexpr float redNumberSpacing = 40.0f; // within this distance only the loudest peak is labelled
// The number's box, relative to the peak's column and height.
constexpr float redNumberLeft = -22.0f;
constexpr float redNumberTop = -15.0f;
constexpr float redNumberWidth = 44.0f;
constexpr float redNumberHeight = 13.0f;
constexpr float redNumberFontHeight = 11.0f;

// The same tag settings feed the grid's keep-clear range, the drawn tag and valueTextAreas, so all
// three agree on where the tag sits.
constexpr WavePlot::CeilingTag ceilingTag { 50.0f, 1, 10.0f, " dB" };

constexpr float headerTop = 6.0f;
constexpr float headerHeight = 20.0f;
constexpr float titleLeft = 12.0f;
constexpr float readoutLeft = 72.0f;
constexpr float titleFontHeight = 11.0f;
constexpr float readoutFontHeight = 12.0f;

constexpr int recentEntries = 40; // a tenth of a second
// Cuts at or below this are printed as "0.0 dB" and in the dim colour.
constexpr float smallestShownCutDb = 0.05f;
constexpr float captionRise = 15.0f;
constexpr float captionHeight = 14.0f;
constexpr float maxCaptionInset = 66.0f;
constexpr float nowCaptionInset = 180.0f;
constexpr float valueWidth = 62.0f;
constexpr float maxValueInset = 52.0f;
constexpr float nowValueInset = 166.0f;
constexpr float captionFontHeight = 10.0f;
constexpr float valueFontHeight = 12.0f;

struct RedCandidate
{
    float x;
    float levelDb;
};

// A silent output gives no cut. Otherwise its floored −180 dB would turn into a huge one. Example:
// input 1.0 and output 0.5 give 0 − (−6.02) ≈ 6.02 dB.
float cutOf (const ColumnPeaks& peaks) noexcept
{
    if (peaks.output > 0.0f && peaks.input > peaks.output)
        return decibelsOf (peaks.input) - decibelsOf (peaks.output);
    return 0.0f;
}

juce::String cutText (float cutDb)
{
    // A cut is printed as a negative number with one decimal, followed by " dB".
    return cutDb > smallestShownCutDb ? formatNumber (-cutDb, 1, false) + " dB" : juce::String ("0.0 dB");
}

// Among candidates closer than the spacing, only the loudest (the newest of equals) is labelled.
bool isOutshone (const std::vector<RedCandidate>& candidates, size_t index)
{
    const auto& candidate = candidates[index];
    for (size_t other = 0; other < candidates.size(); ++other)
    {
        // Candidates 40 px or more apart never compete. Each candidate is checked against every
        // other one, so the cost grows with the square of the number of overs.
        if (other == index || std::abs (candidates[other].x - candidate.x) >= redNumberSpacing)
            continue;
        const float otherLevel = candidates[other].levelDb;
        // Ties go to the lower index, which is the candidate pushed first and so the one further
        // right. Being outshone is not passed along: a quiet peak 30 px from a hidden louder one
        // can still be hidden by it.
        if (otherLevel > candidate.levelDb || (otherLevel == candidate.levelDb && other < index))
            return true;
    }
    return false;
}
} // namespace

// The columns are built once per paint and shared by the peak columns and the cut strip. Each
// later call draws over the earlier ones: grid, then columns, then ceiling, then header and strip.
void WaveView::paint (juce::Graphics& g)
{
    const auto layout = geometry();
    const WaveColumns columns (history, seconds, layout.plotWidth);

    g.setColour (Palette::panel);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), Palette::cornerSize);

    // The keep-clear range is the tag's vertical extent at the current ceiling, so grid labels
    // move out from under the tag as the ceiling moves.
    WavePlot::paintGrid (g, layout.scale(), WaveGeometry::plotLeft, layout.plotWidth,
                         ceilingTag.areaBeside (layout.plotRight(), layout.yForDb (ceilingDb())).getVerticalRange());
    const float windowPeak = paintColumns (g, layout, columns);
    paintCeiling (g, layout);
    paintHeader (g, windowPeak);
    paintCutStrip (g, layout, columns);
}

float WaveView::paintColumns (juce::Graphics& g, const WaveGeometry& layout, const WaveColumns& columns) const
{
    float windowPeak = 0.0f;
    std::vector<RedCandidate> candidates;

    for (int c = 0; c < columns.count; ++c)
    {
        // Column c sits c pixels left of the plot's last pixel column, so column 0 is the
        // rightmost one.
        const float x = layout.plotRight() - 1.0f - static_cast<float> (c);
        const auto peaks = columns.peaks (c);
        // An output above the input (a gain after the clipper) is drawn as high as the input.
        WavePlot::paintPeakColumn (g, layout.scale(), x, juce::jmin (peaks.input, peaks.output), peaks.input);

        // Only an input peak above full scale (a magnitude of 1.0, or 0 dBFS) becomes a candidate
        // for a red number.
        if (peaks.input > 1.0f)
            candidates.push_back ({ x, decibelsOf (peaks.input) });

        // The readout is taken from input peaks, not output peaks. It stays 0 when there are no
        // columns.
        windowPeak = juce::jmax (windowPeak, peaks.input);
    }

    // The red numbers are drawn after every column, so no later column can cover one.
    g.setColour (Palette::red);
    g.setFont (regularFont (redNumberFontHeight));
    for (size_t i = 0; i < candidates.size(); ++i)
        if (! isOutshone (candidates, i))
            g.drawText (formatNumber (candidates[i].levelDb, 1, true),
                        juce::Rectangle<float> (candidates[i].x + redNumberLeft,
                                                layout.yForDb (candidates[i].levelDb) + redNumberTop,
                                                redNumberWidth, redNumberHeight),
                        juce::Justification::centred, true);

    return windowPeak;
}

void WaveView::paintCeiling (juce::Graphics& g, const WaveGeometry& layout) const
{
    // The line is drawn 2 px thick while the pointer is over it or dragging it, and 1 px
    // otherwise.
    const bool highlighted = hoverCeiling || draggingCeiling;
    WavePlot::paintCeiling (g, layout.scale(), WaveGeometry::plotLeft, layout.plotWidth, ceilingDb(), highlighted ? 2.0f : 1.0f,
                            ceilingTag);
}

void WaveView::paintHeader (juce::Graphics& g, float windowPeak) const
{
    const bool english = isEnglish();
    const auto width = static_cast<float> (getWidth());

    g.setColour (Palette::textDim);
    g.setFont (boldFont (titleFontHeight));
    g.drawText (english ? "PEAKS" : "PICOS",
                juce::Rectangle<float> (titleLeft, headerTop, juce::jmax (width - 2.0f * titleLeft, 0.0f), headerHeight),
                juce::Justification::centredLeft, true);

    // A window with no signal shows the minus-infinity text rather than the −180 dB floor.
    const auto level = windowPeak > 0.0f ? formatNumber (decibelsOf (windowPeak), 1, true) : minusInfinityText();
    // The readout turns red once any input peak in the window went over 0 dBFS.
    g.setColour (windowPeak > 1.0f ? Palette::red : Palette::text);
    g.setFont (regularFont (readoutFontHeight));
    // fromUTF8 keeps the accented character intact in the Spanish label.
    g.drawText (juce::String::fromUTF8 (english ? "max peak " : "pico máx ") + level + " dBFS",
                juce::Rectangle<float> (readoutLeft, headerTop, juce::jmax (width - readoutLeft - titleLeft, 0.0f), headerHeight),
                juce::Justification::centredLeft, true);
}

void WaveView::paintCutStrip (juce::Graphics& g, const WaveGeometry& layout, const WaveColumns& columns) const
{
    const float left = WaveGeometry::plotLeft;
    const float width = layout.plotWidth;

    const juce::Rectangle<float> strip (left, layout.stripTop, width, layout.stripHeight);
    WavePlot::paintStrip (g, strip);

    float windowCut = 0.0f;
    for (int c = 0; c < columns.count; ++c)
    {
        const float cut = cutOf (columns.peaks (c));
        // Columns without a cut draw no bar, and they never raise the window maximum.
        if (cut <= 0.0f)
            continue;
        WavePlot::paintCutBar (g, strip, layout.plotRight() - 1.0f - static_cast<float> (c), cut);
        windowCut = juce::jmax (windowCut, cut);
    }

    // The NOW value comes straight from the newest history entries, not from the columns, so it
    // does not depend on the chosen time span.
    const float nowCut = recentCut();
    const bool english = isEnglish();
    const float captionTop = layout.stripTop - captionRise;
    // Widths are clamped at zero, so a narrow view gives empty boxes rather than negative ones.
    const auto row = [=] (float x, float w) { return juce::Rectangle<float> (x, captionTop, juce::jmax (w, 0.0f), captionHeight); };

    g.setColour (Palette::textDim);
    g.setFont (boldFont (captionFontHeight));
    g.drawText (english ? "CUT" : "RECORTE", row (left, width), juce::Justification::centredLeft, true);
    // The captions are right-aligned in rows shortened by their insets, which puts each caption
    // just left of its value box.
    g.drawText (juce::String::fromUTF8 (english ? "MAX" : "MÁX"), row (left, width - maxCaptionInset),
                juce::Justification::centredRight, true);
    g.drawText (english ? "NOW" : "AHORA", row (left, width - nowCaptionInset), juce::Justification::centredRight, true);

    g.setFont (regularFont (valueFontHeight));
    g.setColour (windowCut > smallestShownCutDb ? Palette::blue : Palette::textDim);
    // The value boxes start at plot width minus the inset. valueTextAreas repeats this exact
    // arithmetic, so a change here must be made there too.
    g.drawText (cutText (windowCut), row (width - maxValueInset, valueWidth), juce::Justification::centredRight, true);
    g.setColour (nowCut > smallestShownCutDb ? Palette::text : Palette::textDim);
    g.drawText (cutText (nowCut), row (width - nowValueInset, valueWidth), juce::Justification::centredRight, true);
}

// The four rectangles mirror the header readout, the MAX and NOW values and the ceiling tag as
// they are drawn above. They have to be kept in step with those painters.
std::vector<juce::Rectangle<int>> WaveView::valueTextAreas() const
{
    const auto layout = geometry();
    const float width = static_cast<float> (getWidth());
    const float captionTop = layout.stripTop - captionRise;
    const juce::Rectangle<float> areas[] {
        { readoutLeft, headerTop, juce::jmax (width - readoutLeft - titleLeft, 0.0f), headerHeight },
        { layout.plotWidth - maxValueInset, captionTop, valueWidth, captionHeight },
        { layout.plotWidth - nowValueInset, captionTop, valueWidth, captionHeight },
        ceilingTag.areaBeside (layout.plotRight(), layout.yForDb (ceilingDb())),
    };
    std::vector<juce::Rectangle<int>> result;
    for (const auto& area : areas)
        result.push_back (area.getSmallestIntegerContainer());
    return result;
}

float WaveView::recentCut() const noexcept
{
    float largest = 0.0f;
    // This looks at most 40 entries, one at a time, and finds the largest cut among them. An empty
    // history gives 0.
    for (int i = 0; i < juce::jmin (history.count, recentEntries); ++i)
        largest = juce::jmax (largest, cutOf (peaksOf (history, i, 1)));
    return largest;
}
} // namespace vorn
