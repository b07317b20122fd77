#pragma once

#include "AudioThreadGuard.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vorn
{
// Reads what the preloaded audio-thread guard recorded and says whose code made each call.
namespace GuardReport
{
enum class Source
{
    ours,                  // a frame of our own code in the plug-in binary
    wrapper,               // JUCE's plug-in wrapper (and the JUCE code it calls) inside the plug-in binary
    parameterNotification, // JUCE's parameter classes telling their listeners of a host's change
    hosting                // JUCE's hosting code in the host process, the plug-in binary not on the stack
};

struct Finding
{
    VornGuardCall call;
    Source source;
    juce::String stack; // one symbolised frame per line, innermost first
};

juce::String describe (Source source);
juce::String describe (VornGuardCall call);

// True when the guard is preloaded into this process.
bool guardAvailable();

// Arms the guard for the calling thread while it lives.
struct ScopedArm
{
    ScopedArm();
    ~ScopedArm();
};

void clear();

// How many calls the guard saw since the last clear; collect() attributes the first
// VORN_GUARD_MAX_RECORDS of them.
int recordedCalls();

// Everything recorded since the last clear, symbolised and attributed.
std::vector<Finding> collect();
} // namespace GuardReport
} // namespace vorn
