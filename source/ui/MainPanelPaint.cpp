// The parts of the face that the panel paints itself: background, emblem, title, captions, the two
// background panels, the latency readout and the over-the-ceiling warning.

#include "ui/MainPanel.h"

#include "plugin/PluginProcessor.h"
#include "ui/Fonts.h"
#include "ui/LatencyReadout.h"
#include "ui/Palette.h"
#include "ui/PanelLayout.h"
#include "ui/PanelTexts.h"

#include <algorithm>

namespace vorn
{
namespace
{
constexpr float titleFontHeight = 26.0f;
constexpr float titleKerning = 0.12f;
constexpr float subtitleGap = 8.0f;
constexpr float captionFontHeight = 11.0f;
constexpr float smallFontHeight = 10.0f;
constexpr float latencyCaptionFontHeight = 9.0f;
// The over-the-ceiling warning may wrap onto at most two lines before drawFittedText squeezes it.
constexpr int warningLines = 2;
} // namespace

void MainPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);

    // The emblem is null when its SVG failed to parse, and is then left out.
    if (emblem != nullptr)
        emblem->drawWithin (g, PanelLayout::emblem, juce::RectanglePlacement::centred, 1.0f);

    const auto titleFont = kernedBoldFont (titleFontHeight, titleKerning);
    g.setColour (Palette::text);
    g.setFont (titleFont);
    g.drawText (PanelTexts::title, PanelLayout::title, juce::Justification::centredLeft, true);

    // How wide the title is depends on the platform's typeface: where it is wide, the subtitle moves
    // right instead of running into it.
    const float titleRight = PanelLayout::title.getX() + titleFont.getStringWidthFloat (PanelTexts::title);
    g.setColour (Palette::textDim);
    g.setFont (boldFont (captionFontHeight));
    // The subtitle starts at its layout x or 8 px past the measured title, whichever lies further
    // right: a title at x 60 measuring 180 px puts the subtitle at no less than 248.
    g.drawText (PanelTexts::subtitle,
                PanelLayout::subtitle.withX (std::max (PanelLayout::subtitle.getX(), titleRight + subtitleGap)),
                juce::Justification::centredLeft, true);
    g.drawText (PanelTexts::qualityCaption.current(), PanelLayout::qualityCaption, juce::Justification::centredRight, true);

    paintMeterColumn (g);

    g.setColour (Palette::panel);
    // Painted after the meter column; the mode buttons and the delta button are children, so they
    // draw on top of this strip.
    g.fillRoundedRectangle (PanelLayout::bottomStrip, Palette::cornerSize);

    g.setColour (Palette::textDim);
    g.setFont (boldFont (smallFontHeight));
    g.drawText (PanelTexts::modeCaption.current(), PanelLayout::modeCaption, juce::Justification::centredLeft, true);
}

void MainPanel::paintMeterColumn (juce::Graphics& g) const
{
    g.setColour (Palette::panel);
    g.fillRoundedRectangle (PanelLayout::meterColumn.toFloat(), Palette::cornerSize);

    g.setColour (Palette::textDim);
    g.setFont (boldFont (latencyCaptionFontHeight));
    g.drawText (PanelTexts::latencyCaption.current(), PanelLayout::latencyCaption, juce::Justification::centred, true);
    g.setFont (regularFont (smallFontHeight));
    // Read from the processor on every paint; before a sample rate is known (0), latencyText falls
    // back to 48 kHz.
    g.drawText (latencyText (processor.getLatencySamples(), processor.getSampleRate()),
                PanelLayout::latencyReadout, juce::Justification::centred, true);

    // The timer counts overHoldTicks down, so the warning stays up while it is above zero: 60
    // ticks of 33 ms come to about two seconds.
    if (overHoldTicks > 0)
    {
        g.setColour (Palette::red);
        g.setFont (boldFont (smallFontHeight));
        g.drawFittedText (PanelTexts::overCeilingWarning.current(), PanelLayout::overCeilingWarning,
                          juce::Justification::centred, warningLines, 0.0f);
    }
}
} // namespace vorn
