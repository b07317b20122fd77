#include "FileRender.h"

#include "FileIdentity.h"
#include "InputCheck.h"
#include "Int32Wav.h"
#include "Measurements.h"
#include "ProcessorSettings.h"
#include "SampleConversion.h"
#include "TemporaryOutput.h"
#include "WatchedInput.h"

#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <algorithm>

namespace vorn
{
namespace
{
// Large enough that calls cost nothing next to the work, small enough to keep the x256 engine's
// buffers modest.
constexpr int blockSize = 1024;
constexpr int maxChannels = 2;

juce::AudioChannelSet channelSetFor (int channels)
{
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

// The input's samples as they went into the processor, kept until the output samples made from
// them come out `latency` samples later.
class InputDelay
{
public:
    InputDelay (int channels, int latency) : ring (channels, latency + blockSize + 1) {}

    void push (const juce::AudioBuffer<double>& block, int count)
    {
        for (int ch = 0; ch < ring.getNumChannels(); ++ch)
        {
            const double* source = block.getReadPointer (ch);
            double* slots = ring.getWritePointer (ch);
            for (int i = 0; i < count; ++i)
                slots[slot (pushed + i)] = source[i];
        }
        pushed += count;
    }

    // Input samples from `first` (counted from the file's start) into `target` at `at`.
    void copy (juce::int64 first, juce::AudioBuffer<double>& target, int at, int count) const
    {
        for (int ch = 0; ch < ring.getNumChannels(); ++ch)
        {
            const double* slots = ring.getReadPointer (ch);
            double* destination = target.getWritePointer (ch, at);
            for (int i = 0; i < count; ++i)
                destination[i] = slots[slot (first + i)];
        }
    }

private:
    int slot (juce::int64 index) const noexcept { return static_cast<int> (index % ring.getNumSamples()); }

    juce::AudioBuffer<double> ring;
    juce::int64 pushed = 0;
};

class Render
{
public:
    Render (VornAudioProcessor& p, const juce::File& in, const juce::File& out, OutputBits b, std::atomic<float>& progressOut)
        : processor (p), input (in), output (FileIdentity::resolved (out)), bits (b), progress (progressOut),
          formats (AudioFiles::makeFormatManager())
    {
    }

    RenderResult run()
    {
        if (openInput() && openOutput())
        {
            prepare();
            if (process())
                finishOutput();
        }
        if (! result.succeeded())
        {
            writer.reset();
            temporary.reset(); // deletes what was written
        }
        return std::move (result);
    }

private:
    bool fail (const juce::String& message)
    {
        if (result.error.isEmpty())
            result.error = message;
        return false;
    }

    bool openInput()
    {
        if (! input.exists())
            return fail ("does not exist");
        if (input.isDirectory())
            return fail ("is a folder");
        if (! input.hasReadAccess())
            return fail ("cannot be read (no permission)");
        if (const auto problem = InputCheck::problemWith (input); problem.isNotEmpty())
            return fail (problem);

        auto stream = std::make_unique<WatchedInput> (input);
        if (! stream->openedOk())
            return fail ("cannot be opened");
        watched = stream.get();
        reader.reset (formats->createReaderFor (std::move (stream)));
        if (reader == nullptr)
            return fail ("is not a " + AudioFiles::formatList() + " file, or is damaged");

        if (reader->numChannels < 1 || reader->numChannels > static_cast<unsigned int> (maxChannels))
            return fail ("has " + juce::String (reader->numChannels) + " channels; only mono and stereo are rendered");
        if (! (reader->sampleRate > 0.0) || reader->lengthInSamples < 0)
            return fail ("has no valid sample rate or length");

        result.sampleRate = reader->sampleRate;
        result.channels = static_cast<int> (reader->numChannels);
        result.length = reader->lengthInSamples;
        return true;
    }

    bool openOutput()
    {
        auto* format = AudioFiles::formatForOutput (*formats, output);
        if (format == nullptr)
            return fail ("output " + output.getFileName() + ": unknown format; valid extensions: "
                         + AudioFiles::extensions().joinIntoString (", "));

        const AudioFiles::SampleFormat inputFormat { static_cast<int> (reader->bitsPerSample), reader->usesFloatingPointData };
        const auto chosen = AudioFiles::chooseFormat (*format, bits, inputFormat);
        if (! chosen.has_value())
            return fail ("output " + output.getFileName() + ": " + format->getFormatName() + " cannot hold that bit depth; valid: "
                         + AudioFiles::bitsList (*format));
        result.format = *chosen;

        if (! output.getParentDirectory().isDirectory())
            return fail ("output folder " + output.getParentDirectory().getFullPathName() + " does not exist");
        if (output.isDirectory())
            return fail ("output " + output.getFullPathName() + " is a folder");

        temporary = std::make_unique<TemporaryOutput> (output);
        if (! temporary->openedOk())
            return fail ("output " + temporary->getError());
        auto stream = std::make_unique<juce::FileOutputStream> (temporary->getFile());
        if (! stream->openedOk())
            return fail ("cannot write in " + output.getParentDirectory().getFullPathName() + ": "
                         + stream->getStatus().getErrorMessage());
        outputStream = stream.get();

        if (result.format == AudioFiles::SampleFormat { 32, false })
            writer = makeInt32WavWriter (stream.get(), result.sampleRate, result.channels, result.length);
        else
            writer.reset (format->createWriterFor (stream.get(), result.sampleRate, static_cast<unsigned int> (result.channels),
                                                   result.format.bits, {}, 0));
        if (writer == nullptr)
            return fail ("output " + output.getFileName() + ": " + format->getFormatName() + " cannot be written at "
                         + juce::String (result.sampleRate) + " Hz with " + juce::String (result.channels) + " channels, "
                         + AudioFiles::describe (result.format) + ", at this length");
        juce::ignoreUnused (stream.release()); // the writer owns it now
        return true;
    }

    // Offline and in double precision first, then prepared: the engine for the render quality is
    // built by the preparation itself and its latency is known before the first block, with no
    // engine switch to wait for (that needs a message loop) and nothing faded in. Double precision
    // carries every integer sample of up to 32 bits through exactly.
    void prepare()
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channelSetFor (result.channels));
        layout.outputBuses.add (channelSetFor (result.channels));
        processor.setBusesLayout (layout);

        processor.setNonRealtime (true);
        processor.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
        processor.setRateAndBufferSizeDetails (result.sampleRate, blockSize);
        processor.prepareToPlay (result.sampleRate, blockSize);
        result.latency = processor.getLatencySamples();
        const auto& parameters = processor.params();
        result.ceilingDb = parameters.ceiling.get();
        result.delta = parameters.delta.get();
        result.bypass = parameters.bypass.get();
    }

