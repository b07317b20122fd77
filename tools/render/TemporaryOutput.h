#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{
// A file being written beside its target, renamed over it only once complete. Its name is hidden
// and has an extension of its own (".drums.wav.1a2b3c4d.vorn-partial"), so that no folder batch
// and no preset menu ever takes one for a finished file. Until it is renamed or destroyed, a
// SIGINT, SIGTERM or SIGHUP deletes it before the program exits (see installSignalCleanup).
class TemporaryOutput
{
public:
    explicit TemporaryOutput (const juce::File& target);
    ~TemporaryOutput();

    TemporaryOutput (const TemporaryOutput&) = delete;
    TemporaryOutput& operator= (const TemporaryOutput&) = delete;

    const juce::File& getFile() const noexcept { return file; }

    // Renames the temporary file over the target, in one step.
    bool replaceTarget();

    // Signal handlers that delete every temporary file still open and exit with 128 + the signal.
    static void installSignalCleanup();

private:
    juce::File target, file;
    int slot = -1;
};
} // namespace vorn
