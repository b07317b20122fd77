#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace vorn
{
// The history takes one entry every 2.5 ms of audio, whatever the sample rate.
inline constexpr int historyEntriesPerSecond = 400;
inline constexpr double historyPeriodSeconds = 1.0 / historyEntriesPerSecond;

// The history period in whole samples at a rate.
inline int samplesPerHistoryEntry (double sampleRate) noexcept
{
    return std::max (1, static_cast<int> (std::lround (historyPeriodSeconds * sampleRate)));
}

// The extremes of the input and the output over one history period, both channels pooled.
struct PeakHistoryEntry
{
    float inMax = 0.0f;
    float inMin = 0.0f;
    float outMax = 0.0f;
    float outMin = 0.0f;
};

// The most recent history entries, oldest overwritten first, as the interface collects them.
struct WaveHistory
{
    static constexpr int capacity = 8192;

    void append (const PeakHistoryEntry& entry) noexcept
    {
        slots[static_cast<size_t> (writeIndex)] = entry;
        writeIndex = (writeIndex + 1) % capacity;
        count = count < capacity ? count + 1 : capacity;
    }

    // Index 0 is the oldest entry held, count - 1 the newest.
    const PeakHistoryEntry& nthOldest (int index) const noexcept
    {
        return slots[static_cast<size_t> ((writeIndex - count + index + capacity) % capacity)];
    }

    std::array<PeakHistoryEntry, capacity> slots {};
    int writeIndex = 0; // the slot the next entry goes into
    int count = 0;      // entries held
};
} // namespace vorn
