#include "plugin/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/MessagePump.h"
#include "support/TemporaryHome.h"
#include "ui/MainPanel.h"
#include "ui/VornPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace vorn
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Plays a loud sine through the processor, block after block, on a thread of its own, as a host's
// audio thread does, counting what that thread allocates.
class AudioThread
{
public:
    explicit AudioThread (VornAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    // Returns once the thread has processed at least one more block.
    void waitForAnotherBlock() const
    {
        const int seen = blocks.load();
        while (blocks.load() == seen)
            std::this_thread::yield();
    }

    int allocationsSoFar() const { return allocations.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        ScopedAllocationCounter counter;
        double phase = 0.0;
        while (running)
        {
            for (int i = 0; i < blockSize; ++i, phase += 0.05)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, static_cast<float> (1.5 * std::sin (phase)));
            processor.processBlock (buffer, midi);
            allocations = counter.allocations();
            ++blocks;
        }
    }

    VornAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<int> allocations { 0 };
    std::thread thread;
};
} // namespace

TEST (EditorLifetime, OpeningAndClosingWhileTheAudioThreadRunsNeitherCrashesNorAllocatesThere)
{
    TemporaryHome home;
    VornPlugin processor;
    processor.prepareToPlay (sampleRate, blockSize);
    AudioThread audio (processor);

    for (int i = 0; i < 100; ++i)
    {
        auto* editor = processor.createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        audio.waitForAnotherBlock();

        // The panel's refresh drains what the audio thread publishes meanwhile.
        auto& panel = dynamic_cast<MainPanel&> (*editor->getChildComponent (0));
        panel.timerCallback();
        deliverPendingMessages();
        audio.waitForAnotherBlock();

        processor.editorBeingDeleted (editor);
        delete editor;
        audio.waitForAnotherBlock();
    }

    EXPECT_EQ (audio.allocationsSoFar(), 0);
    EXPECT_FALSE (processor.displayFeed().isMeteringWanted());
}
} // namespace vorn
