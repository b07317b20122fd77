#pragma once

// The interface of the preloaded audio-thread guard (AudioThreadGuard.c). The host tests find
// these functions at run time, so that they also build and run where nothing is preloaded.

#ifdef __cplusplus
extern "C"
{
#endif

#define VORN_GUARD_MAX_RECORDS 4096
#define VORN_GUARD_MAX_FRAMES 48

typedef enum
{
    vornGuardMalloc,
    vornGuardCalloc,
    vornGuardRealloc,
    vornGuardFree,
    vornGuardPosixMemalign,
    vornGuardMutexLock
} VornGuardCall;

typedef struct
{
    VornGuardCall call;
    int depth;
    void* frames[VORN_GUARD_MAX_FRAMES];
} VornGuardRecord;

// Arms or disarms the calling thread.
void vornGuardArm (int on);
// Every call made while armed, including those beyond the table's room.
int vornGuardRecordCount (void);
// Null beyond the table's room.
const VornGuardRecord* vornGuardRecord (int index);
void vornGuardClear (void);

#ifdef __cplusplus
}
#endif
