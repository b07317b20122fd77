#pragma once

#include "plugin/PluginProcessor.h"

namespace vorn
{
// Reaches into the processor's engine hand-over so that tests can run the message thread's part
// at the moment they choose and check what waits in the slots.
struct EngineHandoverProbe
{
    static void runMessageThreadWork (VornAudioProcessor& processor) { processor.timerCallback(); }

    static const ClipEngine& activeEngine (const VornAudioProcessor& processor) { return processor.engines.active(); }
    static const ClipEngine* pendingEngine (const VornAudioProcessor& processor) { return processor.engines.pendingEngine.load(); }
    static const ClipEngine* retiredEngine (const VornAudioProcessor& processor) { return processor.engines.retiredEngine.load(); }

    // Stands in for a build that finishes late: takes the pending engine out, and puts one back.
    static std::unique_ptr<ClipEngine> takePendingEngine (VornAudioProcessor& processor)
    {
        return std::unique_ptr<ClipEngine> (processor.engines.pendingEngine.exchange (nullptr));
    }
    static void publishPendingEngine (VornAudioProcessor& processor, std::unique_ptr<ClipEngine> engine)
    {
        processor.engines.pendingEngine.store (engine.release());
    }
};
} // namespace vorn
