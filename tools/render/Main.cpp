// vorn-render: processes audio files through the plug-in's processor from the command line, as a
// host renders offline. `vorn-render --help` tells how to use it.

#include "Batch.h"
#include "CommandLineText.h"
#include "ProcessorSettings.h"
#include "RenderOptions.h"
#include "TemporaryOutput.h"

#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace vorn
{
namespace
{
constexpr int exitSuccess = 0;
constexpr int exitInternal = 1;
constexpr int exitBadInput = 2;

int usageError (const juce::String& message)
{
    std::cerr << "vorn-render: " << message << "\n";
    return exitBadInput;
}

int run (const juce::StringArray& arguments)
{
    // The options' ranges are read from a processor's own parameters.
    const VornAudioProcessor reference;
    const auto parsed = parseOptions (arguments, reference.parameters);
    if (parsed.error.isNotEmpty())
        return usageError (parsed.error);

    const auto& options = parsed.options;
    if (options.help || options.version || arguments.isEmpty())
    {
        // Run with nothing at all, it shows the help as a usage error.
        (arguments.isEmpty() ? std::cerr : std::cout) << (options.version ? juce::String ("vorn-render " VORN_VERSION "\n") : helpText (reference.parameters, ProcessorSettings::factoryPresetNames()));
        return arguments.isEmpty() ? exitBadInput : exitSuccess;
    }

    if (const auto error = ProcessorSettings::checkPreset (options); error.isNotEmpty())
        return usageError (error);

    const auto plan = planJobs (options);
    if (plan.error.isNotEmpty())
        return usageError (plan.error);

    // Said once, not once per file: what a damaged preset file had, and what is used instead.
    for (const auto& repair : ProcessorSettings::presetFileRepairs (options))
        std::cerr << "vorn-render: " << repair << "\n";

    const int parallel = options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus();
    return runBatch (plan, options, parallel) == 0 ? exitSuccess : exitBadInput;
}
} // namespace
} // namespace vorn

using namespace vorn;

namespace
{
// A standard stream that was closed is opened on /dev/null before anything else is opened, so that
// no file the renderer opens takes its number: a write to standard output lands nowhere else. The
// output streams are opened for reading, so that writes to them still fail and are noticed.
void reopenClosedStandardStreams()
{
    for (const int stream : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
        if (::fcntl (stream, F_GETFD) < 0 && errno == EBADF)
            if (const int opened = ::open ("/dev/null", O_RDONLY); opened >= 0 && opened != stream)
            {
                ::dup2 (opened, stream);
                ::close (opened);
            }
}
} // namespace

int main (int argc, char** argv)
{
    reopenClosedStandardStreams();

    // Makes this thread the message thread: processors, presets and pictures belong there.
    const juce::ScopedJuceInitialiser_GUI juce;
    TemporaryOutput::installSignalCleanup();

    // Every name is carried as UTF-8 text from here on: a name that is not UTF-8 could only come
    // out as some other name.
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
    {
        if (! CommandLineText::isUtf8 (argv[i]))
            return usageError (CommandLineText::printable (argv[i]).quoted()
                               + " is not valid UTF-8; only names in UTF-8 are rendered (rename the file)");
        arguments.add (juce::String::fromUTF8 (argv[i]));
    }

    try
    {
        return run (arguments);
    }
    catch (const std::exception& e)
    {
        std::cerr << "vorn-render: internal error: " << e.what() << "\n";
        return exitInternal;
    }
}
