#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <optional>
#include <utility>

namespace vorn
{
// What a path refers to, so that two paths can be told to be the same file even through symbolic
// links, hard links, linked folders or mounts: an existing file is the file itself (its device and
// inode); a file yet to be made is its canonical path (the folder's real path and the name).
class FileIdentity
{
public:
    explicit FileIdentity (const juce::File& file);

    bool operator== (const FileIdentity& other) const noexcept { return key == other.key && canonical == other.canonical; }
    // An order only so that identities can be looked up in a map.
    bool operator<(const FileIdentity& other) const noexcept { return std::tie (key, canonical) < std::tie (other.key, other.canonical); }

    bool exists() const noexcept { return key.has_value(); }

    // The file a write to `file` really replaces: the end of a chain of symbolic links (a link to a
    // file yet to be made included), else the file itself.
    static juce::File resolved (const juce::File& file);

private:
    // The standard library compares two paths (equivalent) but names no key to look a file up by;
    // a batch compares every output with every input, so the key is read once per path.
    std::optional<std::pair<std::uintmax_t, std::uintmax_t>> key;
    std::filesystem::path canonical; // empty for an existing file
};
} // namespace vorn
