#include "InputFile.h"

#include "InputCheck.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn
{
namespace
{
constexpr int logSize = 16384;

// libsndfile keeps the error and header log of a failed open in one place for the whole process.
std::mutex openLock;

juce::String libraryLog (SNDFILE* file)
{
    std::vector<char> log (logSize, 0);
    sf_command (file, SFC_GET_LOG_INFO, log.data(), logSize);
    return juce::String::fromUTF8 (log.data());
}

juce::String notARegularFile (mode_t mode)
{
    if (S_ISDIR (mode))
        return "is a folder";
    if (S_ISFIFO (mode))
        return "is a pipe, not a file: the renderer reads files only (save the audio to a file first)";
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return "is a device, not a file: the renderer reads files only";
    return "is not a regular file: the renderer reads files only";
}

juce::String openFailure (int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return "does not exist";
    if (error == EACCES || error == EPERM)
        return "cannot be read (no permission)";
    return "cannot be opened (" + juce::String (std::strerror (error)) + ")";
}
} // namespace

InputFile::InputFile (const juce::File& source)
{
    // Not blocking: opening a pipe would otherwise wait for a writer that may never come.
    descriptor = ::open (source.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        error = openFailure (errno);
        return;
    }
    struct stat status
    {
    };
    if (::fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
    {
        error = notARegularFile (status.st_mode);
        return;
    }
    sizeAtOpen = status.st_size;

    // libsndfile closes the descriptor it was given when it cannot open the file, whatever it was
    // told; closed again by us, the number could by then belong to another job's file. So it gets a
    // copy that is its own to close.
    const int libraryCopy = ::fcntl (descriptor, F_DUPFD_CLOEXEC, 0);
    if (libraryCopy < 0)
    {
        error = openFailure (errno);
        return;
    }
    const std::scoped_lock lock (openLock);
    file = sf_open_fd (libraryCopy, SFM_READ, &info, SF_TRUE);
    if (file == nullptr)
    {
        error = InputCheck::whyUnreadable (sf_strerror (nullptr), libraryLog (nullptr));
        return;
    }
    error = InputCheck::problemWith (source, info, libraryLog (file));
}

InputFile::~InputFile()
{
    if (file != nullptr)
        sf_close (file);
    if (descriptor >= 0)
        ::close (descriptor);
}

int InputFile::read (juce::AudioBuffer<double>& buffer, int count)
{
    const auto channelCount = static_cast<size_t> (info.channels);
    interleaved.resize (channelCount * static_cast<size_t> (count));
    const auto got = sf_readf_double (file, interleaved.data(), count);
    for (size_t ch = 0; ch < channelCount; ++ch)
    {
        double* target = buffer.getWritePointer (static_cast<int> (ch));
        for (sf_count_t i = 0; i < got; ++i)
            target[i] = interleaved[static_cast<size_t> (i) * channelCount + ch];
    }
    return static_cast<int> (got);
}

bool InputFile::shrank() const
{
    struct stat status
    {
    };
    return ::fstat (descriptor, &status) != 0 || status.st_size < sizeAtOpen;
}
} // namespace vorn
