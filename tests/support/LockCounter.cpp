/*
 * Counts mutex locks per thread by replacing pthread_mutex_lock for the test binary. The counter's
 * constructor zeroes this thread's count and arms it, and each lock taken on an armed thread adds
 * one before forwarding to the next definition that dlsym finds. Under a sanitizer the replacement
 * is not built and available() reports false.
 */
#include "support/LockCounter.h"

#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

namespace vorn
{
namespace
{
// Thread-local, so locks taken on other threads never touch this thread's count.
thread_local bool armed = false;
thread_local int lockCount = 0;
} // namespace

ScopedLockCounter::ScopedLockCounter()
{
    lockCount = 0;
    armed = true;
}

ScopedLockCounter::~ScopedLockCounter() { armed = false; }
int ScopedLockCounter::locks() const noexcept { return lockCount; }

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
bool ScopedLockCounter::available() noexcept
{
    return false;
}
#else
bool ScopedLockCounter::available() noexcept
{
    return true;
}

// Interposes the C library's mutex lock for the whole test binary and forwards to it.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    using LockFunction = int (*) (pthread_mutex_t*);
    static std::atomic<LockFunction> next { nullptr };

    if (armed)
        ++lockCount;

    auto lock = next.load (std::memory_order_relaxed);
    if (lock == nullptr)
    {
        // Looked up on first use and then cached; two threads racing here only repeat the same
        // lookup.
        lock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        next.store (lock, std::memory_order_relaxed);
    }
    return lock (mutex);
}
#endif
} // namespace vorn
