#pragma once

#include "dsp/Decibels.h"
#include "dsp/PeakHistory.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <limits>
#include <optional>

namespace vorn
{
// What the audio thread publishes for a display to show: the two meters' peaks, the
// over-the-ceiling flag and the queue of peak history entries. Each side has calls of its own;
// none of them waits or allocates, and the display only ever takes what the audio thread left.
class DisplayFeed
{
public:
    static constexpr int historySlots = 4096; // one stays empty: 4095 entries wait at most

    // Whether a display is showing: the audio thread measures nothing while no one looks.
    void setMeteringWanted (bool wanted) noexcept { meteringWanted.store (wanted); }
    bool isMeteringWanted() const noexcept { return meteringWanted.load (std::memory_order_relaxed); }

    // Audio thread: the block's peaks in dB, kept until taken unless a higher one comes.
    void raisePeaks (float inputDb, float outputDb) noexcept
    {
        raiseTo (inputPeakDb, inputDb);
        raiseTo (outputPeakDb, outputDb);
    }

    // Audio thread: the output went over the ceiling.
    void flagOverCeiling() noexcept { overCeiling.store (true); }

    // Audio thread: false when the queue is full and the entry is dropped.
    bool queueHistoryEntry (const PeakHistoryEntry& entry) noexcept
    {
        const auto scope = historyFifo.write (1);
        if (scope.blockSize1 == 0)
            return false;
        history[static_cast<size_t> (scope.startIndex1)] = entry;
        return true;
    }

    // The highest peak since the last take, or nothing when no block was measured since.
    std::optional<float> takeInputPeakDb() noexcept { return take (inputPeakDb); }
    std::optional<float> takeOutputPeakDb() noexcept { return take (outputPeakDb); }

    // Whether the output went over the ceiling since the last take.
    bool takeOverCeiling() noexcept { return overCeiling.exchange (false); }

    int historyEntriesReady() const noexcept { return historyFifo.getNumReady(); }

    // Moves up to maxEntries of the oldest queued entries to destination; returns how many.
    int takeHistory (PeakHistoryEntry* destination, int maxEntries) noexcept
    {
        const auto scope = historyFifo.read (maxEntries);
        const auto first = history.begin();
        std::copy (first + scope.startIndex1, first + scope.startIndex1 + scope.blockSize1, destination);
        std::copy (first + scope.startIndex2, first + scope.startIndex2 + scope.blockSize2, destination + scope.blockSize1);
        return scope.blockSize1 + scope.blockSize2;
    }

private:
    static constexpr float nothingMeasured = -std::numeric_limits<float>::infinity();

    // Only ever raises the value, so a peak is never lost between two takes.
    static void raiseTo (std::atomic<float>& target, float value) noexcept
    {
        float current = target.load();
        while (value > current && ! target.compare_exchange_weak (current, value))
        {
        }
    }

    static std::optional<float> take (std::atomic<float>& peak) noexcept
    {
        const float value = peak.exchange (nothingMeasured);
        return value > nothingMeasured ? std::optional<float> (value) : std::nullopt;
    }

    std::atomic<bool> meteringWanted { false };
    std::atomic<float> inputPeakDb { nothingMeasured };
    std::atomic<float> outputPeakDb { nothingMeasured };
    std::atomic<bool> overCeiling { false };
    juce::AbstractFifo historyFifo { historySlots };
    std::array<PeakHistoryEntry, historySlots> history {};
};
} // namespace vorn
