#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace vorn
{
// The one way the renderer writes a file (audio, picture or JSON): into a temporary file beside
// the file it replaces, renamed over it only once complete and on the disk. A symbolic link is
// written through (the file it names is replaced, the link stays); a target that is not a regular
// file (a device, a FIFO, a folder) is refused; a replaced file's permission bits are kept; a write
// that fails leaves the old file as it was.
//
// The temporary name is hidden and has an extension of its own (".drums.wav.1a2b3c4d.vorn-partial",
// shortened to fit the file system's name limit), so that no folder batch and no preset menu ever
// takes one for a finished file. Until it is renamed or destroyed, any signal that ends the
// program deletes it first (see installSignalCleanup).
class TemporaryOutput
{
public:
    explicit TemporaryOutput (const juce::File& target);
    ~TemporaryOutput();

    TemporaryOutput (const TemporaryOutput&) = delete;
    TemporaryOutput& operator= (const TemporaryOutput&) = delete;

    bool openedOk() const noexcept { return descriptor >= 0; }

    // What went wrong when opening, writing or replacing failed, in words for people.
    const juce::String& getError() const noexcept { return error; }

    // The temporary file; it exists, empty, once opened. Writers write through the descriptor,
    // never by opening the name: a signal's cleanup may delete the name at any moment, and a
    // writer opening it again would bring back a file nobody deletes.
    const juce::File& getFile() const noexcept { return file; }
    int getDescriptor() const noexcept { return descriptor; }

    bool write (const void* data, size_t size);

    // Puts the contents on the disk, gives them the replaced file's permission bits and renames
    // them over the target, in one step.
    bool replaceTarget();

    // Why `target` cannot be written, or "": it must be a regular file or not exist yet, in a
    // folder that exists. With `foldersMayBeMade`, missing folders are no problem (they are made
    // before writing), but a file where a folder should be still is.
    static juce::String problemWithTarget (const juce::File& target, bool foldersMayBeMade);

    // For writers that do not say plainly why they failed: a full disk when `reported` says so or
    // no space is left, the file-size limit when the file has reached it; else "".
    juce::String likelyCause (const juce::String& reported) const;

    // Handlers for every signal that would end the program: each deletes every temporary file still
    // open, then exits with 128 + the signal (or, for a crash, lets it take its course). The
    // file-size limit's signal is ignored, so that a write past the limit fails and says so.
    static void installSignalCleanup();

private:
    bool fail (const juce::String& message);

    juce::File target, file;
    int descriptor = -1;
    int slot = -1;
    juce::String error;
};
} // namespace vorn
