#pragma once

namespace vorn
{
// Counts heap allocations and frees made by the current thread while a ScopedAllocationCounter
// is alive on it. Other threads (a message thread building engines, say) are not counted.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    int allocations() const noexcept;
    int frees() const noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
};
} // namespace vorn
