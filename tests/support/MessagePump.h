#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own Linux message loop step, the one its plug-in wrappers drive: dispatches what is ready.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vorn
{
// Delivers the messages already posted to the message thread (button clicks, modal callbacks, async
// updates), as the host's event loop would, without waiting for new ones.
inline void deliverPendingMessages()
{
    constexpr int enough = 1000; // timers keep posting; never spin on them
    for (int i = 0; i < enough && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}
} // namespace vorn
