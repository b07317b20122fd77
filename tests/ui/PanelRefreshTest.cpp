/*
 * Tests how the editor panel's timer tick carries data from the processor's display feed onto the
 * screen. It covers history entries drained into the wave history, the curve view's peak dot, the
 * input and output meters, the over-ceiling warning, and the buttons and knob that follow
 * parameters. Each fixture test queues or flags data on the processor side, calls timerCallback
 * directly in place of the timer, and reads the panel's public fields. The MeterBallistics tests
 * call MeterBallistics::advance on a bare MeterBar, once per tick, to pin down how it rises, holds
 * and falls.
 */
#include "support/PanelFixture.h"
#include "support/ProcessorFixture.h"
#include "ui/MeterBallistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorn
{
using namespace ProcessorFixture;

namespace
{
using PanelRefresh = PanelFixture;

// Entry i carries i in every field, so order and identity can be checked after the trip.
PeakHistoryEntry numbered (int i)
{
    const auto v = static_cast<float> (i);
    return { v, -v, v, -v };
}

// Queues entries as the audio thread does; returns how many found room.
int queue (VornAudioProcessor& processor, int first, int count)
{
    // Counts only the entries the feed accepts. When the feed has no room the entry is dropped, so
    // a result below count shows the queue filled up.
    int written = 0;
    for (int i = first; i < first + count; ++i)
        if (processor.displayFeed().queueHistoryEntry (numbered (i)))
            ++written;
    return written;
}

// Lists the first field of every entry from oldest to newest. Comparing this with range checks
// both that nothing was lost and that the order survived.
std::vector<float> historyInMax (const WaveHistory& history)
{
    std::vector<float> values;
    for (int i = 0; i < history.count; ++i)
        values.push_back (history.nthOldest (i).inMax);
    return values;
}

// Builds first, first + 1, and so on as floats, matching what numbered puts in each entry; range
// (900, 3) gives 900, 901, 902.
std::vector<float> range (int first, int count)
{
    std::vector<float> values;
    for (int i = first; i < first + count; ++i)
        values.push_back (static_cast<float> (i));
    return values;
}
} // namespace

TEST_F (PanelRefresh, OneTickDrainsTheWholeQueueInOrder)
{
    // 600 entries take three reads of at most 256; the read position wraps around the ring on the way.
    ASSERT_EQ (queue (processor, 0, 4000), 4000);
    // The next batch is asserted to fit in full, which relies on this tick having emptied the 4000
    // entries already waiting.
    panel->timerCallback();
    ASSERT_EQ (queue (processor, 4000, 600), 600);
    panel->timerCallback();

    EXPECT_EQ (processor.displayFeed().historyEntriesReady(), 0);
    // 4000 + 600 = 4600, so nothing was dropped across the two ticks.
    EXPECT_EQ (panel->waveHistory.count, 4600);
    EXPECT_EQ (historyInMax (panel->waveHistory), range (0, 4600));
}

TEST_F (PanelRefresh, FreezingKeepsEmptyingTheQueueButStopsThePicture)
{
    queue (processor, 0, 300);
    panel->timerCallback();
    // Read after an unfrozen tick, so the test can show that the frozen tick leaves the dot
    // untouched.
    const float dotBefore = panel->curveView.inputPeak;

    panel->waveView.freezeButton.setToggleState (true, juce::dontSendNotification);
    queue (processor, 300, 600);
    // The frozen tick still drains entries 300 to 899 from the feed, but it adds none of them to
    // the history.
    panel->timerCallback();
    EXPECT_EQ (processor.displayFeed().historyEntriesReady(), 0);
    EXPECT_EQ (historyInMax (panel->waveHistory), range (0, 300));
    EXPECT_EQ (panel->curveView.inputPeak, dotBefore);

    panel->waveView.freezeButton.setToggleState (false, juce::dontSendNotification);
    queue (processor, 900, 10);
    panel->timerCallback();
    EXPECT_EQ (panel->waveHistory.count, 310) << "what came while frozen is gone for good";
    // Index 300 is the first entry after the 300 that were kept. It holds 900, not 300, because
    // entries 300 to 899 were thrown away during the freeze.
    EXPECT_EQ (panel->waveHistory.nthOldest (300).inMax, 900.0f);
}

TEST_F (PanelRefresh, TheCurveDotIsTheLargestInputOfTheLastFortyEntries)
{
    panel->timerCallback();
    EXPECT_EQ (panel->curveView.inputPeak, 0.0f) << "an empty history puts no dot";

    const auto push = [this] (PeakHistoryEntry entry) { processor.displayFeed().queueHistoryEntry (entry); };
    push ({ 0.9f, -0.1f, 0.0f, 0.0f }); // 41st from the newest: too old to count
    push ({ 0.2f, -0.7f, 0.0f, 0.0f }); // the negative extreme counts as a magnitude
    for (int i = 0; i < 39; ++i)
        push ({ 0.3f, -0.3f, 0.0f, 0.0f });
    // 41 entries arrive. The newest 40 are the -0.7 one and the 39 at 0.3, so the dot is max (0.7,
    // 0.3) = 0.7, and the 0.9 entry falls outside the window.
    panel->timerCallback();

    EXPECT_FLOAT_EQ (panel->curveView.inputPeak, 0.7f);
}

TEST (MeterBallistics, ALonePeakFallsAfterItsHoldAndBothStopAtTheFloor)
{
    MeterBar meter ("IN");
    // A first reading above the floor sets both level and hold at once, with no rise time.
    MeterBallistics::advance (meter, -3.0f);
    EXPECT_EQ (meter.levelDb, -3.0f);
    EXPECT_EQ (meter.holdDb, -3.0f);

    for (int tick = 1; tick <= 30; ++tick)
    {
        MeterBallistics::advance (meter, -100.0f);
        // The level falls 1.5 dB per tick while the hold stays put; after 30 ticks the level sits
        // at -3 - 45 = -48 dB.
        EXPECT_FLOAT_EQ (meter.levelDb, -3.0f - 1.5f * static_cast<float> (tick));
        EXPECT_EQ (meter.holdDb, -3.0f) << "held for 30 ticks";
    }
    for (int tick = 1; tick <= 5; ++tick)
    {
        MeterBallistics::advance (meter, -100.0f);
        // Once the hold runs out, the held value falls 1 dB per tick, so after 5 ticks it is at -8
        // dB.
        EXPECT_FLOAT_EQ (meter.holdDb, -3.0f - static_cast<float> (tick));
    }

    // From -55.5 dB the level needs 30 more ticks to reach the floor, and the hold needs 92 from
    // -8 dB. 200 ticks cover both, and neither goes below -100.
    for (int tick = 0; tick < 200; ++tick)
        MeterBallistics::advance (meter, -100.0f);
    EXPECT_EQ (meter.levelDb, -100.0f);
    EXPECT_EQ (meter.holdDb, -100.0f);
}

TEST (MeterBallistics, ALouderPeakRisesAtOnceAndRestartsTheHold)
{
    MeterBar meter ("OUT");
    MeterBallistics::advance (meter, -12.0f);
    for (int tick = 0; tick < 20; ++tick)
        MeterBallistics::advance (meter, -100.0f);
    // holdTicks counts down by one on each advance, so 30 - 20 = 10 are left.
    EXPECT_EQ (meter.holdTicks, 10);

    // -6 dB is above the current hold, so it takes over both values and restarts the count at 30.
    MeterBallistics::advance (meter, -6.0f);
    EXPECT_EQ (meter.levelDb, -6.0f);
    EXPECT_EQ (meter.holdDb, -6.0f);
    EXPECT_EQ (meter.holdTicks, 30);

    MeterBallistics::advance (meter, -6.0f); // an equal peak also renews the hold
    EXPECT_EQ (meter.holdTicks, 30);
}

TEST_F (PanelRefresh, TicksTakeTheMetersPeaksAndLeaveSilenceBehind)
{
    processor.displayFeed().raisePeaks (-3.0f, -1.0f);
    panel->timerCallback();

    EXPECT_EQ (panel->inputMeter.levelDb, -3.0f);
    EXPECT_EQ (panel->outputMeter.holdDb, -1.0f);
    // The tick took both peaks, so the feed has nothing left to hand over.
    EXPECT_FALSE (processor.displayFeed().takeInputPeakDb().has_value()) << "taken";
    EXPECT_FALSE (processor.displayFeed().takeOutputPeakDb().has_value());

    panel->timerCallback();
    // No new peak arrived, so both levels fall by one 1.5 dB step: -3 becomes -4.5 and -1 becomes
    // -2.5.
    EXPECT_FLOAT_EQ (panel->inputMeter.levelDb, -4.5f);
    EXPECT_FLOAT_EQ (panel->outputMeter.levelDb, -2.5f);
}

TEST_F (PanelRefresh, TheOutputMeterShowsTheLevelAfterTheGainExceptUnderDelta)
{
    struct Case
    {
        float gain;
        bool delta;
        float offset;
    };
    for (const auto& c : { Case { 6.0f, false, 6.0f }, Case { 6.0f, true, 0.0f }, Case { -12.0f, false, -12.0f },
                           Case { 24.0f, true, 0.0f } })
    {
        setParameter (processor, ParameterIds::gain, c.gain);
        setParameter (processor, ParameterIds::delta, c.delta ? 1.0f : 0.0f);
        panel->timerCallback();
        // offsetDb follows the gain parameter, and DELTA forces it to 0 whatever the gain is; for
        // example, 24 dB with DELTA gives 0.
        EXPECT_FLOAT_EQ (panel->outputMeter.offsetDb, c.offset) << c.gain << (c.delta ? " with DELTA" : "");
        // The input meter never carries an offset, in any of the cases.
        EXPECT_EQ (panel->inputMeter.offsetDb, 0.0f);
    }
}

TEST_F (PanelRefresh, AnOverCeilingEventLightsTheWarningForSixtyTicksAndANewOneStartsThemAgain)
{
    processor.displayFeed().flagOverCeiling();
    panel->timerCallback();
    EXPECT_FALSE (processor.displayFeed().takeOverCeiling()) << "taken";
    // A flag starts the warning at 60 ticks, and the tick consumes the feed's flag.
    EXPECT_EQ (panel->overHoldTicks, 60);

    for (int tick = 0; tick < 20; ++tick)
        panel->timerCallback();
    // The count goes down by one per tick: 60 - 20 = 40.
    EXPECT_EQ (panel->overHoldTicks, 40);

    processor.displayFeed().flagOverCeiling();
    panel->timerCallback();
    // A new event resets the count to 60 rather than adding to the 39 that were left.
    EXPECT_EQ (panel->overHoldTicks, 60);

    for (int tick = 0; tick < 70; ++tick)
        panel->timerCallback();
    // 70 ticks outlast the 60, and the count stops at 0 instead of going negative.
    EXPECT_EQ (panel->overHoldTicks, 0);
}

TEST_F (PanelRefresh, ModeButtonsSoftnessDialAndQualityFaceFollowTheParameters)
{
    struct Case
    {
        float mode, quality;
        int litMode;
        bool dimmed;
        const char* qualityFace;
    };
    for (const auto& c : { Case { 0.0f, 4.0f, 0, true, "x16" }, Case { 2.0f, 8.0f, 2, false, "x256" },
                           Case { 3.0f, 0.0f, 3, false, "x1" }, Case { 1.0f, 2.0f, 1, false, "x4" } })
    {
        setParameter (processor, ParameterIds::mode, c.mode);
        setParameter (processor, ParameterIds::quality, c.quality);
        panel->timerCallback();

        // Exactly one of the four mode buttons is lit, the one whose index equals the mode value.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (panel->modeButtons[static_cast<size_t> (i)].getToggleState(), i == c.litMode) << "mode " << c.mode;
        EXPECT_EQ (panel->softnessKnob.dimmed, c.dimmed);
        // Of these cases only mode 0 dims the softness knob. The quality face is x followed by 2
        // to the power of the parameter, so 4 gives x16 and 8 gives x256.
        EXPECT_EQ (panel->qualityButton.getButtonText(), c.qualityFace);
    }
}

TEST_F (PanelRefresh, ConstructionSetsTheParameterControlsBeforeTheFirstTick)
{
    setParameter (processor, ParameterIds::mode, 2.0f);
    setParameter (processor, ParameterIds::quality, 5.0f);
    const auto fresh = makePanel();

    // No timerCallback has run yet, so the constructor alone must light mode 2, show quality 5 as
    // x32, start the meter at -100 dB and leave the warning off.
    EXPECT_TRUE (fresh->modeButtons[2].getToggleState());
    EXPECT_FALSE (fresh->softnessKnob.dimmed);
    EXPECT_EQ (fresh->qualityButton.getButtonText(), "x32");
    EXPECT_EQ (fresh->inputMeter.levelDb, -100.0f);
    EXPECT_EQ (fresh->overHoldTicks, 0);
}
} // namespace vorn
