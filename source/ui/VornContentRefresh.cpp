// The panel's periodic refresh: it polls what the audio thread has published and moves it into the
// views, and keeps the parameter-driven buttons in line. All the meters' timing lives here.

#include "ui/VornContent.h"

#include "dsp/ClipCurve.h"
#include "dsp/Decibels.h"
#include "dsp/ParameterIds.h"
#include "dsp/PluginProcessor.h"
#include "state/Settings.h"
#include "ui/MeterBallistics.h"
#include "ui/PanelLayout.h"
#include "ui/ParameterGesture.h"

#include <algorithm>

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

void VornContent::timerCallback()
{
    drainPeakHistory();

    curveView.inputPeak = recentInputPeak (waveHistory, curveDotEntries);
    curveView.repaint();
    waveView.repaint();

    MeterBallistics::advance (inputMeter, processor.inputPeakDb.exchange (silenceDb));
    inputMeter.repaint();

    // Under DELTA the output is what was cut, before any gain; otherwise show the level after the gain.
    const bool delta = processor.parameters.getRawParameterValue (ParameterIds::delta)->load() > 0.5f;
    outputMeter.offsetDb = delta ? 0.0f : processor.parameters.getRawParameterValue (ParameterIds::gain)->load();
    MeterBallistics::advance (outputMeter, processor.outputPeakDb.exchange (silenceDb));
    outputMeter.repaint();

    if (processor.overCeiling.exchange (false))
        overHoldTicks = overCeilingTicks;
    else if (overHoldTicks > 0)
        --overHoldTicks;

    refreshParameterControls();
    refreshStateControls();

    if (const auto column = PanelLayout::meterColumn.getIntersection (getLocalBounds()); ! column.isEmpty())
        repaint (column);
}

void VornContent::drainPeakHistory()
{
    // The queue is always emptied, frozen or not: freezing only stops the picture from moving.
    std::array<PeakHistoryEntry, maxHistoryRead> batch;
    auto& fifo = processor.historyFifo;
    for (;;)
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead (maxHistoryRead, start1, size1, start2, size2);
        const auto first = processor.history.begin();
        std::copy (first + start1, first + start1 + size1, batch.begin());
        std::copy (first + start2, first + start2 + size2, batch.begin() + size1);
        const int read = size1 + size2;
        fifo.finishedRead (read);

        if (read == 0)
            return;

        if (! waveView.freezeButton.getToggleState())
            std::for_each (batch.begin(), batch.begin() + read, [this] (const auto& entry) { waveHistory.append (entry); });
    }
}

void VornContent::refreshParameterControls()
{
    const int mode = parameterIndex (processor.parameters, ParameterIds::mode);
    for (size_t i = 0; i < modeButtons.size(); ++i)
        modeButtons[i].setToggleState (mode == static_cast<int> (i), juce::dontSendNotification);

    // Softness has no effect on a hard clip.
    if (const bool hard = mode == hardMode; softnessKnob.dimmed != hard)
    {
        softnessKnob.dimmed = hard;
        softnessKnob.repaint();
    }

    const int quality = std::clamp (parameterIndex (processor.parameters, ParameterIds::quality), 0, maxQualityIndex);
    qualityButton.setButtonText (qualityNames()[quality]);
}

void VornContent::refreshStateControls()
{
    const auto status = processor.settingStatus();
    presetButton.setButtonText (presetFace.text (status.presetName, isEnglish()));
    aButton.setToggleState (status.activeSnapshot == 0, juce::dontSendNotification);
    bButton.setToggleState (status.activeSnapshot == 1, juce::dontSendNotification);
    undoButton.setEnabled (status.canUndo);
    redoButton.setEnabled (status.canRedo);
}
