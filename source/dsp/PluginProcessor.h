#pragma once

#include "dsp/ClipEngine.h"
#include "dsp/Decibels.h"
#include "dsp/EngineChoice.h"
#include "dsp/PeakHistory.h"
#include "dsp/TruePeakDetector.h"
#include "dsp/TruePeakLimiter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

// The plug-in's processor: declares the buses and the nine parameters, owns every piece of DSP
// state and the values the editor reads, and tells the host its latency.
class VornAudioProcessor : public juce::AudioProcessor,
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

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Read by the editor.
    std::atomic<bool> editorOpen { false };
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;
    std::atomic<float> inputPeakDb { silenceDb };
    std::atomic<float> outputPeakDb { silenceDb };
    std::atomic<bool> overCeiling { false };

    static constexpr int historySlots = 4096;
    juce::AbstractFifo historyFifo { historySlots };
    std::array<PeakHistoryEntry, historySlots> history {};

    // A/B comparison slots. Like the undo history and the preset name, they are the message
    // thread's, but a host may save or restore the state from a thread of its own: the interface
    // goes through the operations below, which take the state lock, never through the members.
    std::array<juce::ValueTree, 2> abSnapshots;
    int activeSnapshot = 0;

    // Any slot above 0 is B, anything else A. Stores the setting in use in its slot, brings the
    // other one back (or keeps the current one on a first visit) and clears the undo history.
    void selectSnapshot (int slot);

    // Starts a new undo step: the next change of a value is recorded apart from the ones before.
    void beginUndoStep();
    // Values still waiting to reach the tree are recorded first, so the latest change is the one
    // undone.
    void undo();
    void redo();

    // What the interface shows of the state, read in one go.
    struct SettingStatus
    {
        juce::String presetName; // "" after Init or in a fresh instance
        int activeSnapshot;
        bool canUndo, canRedo;
    };
    SettingStatus settingStatus() const;

    // Names the setting; never part of the undo history.
    void setPresetName (const juce::String& name);

    // Runs setValues (which sets parameters through the host-notifying path) as one undo step of
    // its own: values waiting from before go to the step before, the preset's values are recorded
    // at once and the step is closed, so a change right after it is a step of its own and an undo
    // right after it reverts the preset. Then names the setting.
    void applyPreset (const std::function<void()>& setValues, const juce::String& name);

private:
    // Lets tests play the message thread's part at chosen moments and look at the hand-over slots.
    friend struct EngineHandoverProbe;

    using WantedEngine = EngineChoice;

    // The block's channels after the curve (in place, limited, then finished for output) and
    // the dry input lined up with them. A mono block's second processed channel is a copy of the first.
    struct Channels
    {
        double* processed[2];
        const double* dry[2];
        int count;
    };

    int channelsToProcess (int bufferChannels) const noexcept;
    void processDoubleBlock (juce::AudioBuffer<double>& block);
    // Runs the switch fade over n samples, its gains into the work buffer; returns the sample
    // after which the switch is due, or -1.
    int planSwitchFade (int n, bool changePending) noexcept;
    // Limiter, meters, output gain, bypass and switch fade for samples begin … end - 1.
    void finishSamples (const Channels& channels, int begin, int end, bool bypassOn, bool metering,
                        const double* fadeGains) noexcept;

    // The message thread's side of the engine hand-over, polled rather than triggered: posting a
    // message from the audio thread would lock the message queue and write to a pipe.
    void timerCallback() override;

    WantedEngine wantedEngine() const noexcept;
    bool isUsable (const ClipEngine& candidate, WantedEngine wanted) const noexcept;
    bool checkEngine() noexcept;
    void retirePendingEngine() noexcept;
    void requestEngine (WantedEngine wanted) noexcept;
    void performSwitch() noexcept;
    int totalLatency() const noexcept;
    void configureCurve (ClipEngine& target) noexcept;
    void clearMetering() noexcept;
    void feedMeters (const Channels& channels, int begin, int end) noexcept;
    // ceilingGain: the highest ceiling the block's output may have been limited to.
    void publishMeters (float inPeak, float outPeak, double ceilingGain) noexcept;
    void recordPendingValues();

    std::atomic<float>* ceilingParam = nullptr;
    std::atomic<float>* modeParam = nullptr;
    std::atomic<float>* softnessParam = nullptr;
    std::atomic<float>* gainParam = nullptr;
    std::atomic<float>* qualityParam = nullptr;
    std::atomic<float>* renderQualityParam = nullptr;
    std::atomic<float>* phaseParam = nullptr;
    std::atomic<float>* deltaParam = nullptr;
    std::atomic<float>* bypassParam = nullptr;

    // How often the message thread looks for engines to build or free and latency to report:
    // short next to the 5 ms fades, long enough to cost nothing while idle.
    static constexpr int handoverPollMilliseconds = 10;

    std::unique_ptr<ClipEngine> engine;
    std::atomic<ClipEngine*> pendingEngine { nullptr };
    std::atomic<ClipEngine*> retiredEngine { nullptr };
    std::atomic<int> requestedConfig { -1 };
    std::atomic<int> latencySamples { 0 };
    std::atomic<int> prepareGeneration { 0 };
    std::atomic<int> preparedBlockSize { 0 };
    std::atomic<double> preparedSampleRate { 48000.0 };
    bool deltaActive = false;

    TruePeakLimiter limiter;
    std::array<TruePeakDetector, 4> meterDetectors; // input L, input R, output L, output R
    float blockInPeak = 0.0f, blockOutPeak = 0.0f;
    bool meteringBefore = false; // editorOpen as the previous block saw it

    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> outputGain { 0.0 };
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
    juce::AudioBuffer<double> dryRing;
    int dryWritePos = 0;
    int dryRingLength = 0;
    int numProcessedChannels = 2;
    int maxBlock = 1;
    double sampleRate = 48000.0;
    double bypassMix = 0.0, bypassStep = 0.0;
    double switchFade = 1.0;
    int silenceAfterSwitch = 0; // samples to keep muted after a switch while the new chain fills
    std::atomic<bool> prepared { false };

    PeakHistoryEntry historyAccumulator {};
    int samplesPerEntry = 120;
    int historyCounter = 0;

    // Guards the undo history, the A/B snapshots and the live tree against a host's save or
    // restore on another thread.
    juce::CriticalSection stateLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornAudioProcessor)
};
