// The panel's periodic refresh: it polls what the audio thread has published and moves it into the
// views, and keeps the parameter-driven buttons in line. All the meters' timing lives here.

#include "ui/MainPanel.h"

#include "dsp/Decibels.h"
#include "plugin/PluginProcessor.h"
#include "state/Settings.h"
#include "ui/MeterBallistics.h"
#include "ui/PanelLayout.h"

#include <algorithm>

namespace vorn
{
namespace
{
// The largest input magnitude among the newest entries: the curve view's dot (0 when empty).
float recentInputPeak (const WaveHistory& history, int entries) noexcept
{
    float peak = 0.0f;
    for (int i = 1; i <= std::min (history.count, entries); ++i)
    {
        const auto& entry = history.nthOldest (history.count - i);
        peak = std::max ({ peak, entry.inMax, -entry.inMin });
    }
    return peak;
}
} // namespace

void MainPanel::timerCallback()
{
    drainPeakHistory();

    curveView.inputPeak = recentInputPeak (waveHistory, curveDotEntries);
    curveView.repaint();
    waveView.repaint();

    auto& feed = processor.displayFeed();
    MeterBallistics::advance (inputMeter, feed.takeInputPeakDb().value_or (silenceDb));
    inputMeter.repaint();

    // Under DELTA the output is what was cut, before any gain; otherwise show the level after the gain.
    const auto& parameters = processor.params();
    outputMeter.offsetDb = parameters.delta.get() ? 0.0f : parameters.gain.get();
    MeterBallistics::advance (outputMeter, feed.takeOutputPeakDb().value_or (silenceDb));
    outputMeter.repaint();

    if (feed.takeOverCeiling())
        overHoldTicks = overCeilingTicks;
    else if (overHoldTicks > 0)
        --overHoldTicks;

    refreshParameterControls();
    refreshStateControls();

    if (const auto column = PanelLayout::meterColumn.getIntersection (getLocalBounds()); ! column.isEmpty())
        repaint (column);
}

void MainPanel::drainPeakHistory()
{
    // The queue is always emptied, frozen or not: freezing only stops the picture from moving.
    std::array<PeakHistoryEntry, maxHistoryRead> batch;
    for (;;)
    {
        const int read = processor.displayFeed().takeHistory (batch.data(), maxHistoryRead);
        if (read == 0)
            return;

        if (! waveView.freezeButton.getToggleState())
            std::for_each (batch.begin(), batch.begin() + read, [this] (const auto& entry) { waveHistory.append (entry); });
    }
}

void MainPanel::refreshParameterControls()
{
    const auto mode = processor.params().clipMode();
    for (const auto& info : clipModes)
        modeButton (info.mode).setToggleState (info.mode == mode, juce::dontSendNotification);

    // Softness has no effect on a plain clip.
    if (const bool plain = infoFor (mode).family == CurveFamily::plainClip; softnessKnob.dimmed != plain)
    {
        softnessKnob.dimmed = plain;
        softnessKnob.repaint();
    }

    qualityButton.setButtonText (qualityNames()[processor.params().quality.getIndex()]);
}

void MainPanel::refreshStateControls()
{
    const auto status = processor.settingHistory().status();
    presetButton.setButtonText (presetFace.text (status.presetName, isEnglish()));
    aButton.setToggleState (status.activeSnapshot == 0, juce::dontSendNotification);
    bButton.setToggleState (status.activeSnapshot == 1, juce::dontSendNotification);
    undoButton.setEnabled (status.canUndo);
    redoButton.setEnabled (status.canRedo);
}
} // namespace vorn
