#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <sys/types.h>

namespace vorn
{
// What a path refers to, so that two paths can be told to be the same file even through symbolic
// links, hard links or linked folders: an existing file is its device and inode; a file yet to be
// made is its canonical path (the folder's real path and the name).
class FileIdentity
{
public:
    explicit FileIdentity (const juce::File& file);

    bool operator== (const FileIdentity& other) const noexcept;
    bool operator!= (const FileIdentity& other) const noexcept { return ! (*this == other); }

    bool exists() const noexcept { return existing; }

    // The file a write to `file` really replaces: the target of a symbolic link, else the file.
    static juce::File resolved (const juce::File& file);

private:
    bool existing = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string canonical;
};
} // namespace vorn
