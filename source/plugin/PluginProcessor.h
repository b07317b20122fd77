#pragma once

#include "plugin/DisplayFeed.h"
#include "plugin/DisplayMeters.h"
#include "plugin/DryPath.h"
#include "plugin/EngineSwitcher.h"
#include "plugin/LatencyInForce.h"
#include "plugin/OutputStage.h"
#include "plugin/Parameters.h"
#include "plugin/SettingHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn
{
// The plug-in's processor: declares the buses and the parameters, and runs each block through its
// parts in turn: the dry path keeps the input for alignment and bypass, the engine switcher holds
// the oversampled curve in force, the output stage limits and finishes, the display meters feed
// whatever display is open. It tells the host its latency.
class VornAudioProcessor : public juce::AudioProcessor,
                           public LatencyInForce,
                           private juce::Timer
{
public:
    VornAudioProcessor();
    ~VornAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    // The engine has no interface: the plug-in formats create a VornPlugin, which adds the editor.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    int latencyInForce() const noexcept override { return engines.latency(); }

    // The parameters by type: what the audio thread reads, the interface attaches to and the
    // renderer sets.
    Parameters& params() noexcept { return parameterRefs; }
    const Parameters& params() const noexcept { return parameterRefs; }

    // What the audio thread publishes for a display, and the switch that asks for it.
    DisplayFeed& displayFeed() noexcept { return feed; }

    // Undo, the A/B comparison and the preset name, for the interface and the presets.
    SettingHistory& settingHistory() noexcept { return history; }
    const SettingHistory& settingHistory() const noexcept { return history; }

private:
    // Declared before the parameter state, which is built from the layout these references fill.
    Parameters parameterRefs;

public:
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

private:
    // Lets tests play the message thread's part at chosen moments and look at the hand-over slots.
    friend struct EngineHandoverProbe;

    explicit VornAudioProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout);

    int channelsToProcess (int bufferChannels) const noexcept;
    void processDoubleBlock (juce::AudioBuffer<double>& block);
    // Output stage and meters for samples begin … end - 1.
    void finishSamples (const BlockChannels& channels, int begin, int end, bool bypassOn, bool metering,
                        const double* fadeGains) noexcept;

    // The message thread's side of the engine hand-over and of the latency report, polled rather
    // than triggered: posting a message from the audio thread would lock the message queue and
    // write to a pipe.
    void timerCallback() override;

    EngineChoice wantedEngine() const noexcept;
    // Every part at rest at the settings the parameters hold now, as if they had always held them.
    void restartAtCurrentSettings() noexcept;
    // The first block after a preparation or reset, before anything has been output.
    void takeFirstBlockSettings();
    // Audio thread, where the switch fade has reached silence: the new engine and DELTA state.
    void performSwitch() noexcept;
    int totalLatency() const noexcept;
    void configureCurve (ClipEngine& target) noexcept;

    // How often the message thread looks for engines to build or free and latency to report:
    // short next to the 5 ms fades, long enough to cost nothing while idle.
    static constexpr int handoverPollMilliseconds = 10;

    SettingHistory history { parameters, undoManager };
    EngineSwitcher engines;
    DryPath dryPath;
    OutputStage output;
    DisplayFeed feed;
    DisplayMeters meters { feed };
    bool deltaActive = false;
    // Nothing has been output since the last preparation or reset: the settings a host sends with
    // the first block are then taken at once, with no glide or fade, since there is nothing to click.
    bool firstBlockPending = false;

    juce::AudioBuffer<double> conversionBuffer;
    // maxBlock samples per slot: the dry input lined up with the block, the limiter's second
    // channel for a mono block, the switch fade's gains.
    enum WorkSlot
    {
        dryLeftSlot,
        dryRightSlot,
        monoRightSlot,
        fadeSlot,
        workSlots
    };
    juce::AudioBuffer<double> workBuffer;
    int numProcessedChannels = 2;
    int maxBlock = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornAudioProcessor)
};
} // namespace vorn
