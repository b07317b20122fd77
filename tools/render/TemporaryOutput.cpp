#include "TemporaryOutput.h"

#include "FileIdentity.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vorn
{
namespace
{
constexpr const char* temporaryExtension = ".vorn-partial";
constexpr int randomHexDigits = 8;
constexpr int maxNameAttempts = 100;
constexpr int exitAfterSignal = 128;

// More than any batch has open at once (one output and one picture per job, and the JSON).
constexpr int maxOpen = 1024;

// The paths a signal handler must delete. A slot is claimed and its path written only while the
// thread is counted in `creating` (below), and the handler reads the slots only once no thread is,
// so it only ever reads whole paths. Only async-signal-safe calls are made there.
struct Slot
{
    std::atomic<bool> used { false };
    char path[PATH_MAX] {};
};

std::array<Slot, maxOpen> slots;

// A signal is handled on whichever thread it reaches, while the others run on: a thread that has
// named a file in a slot but not yet created it must finish first, or the file would be created
// after the handler deleted it. The handler marks the program as ending, waits for such threads,
// and no thread starts creating one afterwards.
std::atomic<int> creating { 0 };
std::atomic<bool> ending { false };

// Signals whose default is to end the program quietly (or with a core dump, for SIGQUIT and
// SIGXCPU, which a person or a limit sends): the program deletes its files and exits. The
// real-time signals, which end it too, are added at run time.
constexpr std::array endingSignals { SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGPOLL,
                                     SIGPROF, SIGVTALRM, SIGXCPU, SIGSTKFLT, SIGPWR };

// Signals of a crash: the files are deleted, then whatever handled the signal before (the default,
// or a sanitizer's report) takes over.
constexpr std::array crashSignals { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS };

std::array<struct sigaction, NSIG> previousActions {};

int claimSlot (const juce::File& file)
{
    const auto& path = file.getFullPathName();
    if (path.getNumBytesAsUTF8() >= PATH_MAX)
        return -1;
    for (int i = 0; i < maxOpen; ++i)
    {
        bool expected = false;
        auto& slot = slots[static_cast<size_t> (i)];
        if (slot.used.compare_exchange_strong (expected, true))
        {
            std::strcpy (slot.path, path.toRawUTF8());
            return i;
        }
    }
    return -1;
}

void releaseSlot (int index)
{
    if (index >= 0)
        slots[static_cast<size_t> (index)].used.store (false);
}

void deleteTemporaries()
{
    ending.store (true);
    while (creating.load() > 0)
    {
    }
    for (auto& slot : slots)
        if (slot.used.load())
            ::unlink (slot.path);
}

extern "C" void deleteTemporariesAndExit (int signalNumber)
{
    deleteTemporaries();
    ::_exit (exitAfterSignal + signalNumber);
}

extern "C" void deleteTemporariesAndCrash (int signalNumber, siginfo_t* info, void*)
{
    deleteTemporaries();
    ::sigaction (signalNumber, &previousActions[static_cast<size_t> (signalNumber)], nullptr);
    // A fault repeats when the handler returns, now handled as before; a signal sent by someone is
    // sent again (it is blocked until the return).
    if (info == nullptr || info->si_code <= 0)
        ::raise (signalNumber);
}

// Creates `file`, claiming a slot for it first; the descriptor, or -errno. Every signal is held off
// this thread meanwhile: a cleanup on this thread would wait for itself.
int create (const juce::File& file, int& slot)
{
    sigset_t all, before;
    sigfillset (&all);
    ::pthread_sigmask (SIG_BLOCK, &all, &before);
    creating.fetch_add (1);
    int result = -ECANCELED; // the program is ending
    if (! ending.load())
    {
        slot = claimSlot (file);
        result = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (result < 0)
        {
            result = -errno;
            releaseSlot (slot);
            slot = -1;
        }
    }
    creating.fetch_sub (1);
    ::pthread_sigmask (SIG_SETMASK, &before, nullptr);
    return result;
}

// ".NAME.1a2b3c4d.vorn-partial", with NAME shortened (by whole characters) until the whole fits
// the folder's limit on name lengths.
juce::String temporaryName (const juce::File& target)
{
    thread_local std::mt19937 generator { std::random_device {}() };
    const auto folder = target.getParentDirectory().getFullPathName();
    const long limit = ::pathconf (folder.toRawUTF8(), _PC_NAME_MAX);
    const int maxBytes = static_cast<int> (limit > 0 ? limit : NAME_MAX);
    const auto random = juce::String::toHexString (static_cast<juce::int64> (generator() & 0xffffffffU)).paddedLeft ('0', randomHexDigits);
    const auto suffix = "." + random + temporaryExtension;
    auto name = target.getFileName();
    while (name.isNotEmpty() && 1 + static_cast<int> (name.getNumBytesAsUTF8() + suffix.getNumBytesAsUTF8()) > maxBytes)
        name = name.dropLastCharacters (1);
    return "." + name + suffix;
}

// A write failure in words, naming a full disk or the file-size limit as such.
juce::String explainFailure (int errorNumber, const juce::File& targetFile)
{
    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
        return "the disk holding " + targetFile.getParentDirectory().getFullPathName() + " is full";
    if (errorNumber == EFBIG)
        return "it would be larger than the file-size limit (ulimit -f) allows";
    return std::strerror (errorNumber);
}

juce::String kindOf (mode_t mode)
{
    if (S_ISDIR (mode))
        return "a folder";
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return "a device";
    if (S_ISFIFO (mode))
        return "a FIFO (named pipe)";
    if (S_ISSOCK (mode))
        return "a socket";
    return "not a regular file";
}
} // namespace

TemporaryOutput::TemporaryOutput (const juce::File& targetFile) : target (FileIdentity::resolved (targetFile))
{
    if (const auto problem = problemWithTarget (targetFile, false); problem.isNotEmpty())
    {
        fail (problem);
        return;
    }

    int created = -EEXIST;
    for (int attempt = 0; attempt < maxNameAttempts && created == -EEXIST; ++attempt)
    {
        file = target.getSiblingFile (temporaryName (target));
        created = create (file, slot);
    }
    if (created >= 0)
    {
        descriptor = created;
        return;
    }
    file = juce::File();
    fail (created == -EEXIST ? "no free temporary name beside " + target.getFullPathName()
                             : "cannot write in " + target.getParentDirectory().getFullPathName() + " (" + explainFailure (-created, target) + ")");
}

TemporaryOutput::~TemporaryOutput()
{
    if (descriptor >= 0)
        ::close (descriptor);
    if (file != juce::File()) // not renamed
        ::unlink (file.getFullPathName().toRawUTF8());
    releaseSlot (slot); // after the unlink: a signal in between finds the name in its slot
}

bool TemporaryOutput::fail (const juce::String& message)
{
    if (error.isEmpty())
        error = message;
    return false;
}

bool TemporaryOutput::write (const void* data, size_t size)
{
    if (descriptor < 0)
        return fail ("not open");
    const auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto written = ::write (descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail (explainFailure (written < 0 ? errno : ENOSPC, target));
        bytes += written;
        size -= static_cast<size_t> (written);
    }
    return true;
}

bool TemporaryOutput::replaceTarget()
{
    if (descriptor < 0)
        return fail ("not open");
    if (::fsync (descriptor) != 0)
        return fail (explainFailure (errno, target));

    struct stat replaced
    {
    };
    if (::lstat (target.getFullPathName().toRawUTF8(), &replaced) == 0)
    {
        if (! S_ISREG (replaced.st_mode))
            return fail (target.getFullPathName() + " has become " + kindOf (replaced.st_mode) + "; it was left as it was");
        // The owner can only be kept by the superuser; the permission bits by anyone.
        if (::geteuid() == 0)
            juce::ignoreUnused (::fchown (descriptor, replaced.st_uid, replaced.st_gid));
        if (::fchmod (descriptor, replaced.st_mode & 07777) != 0)
            return fail ("cannot give it the permissions of " + target.getFullPathName() + " (" + juce::String (std::strerror (errno)) + ")");
    }

    if (std::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return fail ("cannot replace " + target.getFullPathName() + " (" + juce::String (std::strerror (errno)) + ")");
    // A cleanup between the rename and the release deletes a name that no longer exists.
    releaseSlot (slot);
    slot = -1;
    file = juce::File();
    ::close (descriptor);
    descriptor = -1;

    // The rename itself is on the disk once the folder is.
    const int folder = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        ::fsync (folder);
        ::close (folder);
    }
    return true;
}

juce::String TemporaryOutput::problemWithTarget (const juce::File& targetFile, bool foldersMayBeMade)
{
    // What the name leads to, as the system follows it (its own links under /dev and /proc
    // included, which lead to pipes and terminals rather than to paths).
    struct stat status
    {
    };
    if (::stat (targetFile.getFullPathName().toRawUTF8(), &status) == 0)
    {
        if (S_ISREG (status.st_mode))
            return {};
        return targetFile.getFullPathName() + " is " + kindOf (status.st_mode) + ", which is never replaced";
    }

    // Not there: the nearest folder that exists must be a folder, and, unless folders are made,
    // the file's own. (Below a file, nothing exists: the walk goes on up to the file and names it.)
    const auto parent = FileIdentity::resolved (targetFile).getParentDirectory();
    auto folder = parent;
    while (! folder.exists() && ! folder.isRoot())
        folder = folder.getParentDirectory();
    if (folder.exists() && ! folder.isDirectory())
        return folder.getFullPathName() + " is a file, not a folder";
    if (! foldersMayBeMade && folder != parent)
        return "the folder " + parent.getFullPathName() + " does not exist";
    return {};
}

juce::String TemporaryOutput::likelyCause (const juce::String& reported) const
{
    struct statvfs volume
    {
    };
    if (reported.containsIgnoreCase ("no space") || (::fstatvfs (descriptor, &volume) == 0 && volume.f_bavail == 0))
        return explainFailure (ENOSPC, target);
    struct stat written
    {
    };
    rlimit limit {};
    if (::fstat (descriptor, &written) == 0 && ::getrlimit (RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && static_cast<rlim_t> (written.st_size) >= limit.rlim_cur)
        return explainFailure (EFBIG, target);
    return {};
}

void TemporaryOutput::installSignalCleanup()
{
    struct sigaction action
    {
    };
    sigemptyset (&action.sa_mask);

    action.sa_handler = deleteTemporariesAndExit;
    for (const int signalNumber : endingSignals)
        ::sigaction (signalNumber, &action, nullptr);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        ::sigaction (signalNumber, &action, nullptr);

    action.sa_handler = SIG_IGN;
    ::sigaction (SIGXFSZ, &action, nullptr);

    action.sa_handler = nullptr;
    action.sa_sigaction = deleteTemporariesAndCrash;
    action.sa_flags = SA_SIGINFO;
    for (const int signalNumber : crashSignals)
        ::sigaction (signalNumber, &action, &previousActions[static_cast<size_t> (signalNumber)]);
}
} // namespace vorn
