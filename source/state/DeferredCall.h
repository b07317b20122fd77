#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

// Runs a function on the message thread soon after trigger() is called from any thread. A call
// still pending when the object dies is dropped, so the function may safely capture its owner.
class DeferredCall final : private juce::AsyncUpdater
{
public:
    explicit DeferredCall (std::function<void()> functionToCall) : function (std::move (functionToCall)) {}
    ~DeferredCall() override { cancelPendingUpdate(); }

    void trigger() { triggerAsyncUpdate(); }

private:
    void handleAsyncUpdate() override { function(); }

    std::function<void()> function;
};