    // The input followed by `latency` samples of silence goes through; the first `latency` samples
    // that come out are dropped, so the output starts with the input's first sample and ends with
    // its last one. Each output sample is measured against the input sample it came from.
    bool process()
    {
        const juce::int64 length = result.length;
        const juce::int64 total = length + result.latency;
        juce::AudioBuffer<double> buffer (result.channels, blockSize), aligned (result.channels, blockSize);
        SampleConversion samples (result.channels, blockSize);
        juce::MidiBuffer midi;
        InputDelay delay (result.channels, result.latency);
        LoudnessMeter inputMeter (result.channels, result.sampleRate), outputMeter (result.channels, result.sampleRate);
        SignalComparison comparison (result.sampleRate, result.delta && ! result.bypass);
        juce::int64 done = 0;

        while (done < total)
        {
            const int count = static_cast<int> (std::min<juce::int64> (blockSize, total - done));
            const int fromFile = static_cast<int> (std::clamp<juce::int64> (length - done, 0, count));
            buffer.clear();
            if (fromFile > 0 && (! samples.read (*reader, buffer, done, fromFile) || watched->cameUpShort()))
                return fail ("became shorter while it was read (it held " + juce::String (watched->openedSize())
                             + " bytes when the render began); nothing was written");
            inputMeter.add (buffer, 0, fromFile);
            delay.push (buffer, count);

            juce::AudioBuffer<double> block (buffer.getArrayOfWritePointers(), result.channels, count);
            processor.processBlock (block, midi);

            const int skip = static_cast<int> (std::clamp<juce::int64> (result.latency - done, 0, count));
            if (count > skip)
            {
                delay.copy (done + skip - result.latency, aligned, skip, count - skip);
                comparison.add (aligned, buffer, skip, count - skip);
                outputMeter.add (buffer, skip, count - skip);
                if (! samples.write (*writer, buffer, skip, count - skip))
                    return fail (writeFailure());
            }

            done += count;
            progress = static_cast<float> (static_cast<double> (done) / static_cast<double> (std::max<juce::int64> (1, total)));
        }
        processor.releaseResources();

        comparison.finish();
        result.inputTruePeak = inputMeter.truePeak();
        result.outputTruePeak = outputMeter.truePeak();
        result.inputLoudness = inputMeter.integratedLoudness();
        result.outputLoudness = outputMeter.integratedLoudness();
        result.largestCutDb = comparison.largestCutDb();
        result.entries = comparison.entries();
        result.windowCuts = comparison.windowCuts();
        result.samplesPerEntry = comparison.samplesPerEntry();
        result.samplesPerWindow = comparison.samplesPerWindow();
        return true;
    }

