#include "TemporaryOutput.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace vorn
{
namespace
{
constexpr const char* temporaryExtension = ".vorn-partial";

// More than any batch has open at once (one output and one picture per job).
constexpr int maxOpen = 1024;

// The paths a signal handler must delete. A slot's path is written before the slot is marked
// ready and the mark is taken off before the slot is reused, so the handler, which may interrupt
// any thread at any point, only ever reads whole paths. Only async-signal-safe calls are made there.
enum SlotState : int
{
    freeSlot,
    writingSlot,
    readySlot
};

struct Slot
{
    std::atomic<int> state { freeSlot };
    char path[PATH_MAX] {};
};

std::array<Slot, maxOpen> slots;

int claimSlot (const juce::File& file)
{
    const auto& path = file.getFullPathName();
    if (path.getNumBytesAsUTF8() >= PATH_MAX)
        return -1;
    for (int i = 0; i < maxOpen; ++i)
    {
        int expected = freeSlot;
        auto& slot = slots[static_cast<size_t> (i)];
        if (slot.state.compare_exchange_strong (expected, writingSlot))
        {
            std::strcpy (slot.path, path.toRawUTF8());
            slot.state.store (readySlot);
            return i;
        }
    }
    return -1;
}

void releaseSlot (int index)
{
    if (index >= 0)
        slots[static_cast<size_t> (index)].state.store (freeSlot);
}

extern "C" void deleteTemporariesAndExit (int signalNumber)
{
    for (auto& slot : slots)
        if (slot.state.load() == readySlot)
            ::unlink (slot.path);
    ::_exit (128 + signalNumber);
}

juce::File temporaryBeside (const juce::File& target)
{
    // JUCE's random generator is process-wide and not safe to share between render threads.
    static std::mutex nameLock;
    const std::scoped_lock lock (nameLock);
    static juce::Random random;
    for (;;)
    {
        const auto name = "." + target.getFileName() + "." + juce::String::toHexString (random.nextInt()).paddedLeft ('0', 8)
                          + temporaryExtension;
        const auto candidate = target.getSiblingFile (name);
        if (! candidate.exists())
            return candidate;
    }
}
} // namespace

TemporaryOutput::TemporaryOutput (const juce::File& targetFile)
    : target (targetFile), file (temporaryBeside (targetFile)), slot (claimSlot (file))
{
}

TemporaryOutput::~TemporaryOutput()
{
    file.deleteFile();
    releaseSlot (slot);
}

bool TemporaryOutput::replaceTarget()
{
    if (std::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return false;
    releaseSlot (slot);
    slot = -1;
    return true;
}

void TemporaryOutput::installSignalCleanup()
{
    struct sigaction action
    {
    };
    action.sa_handler = deleteTemporariesAndExit;
    sigemptyset (&action.sa_mask);
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
        ::sigaction (signalNumber, &action, nullptr);
}
} // namespace vorn
