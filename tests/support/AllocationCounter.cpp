#include "support/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// Plain thread-local integers: safe to touch from inside malloc itself.
namespace
{
thread_local bool armed = false;
thread_local int allocationCount = 0;
thread_local int freeCount = 0;

inline void noteAllocation() noexcept
{
    if (armed)
        ++allocationCount;
}

inline void noteFree (void* p) noexcept
{
    if (armed && p != nullptr)
        ++freeCount;
}
} // namespace

namespace vorn
{
ScopedAllocationCounter::ScopedAllocationCounter()
{
    allocationCount = 0;
    freeCount = 0;
    armed = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter() { armed = false; }
int ScopedAllocationCounter::allocations() const noexcept { return allocationCount; }
int ScopedAllocationCounter::frees() const noexcept { return freeCount; }
} // namespace vorn

// The replacements below are the global allocation functions, so they stay outside our namespace.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizer runtimes own malloc; counting the C++ operators is what is left to us there.
void* operator new (std::size_t size)
{
    noteAllocation();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size) { return operator new (size); }
// Every form that the plain delete may free must come from the same malloc, or the sanitizer
// reports a mismatch (JUCE uses the nothrow forms).
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void operator delete (void* p, const std::nothrow_t&) noexcept { operator delete (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { operator delete (p); }
void operator delete (void* p) noexcept
{
    noteFree (p);
    std::free (p);
}
void operator delete[] (void* p) noexcept { operator delete (p); }
void operator delete (void* p, std::size_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::size_t) noexcept { operator delete (p); }
#else
// Interposes the C allocator for the whole test binary; operator new goes through it too.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : 12; // ENOMEM
}

void free (void* p)
{
    noteFree (p);
    __libc_free (p);
}
}
#endif