    // Names the output, not the temporary file (which is gone by the time anyone reads this), and
    // says so plainly when the disk is full.
    juce::String writeFailure() const
    {
        const auto folder = output.getParentDirectory();
        const auto status = outputStream != nullptr ? outputStream->getStatus() : juce::Result::ok();
        if (status.getErrorMessage().containsIgnoreCase ("no space") || folder.getBytesFreeOnVolume() == 0)
            return "could not be written: the disk holding " + folder.getFullPathName() + " is full; " + output.getFileName()
                   + " was left as it was";
        if (const auto cause = temporary != nullptr ? temporary->likelyCause() : juce::String(); cause.isNotEmpty())
            return "could not be written: " + cause + "; " + output.getFileName() + " was left as it was";
        return "could not be written to " + output.getFullPathName()
               + (status.failed() ? " (" + status.getErrorMessage() + ")" : juce::String()) + "; it was left as it was";
    }

    // The writer completes the file's header when deleted; reading the header back is the only way
    // to know it was all written (the stream does not report every failure). Then it replaces the output.
    bool finishOutput()
    {
        writer->flush();
        const bool streamFailed = outputStream->getStatus().failed();
        const auto failure = streamFailed ? writeFailure() : juce::String();
        writer.reset();
        outputStream = nullptr;
        reader.reset();
        if (streamFailed)
            return fail (failure);

        // By its contents: the temporary file's extension is none of the formats'.
        std::unique_ptr<juce::AudioFormatReader> check (formats->createReaderFor (temporary->getFile().createInputStream()));
        const bool whole = check != nullptr && check->lengthInSamples == result.length
                           && check->numChannels == static_cast<unsigned int> (result.channels);
        check.reset();
        if (! whole || InputCheck::problemWith (temporary->getFile()).isNotEmpty())
            return fail (writeFailure());

        if (! temporary->replaceTarget())
            return fail ("cannot replace " + output.getFullPathName());
        return true;
    }

    VornAudioProcessor& processor;
    const juce::File input, output;
    const OutputBits bits;
    std::atomic<float>& progress;
    std::unique_ptr<juce::AudioFormatManager> formats;
    WatchedInput* watched = nullptr;                // owned by the reader
    juce::FileOutputStream* outputStream = nullptr; // owned by the writer
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::unique_ptr<TemporaryOutput> temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    RenderResult result;
};
} // namespace

RenderResult renderFile (VornAudioProcessor& processor, const juce::File& input, const juce::File& output,
                         OutputBits bits, std::atomic<float>& progress)
{
    return Render (processor, input, output, bits, progress).run();
}
} // namespace vorn
