#include "FileIdentity.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace vorn
{
namespace
{
std::string realPath (const juce::File& file)
{
    char buffer[PATH_MAX];
    if (::realpath (file.getFullPathName().toRawUTF8(), buffer) != nullptr)
        return buffer;
    return {};
}
} // namespace

FileIdentity::FileIdentity (const juce::File& file)
{
    struct stat status
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &status) == 0)
    {
        existing = true;
        device = status.st_dev;
        inode = status.st_ino;
        return;
    }

    // Not there yet: the same name in the same real folder is the same file to be.
    const auto folder = realPath (file.getParentDirectory());
    canonical = (folder.empty() ? file.getParentDirectory().getFullPathName().toStdString() : folder) + "/"
                + file.getFileName().toStdString();
}

bool FileIdentity::operator== (const FileIdentity& other) const noexcept
{
    if (existing != other.existing)
        return false;
    return existing ? device == other.device && inode == other.inode : canonical == other.canonical;
}

juce::File FileIdentity::resolved (const juce::File& file)
{
    if (! file.isSymbolicLink())
        return file;
    const auto real = realPath (file);
    return real.empty() ? file : juce::File (juce::String::fromUTF8 (real.c_str()));
}
} // namespace vorn
