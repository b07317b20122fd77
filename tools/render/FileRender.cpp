#include "FileRender.h"

#include "FileIdentity.h"
#include "InputFile.h"
#include "Measurements.h"
#include "OutputFile.h"
#include "ProcessorSettings.h"
#include "TemporaryOutput.h"

#include "dsp/FiniteSample.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace vorn
{
namespace
{
// Large enough that calls cost nothing next to the work, small enough to keep the x256 engine's
// buffers modest.
constexpr int blockSize = 1024;
constexpr int maxChannels = 2;

// The sample rates rendered, from telephone audio to four times 192 kHz. Far below the lowest the
// loudness meter refuses the rate or fails inside (16 and 17 Hz crash it); refusing outside the
// range up front keeps such a file an input problem, stated before anything is written.
constexpr int lowestRate = 8000;
constexpr int highestRate = 768000;

// Replaces what the processor would not take as it is (NaN, infinities) the way it replaces it,
// so that the input is measured as the processor hears it; returns how many were replaced.
int makeFinite (juce::AudioBuffer<double>& buffer, int count)
{
    int replaced = 0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double* samples = buffer.getWritePointer (ch);
        for (int i = 0; i < count; ++i)
        {
            replaced += std::isfinite (samples[i]) ? 0 : 1;
            samples[i] = boundedSample (samples[i]);
        }
    }
    return replaced;
}

struct Render
{
    RenderResult run()
    {
        if (openInput() && openOutput())
        {
            prepare();
            if (process())
                finishOutput();
        }
        return std::move (result); // what a failed render wrote goes with its temporary output, when this render goes
    }

    bool fail (const juce::String& message)
    {
        if (result.error.isEmpty())
            result.error = message;
        return false;
    }

    bool openInput()
    {
        reader = std::make_unique<InputFile> (input);
        if (reader->problem().isNotEmpty())
            return fail (reader->problem());

        if (reader->channels() < 1 || reader->channels() > maxChannels)
            return fail ("has " + juce::String (reader->channels()) + " channels; only mono and stereo are rendered");
        if (reader->sampleRate() < lowestRate || reader->sampleRate() > highestRate)
            return fail ("has a sample rate of " + juce::String (reader->sampleRate()) + " Hz; the renderer renders "
                         + juce::String (lowestRate) + " to " + juce::String (highestRate) + " Hz");
        if (reader->frames() < 0)
            return fail ("has no valid length");

        result.sampleRate = reader->sampleRate();
        result.channels = reader->channels();
        result.length = reader->frames();
        return true;
    }

    bool openOutput()
    {
        const auto* format = AudioFiles::formatForOutput (output);
        if (format == nullptr)
            return fail ("output " + output.getFileName() + ": unknown format; valid extensions: " + AudioFiles::outputExtensions());

        const auto chosen = AudioFiles::chooseFormat (*format, bits, reader->sampleFormat());
        if (! chosen.has_value())
            return fail ("output " + output.getFileName() + ": " + format->name + " cannot hold that bit depth; valid: "
                         + AudioFiles::bitsList (format));
        result.format = *chosen;

        // A missing folder or a target that is not a regular file is refused here too, should
        // either have changed since the batch was planned.
        temporary = std::make_unique<TemporaryOutput> (output);
        if (! temporary->openedOk())
            return fail ("output " + temporary->getError());
        writer = std::make_unique<OutputFile> (temporary->getDescriptor(), *format, result.format, reader->sampleRate(), result.channels,
                                               result.length);
        if (! writer->isOpen())
            return fail ("cannot write in " + output.getParentDirectory().getFullPathName() + ": " + writer->failure());
        return true;
    }

    // Offline and in double precision first, then prepared: the engine for the render quality is
    // built by the preparation itself and its latency is known before the first block, with no
    // engine switch to wait for (that needs a message loop) and nothing faded in. Double precision
    // carries every integer sample of up to 32 bits through exactly.
    void prepare()
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (result.channels));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (result.channels));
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
        juce::AudioBuffer<double> buffer (result.channels, blockSize), written (result.channels, blockSize);
        // The input as it went into the processor, `latency` samples behind the block: the output
        // sample at index i of a block came from the input sample at index i here.
        juce::AudioBuffer<double> delayed (result.channels, result.latency + blockSize);
        delayed.clear();
        juce::MidiBuffer midi;
        LoudnessMeter inputMeter (result.channels, result.sampleRate), outputMeter (result.channels, result.sampleRate);
        SignalComparison comparison (result.sampleRate, result.delta && ! result.bypass);
        juce::int64 done = 0;

        while (done < total)
        {
            const int count = static_cast<int> (std::min<juce::int64> (blockSize, total - done));
            const int fromFile = static_cast<int> (std::clamp<juce::int64> (length - done, 0, count));
            buffer.clear();
            if (const int got = fromFile > 0 ? reader->read (buffer, fromFile) : 0; got < fromFile)
                return fail (shortRead (done + got));
            result.nonFiniteSamples += makeFinite (buffer, fromFile);
            inputMeter.add (buffer, 0, fromFile);
            for (int ch = 0; ch < result.channels; ++ch)
                delayed.copyFrom (ch, result.latency, buffer, ch, 0, count);

            juce::AudioBuffer<double> block (buffer.getArrayOfWritePointers(), result.channels, count);
            processor.processBlock (block, midi);

            const int skip = static_cast<int> (std::clamp<juce::int64> (result.latency - done, 0, count));
            if (count > skip)
            {
                if (! writer->write (buffer, skip, count - skip, written))
                    return fail (writeFailure());
                comparison.add (delayed, written, skip, count - skip);
                outputMeter.add (written, skip, count - skip);
            }
            for (int ch = 0; ch < result.channels; ++ch)
            {
                double* samples = delayed.getWritePointer (ch);
                std::copy (samples + count, samples + count + result.latency, samples);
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
        result.clippedSamples = writer->clippedSamples();
        return true;
    }

    // A read that came up short: the file was cut while it was read, or it holds less audio than
    // its header says in a way only decoding it shows.
    juce::String shortRead (juce::int64 decoded) const
    {
        if (reader->shrank())
            return "became shorter while it was read; nothing was written";
        return "is damaged: its header claims " + juce::String (result.length) + " samples of audio, but only "
               + juce::String (decoded) + " could be decoded; nothing was written";
    }

    // Names the output, not the temporary file (which is gone by the time anyone reads this), and
    // says so plainly when the disk is full.
    juce::String writeFailure() const
    {
        const auto reason = writer != nullptr ? writer->failure() : juce::String();
        if (const auto cause = temporary->likelyCause (reason); cause.isNotEmpty())
            return "could not be written: " + cause + "; " + output.getFileName() + " was left as it was";
        return "could not be written to " + output.getFullPathName() + (reason.isNotEmpty() ? " (" + reason.trimCharactersAtEnd (".") + ")" : juce::String())
               + "; it was left as it was";
    }

    // The writer completes the file's header when closed; reading it back is the only way to know
    // it was all written (a write cut short is not always reported). Then it replaces the output.
    bool finishOutput()
    {
        if (! writer->close())
            return fail (writeFailure());
        writer.reset();
        reader.reset();

        const InputFile check (temporary->getFile());
        if (check.problem().isNotEmpty() || check.frames() != result.length || check.channels() != result.channels)
            return fail (writeFailure());

        if (! temporary->replaceTarget())
            return fail ("cannot replace " + output.getFullPathName());
        return true;
    }

    VornAudioProcessor& processor;
    const juce::File input, output; // the output is the file a link leads to, when it is a link
    const std::optional<AudioFiles::SampleFormat> bits;
    std::atomic<float>& progress;
    std::unique_ptr<InputFile> reader {};
    std::unique_ptr<TemporaryOutput> temporary {};
    std::unique_ptr<OutputFile> writer {};
    RenderResult result {};
};
} // namespace

RenderResult renderFile (VornAudioProcessor& processor, const juce::File& input, const juce::File& output,
                         std::optional<AudioFiles::SampleFormat> bits, std::atomic<float>& progress)
{
    return Render { processor, input, FileIdentity::resolved (output), bits, progress }.run();
}
} // namespace vorn
