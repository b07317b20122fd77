#pragma once

namespace vorn
{
// Counts pthread mutex locks (juce::CriticalSection, std::mutex, JUCE's message queue…) taken by
// the current thread while a ScopedLockCounter is alive on it. Sanitizer runtimes intercept the
// same function, so under a sanitizer nothing is counted and available() is false.
class ScopedLockCounter
{
public:
    ScopedLockCounter();
    ~ScopedLockCounter();

    int locks() const noexcept;
    static bool available() noexcept;

    ScopedLockCounter (const ScopedLockCounter&) = delete;
    ScopedLockCounter& operator= (const ScopedLockCounter&) = delete;
};
} // namespace vorn
