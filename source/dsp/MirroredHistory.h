#pragma once

#include "dsp/StereoLanes.h"

#include <algorithm>
#include <vector>

// The last samples of a stream, each written twice, `capacity` apart, so that any run of the
// newest ones can be read as one contiguous array however the write position has wrapped:
// a filter reads its window in place instead of shifting its state every sample.
class MirroredHistory
{
public:
    explicit MirroredHistory (int capacityToUse)
        : capacity (capacityToUse), samples (static_cast<size_t> (2 * capacityToUse), StereoLanes::zero())
    {
    }

    void push (StereoLanes sample) noexcept
    {
        samples[static_cast<size_t> (position)] = sample;
        samples[static_cast<size_t> (position + capacity)] = sample;
        position = position + 1 == capacity ? 0 : position + 1;
    }

    // The newest `length` samples (at most the capacity), oldest first.
    const StereoLanes* newest (int length) const noexcept
    {
        return samples.data() + position + capacity - length;
    }

    void clear() noexcept
    {
        std::fill (samples.begin(), samples.end(), StereoLanes::zero());
        position = 0;
    }

    bool isSilent() const noexcept
    {
        return std::all_of (samples.begin(), samples.begin() + capacity, [] (StereoLanes s) { return s.isZero(); });
    }

private:
    int capacity;
    std::vector<StereoLanes> samples;
    int position = 0;
};
