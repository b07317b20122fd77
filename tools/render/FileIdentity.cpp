#include "FileIdentity.h"

#include <sys/stat.h>

namespace vorn
{
namespace
{
// Longer chains are loops, or as good as: the system itself gives up after this many.
constexpr int maxLinksFollowed = 40;

std::filesystem::path pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}
} // namespace

FileIdentity::FileIdentity (const juce::File& file)
{
    struct stat status
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &status) == 0)
    {
        key = std::make_pair (static_cast<std::uintmax_t> (status.st_dev), static_cast<std::uintmax_t> (status.st_ino));
        return;
    }

    // Not there yet: the same name in the same real folder is the same file to be.
    std::error_code error;
    canonical = std::filesystem::weakly_canonical (pathOf (resolved (file)), error);
    if (error)
        canonical = pathOf (file).lexically_normal();
}

juce::File FileIdentity::resolved (const juce::File& file)
{
    namespace fs = std::filesystem;
    auto path = pathOf (file);
    std::error_code error;
    int followed = 0;
    for (; followed < maxLinksFollowed && fs::is_symlink (fs::symlink_status (path, error)); ++followed)
        path = path.parent_path() / fs::read_symlink (path, error); // an absolute target replaces the folder
    if (followed == 0)
        return file;
    const auto real = fs::weakly_canonical (path, error);
    return juce::File (juce::String::fromUTF8 ((error ? path : real).c_str()));
}
} // namespace vorn
