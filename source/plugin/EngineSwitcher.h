#pragma once

#include "dsp/ClipEngine.h"
#include "plugin/EngineChoice.h"

#include <atomic>
#include <memory>

namespace vorn
{
// Hands oversampling engines from the message thread to the audio thread. The audio thread asks
// for the engine a new quality or phase needs and swaps it in when it is ready, and only ever moves
// pointers between slots; the message thread builds what was asked for and frees what was swapped
// out. It also carries the latency the host is to be told from the audio thread to the message
// thread, since only the latter may tell it.
class EngineSwitcher
{
public:
    ~EngineSwitcher();

    // Host's preparation: drops whatever was pending and builds the engine in force at once.
    void prepare (EngineChoice wanted, int maximumBlock, double sampleRate);

    // False until the first preparation: before it there is no engine.
    bool isPrepared() const noexcept { return prepared.load(); }

    ClipEngine& active() noexcept { return *engine; }
    const ClipEngine& active() const noexcept { return *engine; }

    // Audio thread, once per block: whether an engine for `wanted` is ready to be switched in.
    // Asks for one when there is none, and gives up one that is no longer wanted.
    bool isSwitchReady (EngineChoice wanted) noexcept;

    // Audio thread, where the switch fade has reached silence: swaps in the waiting engine if it
    // is still the one wanted.
    void switchTo (EngineChoice wanted) noexcept;

    // Message thread, polled: frees what the audio thread swapped out and builds what it asked for.
    void serviceRequests();

    // While the host renders offline, where the processing thread may allocate: builds the engine
    // for `wanted` on the calling thread and leaves it ready to switch in, so that the switch does
    // not wait for the message thread and lands on the same sample however fast the host runs.
    // Frees what was retired or pending. Does nothing when `wanted` is in force.
    void buildNow (EngineChoice wanted);

    // Offline, before anything has been output: `wanted` in force at once, with nothing to fade.
    void switchNow (EngineChoice wanted);

    // The latency in samples that the host should know, set by the audio thread (or the
    // preparation) and read by the message thread.
    void setLatency (int samples) noexcept { latencySamples.store (samples); }
    int latency() const noexcept { return latencySamples.load(); }

private:
    // Lets tests play the message thread's part at chosen moments and look at the slots.
    friend struct EngineHandoverProbe;

    bool isUsable (const ClipEngine& candidate, EngineChoice wanted) const noexcept;
    void retirePending() noexcept;

    std::unique_ptr<ClipEngine> engine;
    std::atomic<ClipEngine*> pendingEngine { nullptr };
    std::atomic<ClipEngine*> retiredEngine { nullptr };
    std::atomic<int> requestedKey { -1 };
    std::atomic<int> latencySamples { 0 };
    std::atomic<int> prepareGeneration { 0 };
    std::atomic<int> preparedBlockSize { 0 };
    std::atomic<double> preparedSampleRate { 48000.0 };
    std::atomic<bool> prepared { false };
};
} // namespace vorn
