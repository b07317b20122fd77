// The engine hand-over with a real audio thread beside the message thread. Also run under
// ThreadSanitizer (scripts/test-tsan.sh), which is why the tests stay short.

#include "support/AllocationCounter.h"
#include "support/ClipCurveProbe.h"
#include "support/EngineHandoverProbe.h"
#include "support/LimiterLatency.h"
#include "support/LockCounter.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vorn
{
using namespace ProcessorFixture;

namespace
{
constexpr int largestBlock = 1024;

struct Setting
{
    int qualityIndex;
    bool minimumPhase;
};

void apply (VornAudioProcessor& processor, Setting setting)
{
    setParameter (processor, ParameterIds::quality, static_cast<float> (setting.qualityIndex));
    setParameter (processor, ParameterIds::phase, setting.minimumPhase ? 1.0f : 0.0f);
}

// Includes builds of several milliseconds (x256 FIR), so that the settings change faster than the
// message thread can follow.
constexpr Setting changes[] = { { 8, false }, { 0, false }, { 5, true }, { 2, false }, { 7, true }, { 1, false } };

// The host's audio thread: plays noise blocks back to back and counts, around every processBlock
// call, the allocations, frees and locks the audio thread must never make. The host can park it
// between two blocks to prepare the processor again.
class AudioThread
{
public:
    AudioThread (VornAudioProcessor& processorToPlay, int blockLength)
        : processor (processorToPlay), blockSize (blockLength), thread ([this] { run(); })
    {
    }

    ~AudioThread() { stop(); }

    void park()
    {
        parkRequested = true;
        while (! parked)
            std::this_thread::yield();
    }

    void resume (int newBlockSize)
    {
        blockSize = newBlockSize;
        parkRequested = false;
        while (parked)
            std::this_thread::yield();
    }

    void stop()
    {
        stopRequested = true;
        if (thread.joinable())
            thread.join();
    }

    int allocations = 0, frees = 0, locks = 0;
    bool finite = true;

private:
    void run()
    {
        juce::AudioBuffer<float> storage (2, largestBlock);
        const auto signal = noise (largestBlock, 0.9, 11);
        juce::MidiBuffer midi;

        while (! stopRequested)
        {
            if (parkRequested)
            {
                parked = true;
                while (parkRequested && ! stopRequested)
                    std::this_thread::yield();
                parked = false;
                continue;
            }

            const int n = blockSize;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    storage.setSample (ch, i, static_cast<float> (signal[static_cast<size_t> (i)]));
            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, n);

            {
                ScopedAllocationCounter allocationCounter;
                ScopedLockCounter lockCounter;
                processor.processBlock (block, midi);
                allocations += allocationCounter.allocations();
                frees += allocationCounter.frees();
                locks += lockCounter.locks();
            }

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    finite = finite && std::isfinite (block.getSample (ch, i));
        }
    }

    VornAudioProcessor& processor;
    std::atomic<int> blockSize;
    std::atomic<bool> parkRequested { false }, parked { false }, stopRequested { false };
    std::thread thread;
};

// Lets the message thread work until the host has been told the latency it expects and the slots
// are empty, or a generous deadline passes.
bool settle (VornAudioProcessor& processor, int expectedLatency)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        EngineHandoverProbe::runMessageThreadWork (processor);
        if (processor.getLatencySamples() == expectedLatency
            && EngineHandoverProbe::pendingEngine (processor) == nullptr
            && EngineHandoverProbe::retiredEngine (processor) == nullptr)
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return false;
}

void expectCleanAudioThread (const AudioThread& audio)
{
    EXPECT_EQ (audio.allocations, 0);
    EXPECT_EQ (audio.frees, 0);
    if (ScopedLockCounter::available())
    {
        EXPECT_EQ (audio.locks, 0);
    }
    EXPECT_TRUE (audio.finite);
}
} // namespace

// Asks for the engines of `changes` in turn, faster than they are built (the message thread's work
// done in between), then for x8 linear, which must end up in force with its latency reported.
template <typename BeforeEachRound>
void askFasterThanEnginesAreBuilt (VornAudioProcessor& processor, AudioThread& audio, int rounds, BeforeEachRound beforeEachRound)
{
    for (int round = 0; round < rounds; ++round)
    {
        beforeEachRound (round);
        apply (processor, changes[static_cast<std::size_t> (round) % std::size (changes)]);
        EngineHandoverProbe::runMessageThreadWork (processor);
        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }

    apply (processor, { 3, false });
    const bool settled = settle (processor, limiterlatency::at48000 + 92);
    audio.stop();

    EXPECT_TRUE (settled);
    EXPECT_TRUE (EngineHandoverProbe::activeEngine (processor).matches (3, false));
}

// This thread is the message thread; the audio thread never waits for it.
TEST (EngineHandoverConcurrency, QualityChangedFasterThanEnginesAreBuilt)
{
    VornAudioProcessor processor;
    apply (processor, { 0, false });
    processor.prepareToPlay (48000.0, 512);
    AudioThread audio (processor, 512);

    askFasterThanEnginesAreBuilt (processor, audio, 36, [] (int) {});
    expectCleanAudioThread (audio);
}

// The host stops the audio thread, prepares again at another rate and block size while engines are
// asked for, built or waiting, and starts it again.
TEST (EngineHandoverConcurrency, PrepareBetweenRequestAndSwitch)
{
    struct Preparation
    {
        double sampleRate;
        int blockSize;
        int latencyAtX1;
    };
    constexpr Preparation preparations[] = { { 44100.0, 256, limiterlatency::at44100 },
                                             { 96000.0, largestBlock, limiterlatency::at96000 },
                                             { 48000.0, 512, limiterlatency::at48000 } };

    VornAudioProcessor processor;
    apply (processor, { 0, false });
    processor.prepareToPlay (48000.0, 512);
    AudioThread audio (processor, 512);

    Preparation last = preparations[2];
    for (int round = 0; round < 24; ++round)
    {
        apply (processor, changes[static_cast<std::size_t> (round) % std::size (changes)]);
        if (round % 3 == 1)
            EngineHandoverProbe::runMessageThreadWork (processor);
        if (round % 3 == 2)
        {
            last = preparations[static_cast<std::size_t> (round / 3) % std::size (preparations)];
            audio.park();
            processor.prepareToPlay (last.sampleRate, last.blockSize);
            audio.resume (last.blockSize);
        }
        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }

    apply (processor, { 4, false });
    const bool settled = settle (processor, last.latencyAtX1 + 96);
    audio.stop();

    EXPECT_TRUE (settled);
    const auto& active = EngineHandoverProbe::activeEngine (processor);
    EXPECT_TRUE (active.matches (4, false));
    EXPECT_EQ (ClipCurveProbe::rampLength (active.curve), static_cast<int> (std::lround (0.02 * last.sampleRate * 16)));
    expectCleanAudioThread (audio);
}

// A host that goes over to rendering offline and back while engines are asked for and built: the
// processing thread then builds engines beside the message thread, and each one built ends up in
// force or freed. (Offline the processing thread may allocate, so only the audio is checked.)
TEST (EngineHandoverConcurrency, HostSwitchesToOfflineWhileEnginesAreBuilt)
{
    VornAudioProcessor processor;
    apply (processor, { 0, false });
    processor.prepareToPlay (48000.0, 512);
    AudioThread audio (processor, 512);

    askFasterThanEnginesAreBuilt (processor, audio, 24, [&] (int round) { processor.setNonRealtime (round % 4 != 0); });
    EXPECT_TRUE (audio.finite);
}
} // namespace vorn
