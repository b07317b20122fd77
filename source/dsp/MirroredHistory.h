#pragma once

#include "dsp/StereoLanes.h"

#include <algorithm>
#include <vector>

namespace vorn
{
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

    // Appends count samples, source[0], source[stride], source[2 * stride] …, each passed
    // through transform on the way in.
    template <typename Transform>
    void push (const StereoLanes* source, int count, int stride, Transform&& transform) noexcept
    {
        // In runs that end where the ring wraps, so that the copying loop has no test inside.
        for (int done = 0; done < count;)
        {
            const int run = std::min (count - done, capacity - position);
            StereoLanes* lower = samples.data() + position;
            StereoLanes* upper = lower + capacity;
            const StereoLanes* from = source + done * stride;
            for (int i = 0; i < run; ++i)
                lower[i] = upper[i] = transform (from[i * stride]);
            done += run;
            position += run;
            if (position == capacity)
                position = 0;
        }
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
} // namespace vorn
