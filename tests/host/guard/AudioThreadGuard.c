// Preloaded into the host-test process: interposes the allocation functions and
// pthread_mutex_lock and, while the calling thread is armed, records each call with its stack.
// The host tests arm it around process calls only, so every record is something the audio
// thread must not do. Records live in a fixed table: recording itself never allocates.

#define _GNU_SOURCE
#include "AudioThreadGuard.h"

#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stddef.h>
#include <string.h>

extern void* __libc_malloc (size_t size);
extern void* __libc_calloc (size_t count, size_t size);
extern void* __libc_realloc (void* pointer, size_t size);
extern void* __libc_memalign (size_t alignment, size_t size);
extern void __libc_free (void* pointer);

static VornGuardRecord records[VORN_GUARD_MAX_RECORDS];
static atomic_int recordCount;
static __thread int armed;
static __thread int recording;

typedef int (*MutexLock) (pthread_mutex_t*);
static MutexLock realMutexLock;

// ISO C has no conversion from dlsym's object pointer to a function pointer; POSIX makes their
// representations the same, so the bits are copied.
static MutexLock nextMutexLock (void)
{
    void* symbol = dlsym (RTLD_NEXT, "pthread_mutex_lock");
    MutexLock function;
    memcpy (&function, &symbol, sizeof function);
    return function;
}

static void record (VornGuardCall call)
{
    if (! armed || recording)
        return;

    recording = 1; // backtrace() may allocate on its first use: not a record of its own
    const int index = atomic_fetch_add (&recordCount, 1);
    if (index < VORN_GUARD_MAX_RECORDS)
    {
        records[index].call = call;
        records[index].depth = backtrace (records[index].frames, VORN_GUARD_MAX_FRAMES);
    }
    recording = 0;
}

__attribute__ ((constructor)) static void prepareGuard (void)
{
    void* frames[2];
    backtrace (frames, 2); // loads the unwinder now rather than inside an armed call
    realMutexLock = nextMutexLock();
}

void* malloc (size_t size)
{
    record (vornGuardMalloc);
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    record (vornGuardCalloc);
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    record (vornGuardRealloc);
    return __libc_realloc (pointer, size);
}

void free (void* pointer)
{
    if (pointer != NULL)
        record (vornGuardFree);
    __libc_free (pointer);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    record (vornGuardPosixMemalign);
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* pointer = __libc_memalign (alignment, size);
    if (pointer == NULL)
        return ENOMEM;
    *result = pointer;
    return 0;
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    record (vornGuardMutexLock);
    if (realMutexLock == NULL)
        realMutexLock = nextMutexLock();
    return realMutexLock (mutex);
}

void vornGuardArm (int on)
{
    armed = on;
}

int vornGuardRecordCount (void)
{
    return atomic_load (&recordCount);
}

const VornGuardRecord* vornGuardRecord (int index)
{
    const int stored = vornGuardRecordCount() < VORN_GUARD_MAX_RECORDS ? vornGuardRecordCount() : VORN_GUARD_MAX_RECORDS;
    return index >= 0 && index < stored ? &records[index] : NULL;
}

void vornGuardClear (void)
{
    atomic_store (&recordCount, 0);
}
