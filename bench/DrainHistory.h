#pragma once

#include "plugin/PluginProcessor.h"

#include <array>

namespace vorn
{
// What the interface's timer does with the display history, without an interface: the queued
// entries are taken and dropped, so the queue never fills.
inline void drainHistory (VornAudioProcessor& processor)
{
    thread_local std::array<PeakHistoryEntry, DisplayFeed::historySlots> dropped;
    auto& feed = processor.displayFeed();
    while (feed.takeHistory (dropped.data(), DisplayFeed::historySlots) > 0)
    {
    }
}
} // namespace vorn
