#pragma once

#include "support/TemporaryHome.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <fcntl.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn
{
// Runs the built vorn-render on files made in a temporary folder, which is also HOME for it.
namespace RenderRun
{
struct Outcome
{
    int exitCode = -1;
    juce::String output; // standard output and standard error together

    // The number in "<label><number>" on the summary, e.g. number ("latency compensated: ").
    double number (const juce::String& label) const
    {
        return output.fromFirstOccurrenceOf (label, false, false).getDoubleValue();
    }

    juce::String settings() const
    {
        return output.fromFirstOccurrenceOf ("settings: ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    }

    int latency() const { return static_cast<int> (number ("latency compensated: ")); }
};

class Fixture : public ::testing::Test
{
protected:
    juce::File file (const juce::String& name) const { return home.path().getChildFile (name); }

    Outcome render (const juce::StringArray& arguments) const
    {
        juce::StringArray command { VORN_RENDER_EXE };
        command.addArray (arguments);
        juce::ChildProcess process;
        Outcome outcome;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return outcome;
        outcome.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        outcome.exitCode = static_cast<int> (process.getExitCode());
        return outcome;
    }

    // Runs vorn-render as render() does, on arguments given as bytes (which need not be UTF-8),
    // with `prepare` called in the child just before it starts, after its standard output and
    // error go to the pipe read here (to set a limit on it, or to take its standard output
    // away). `prepare` may only make async-signal-safe calls.
    Outcome renderBytes (
        const std::vector<std::string>& arguments, void (*prepare)() = [] {}) const
    {
        std::vector<std::string> strings { VORN_RENDER_EXE };
        strings.insert (strings.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        argv.reserve (strings.size() + 1);
        for (auto& string : strings)
            argv.push_back (string.data());
        argv.push_back (nullptr);

        Outcome outcome;
        int pipe[2];
        if (::pipe (pipe) != 0)
            return outcome;
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            ::dup2 (pipe[1], STDOUT_FILENO);
            ::dup2 (pipe[1], STDERR_FILENO);
            ::close (pipe[0]);
            ::close (pipe[1]);
            prepare();
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }
        ::close (pipe[1]);
        juce::MemoryOutputStream text;
        char buffer[4096];
        for (ssize_t got; (got = ::read (pipe[0], buffer, sizeof (buffer))) != 0;)
            if (got > 0)
                text.write (buffer, static_cast<size_t> (got));
            else if (errno != EINTR)
                break;
        ::close (pipe[0]);
        outcome.output = text.toString();
        outcome.exitCode = waitFor (pid);
        return outcome;
    }

    // Everything in the folder, so a test can see that nothing else (a partial output) is there.
    juce::StringArray filesIn (const juce::File& folder) const
    {
        juce::StringArray names;
        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (child.getFileName());
        names.removeString (".cache"); // JUCE's font cache, made in HOME
        names.sort (false);
        return names;
    }

    // Starts vorn-render in the background, its output thrown away, for tests that act on it while
    // it runs; returns its process ID.
    pid_t start (const juce::StringArray& arguments) const
    {
        std::vector<std::string> strings { VORN_RENDER_EXE };
        for (const auto& argument : arguments)
            strings.push_back (argument.toStdString());
        std::vector<char*> argv;
        argv.reserve (strings.size() + 1);
        for (auto& string : strings)
            argv.push_back (string.data());
        argv.push_back (nullptr);

        const pid_t pid = ::fork();
        if (pid == 0)
        {
            const int nowhere = ::open ("/dev/null", O_WRONLY);
            ::dup2 (nowhere, STDOUT_FILENO);
            ::dup2 (nowhere, STDERR_FILENO);
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }
        return pid;
    }

    // The exit code of a process started by start(), -1 if a signal ended it.
    static int waitFor (pid_t pid)
    {
        int status = 0;
        ::waitpid (pid, &status, 0);
        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    // Waits (up to a minute) until a hidden temporary file appears in the folder.
    static juce::File awaitTemporaryFile (const juce::File& folder)
    {
        for (int tries = 0; tries < 6000; ++tries)
        {
            for (const auto& child : folder.findChildFiles (juce::File::findFiles, false, ".*.vorn-partial"))
                return child;
            juce::Thread::sleep (10);
        }
        return {};
    }

    TemporaryHome home;
};

// The JSON that --json wrote.
inline juce::var jsonFile (const juce::File& source)
{
    return juce::JSON::parse (source.loadFileAsString());
}

// The first file's entry of a --json summary.
inline juce::var firstFile (const juce::var& summary)
{
    return summary["files"][0];
}

inline void writeWav (const juce::File& target, const juce::AudioBuffer<float>& audio, double sampleRate, int bits = 32)
{
    target.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (target);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

// A file in any format libsndfile writes (`format` is its major and sub format), for inputs JUCE
// does not write: MP3, Opus, 64-bit floats. Only fixtures are made this way; outputs are read
// with JUCE or byte by byte.
inline void writeWithLibrary (const juce::File& target, int format, const juce::AudioBuffer<float>& audio, int sampleRate)
{
    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = audio.getNumChannels();
    info.format = format;
    SNDFILE* sound = sf_open (target.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    ASSERT_NE (sound, nullptr) << sf_strerror (nullptr);
    std::vector<double> interleaved;
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            interleaved.push_back (audio.getSample (ch, i));
    EXPECT_EQ (sf_writef_double (sound, interleaved.data(), audio.getNumSamples()), audio.getNumSamples());
    sf_close (sound);
}

// A WAV made byte by byte: a RIFF header over the chunks given whole (ID, size and body).
inline void writeRiff (const juce::File& target, const juce::MemoryBlock& chunks)
{
    juce::MemoryOutputStream wav;
    wav.write ("RIFF", 4);
    wav.writeInt (static_cast<int> (chunks.getSize()) + 4);
    wav.write ("WAVE", 4);
    wav << chunks;
    ASSERT_TRUE (target.replaceWithData (wav.getData(), wav.getDataSize()));
}

// WAV or AIFF, as floats; `bits` receives the file's depth.
inline juce::AudioBuffer<float> readAudio (const juce::File& source, int* bits = nullptr)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (source));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    if (bits != nullptr)
        *bits = static_cast<int> (reader->bitsPerSample);
    return audio;
}

// A sine of the given peak level in dBFS, the same in every channel.
inline juce::AudioBuffer<float> sine (int channels, int length, double sampleRate, double frequency, double peakDb)
{
    juce::AudioBuffer<float> audio (channels, length);
    const double amplitude = std::pow (10.0, peakDb / 20.0);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            audio.setSample (ch, i, static_cast<float> (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate)));
    return audio;
}

inline bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return false;
    return true;
}
} // namespace RenderRun
} // namespace vorn
