#include "FileRender.h"

#include "AudioFiles.h"
#include "SampleConversion.h"
#include "TemporaryOutput.h"

#include "dsp/PluginProcessor.h"
#include "dsp/TruePeakDetector.h"
#include "ui/WaveGeometry.h"

#include <algorithm>
#include <array>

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

// The true peak of each channel as it streams, by the plug-in's own detector.
class TruePeakMeter
{
public:
    TruePeakMeter (double sampleRate, int numChannels) : channels (numChannels), tail (TruePeakDetector::delayForRate (sampleRate))
    {
        for (auto& detector : detectors)
            detector.design (sampleRate);
    }

    void measure (const juce::AudioBuffer<float>& buffer, int start, int count) noexcept
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* samples = buffer.getReadPointer (ch, start);
            for (int i = 0; i < count; ++i)
                peak = juce::jmax (peak, detectors[static_cast<size_t> (ch)].measure (samples[i]));
        }
    }

    // The detector reports late: silence pushes out the points of the last samples.
    float finish() noexcept
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < tail; ++i)
                peak = juce::jmax (peak, detectors[static_cast<size_t> (ch)].measure (0.0f));
        return peak;
    }

private:
    std::array<TruePeakDetector, maxChannels> detectors;
    int channels;
    int tail;
    float peak = 0.0f;
};

float cutOf (const PeakHistoryEntry& entry) noexcept
{
    const float input = juce::jmax (entry.inMax, -entry.inMin);
    const float output = juce::jmax (entry.outMax, -entry.outMin);
    return input > output && output > 0.0f ? decibelsOf (input) - decibelsOf (output) : 0.0f;
}

class Render
{
public:
    Render (VornAudioProcessor& p, const juce::File& in, const juce::File& out, OutputBits b, std::atomic<float>& progressOut)
        : processor (p), input (in), output (out), bits (b), progress (progressOut), formats (AudioFiles::makeFormatManager())
    {
    }

    RenderResult run()
    {
        if (! openInput() || ! openOutput())
            return result;

        prepare();
        if (process() && finishOutput())
            result.largestCutDb = largestCut();
        return result;
    }

private:
    bool fail (const juce::String& message)
    {
        result.error = message;
        return false;
    }

    bool openInput()
    {
        if (! input.exists())
            return fail ("does not exist");
        if (input.isDirectory())
            return fail ("is a folder");

        reader.reset (formats->createReaderFor (input));
        if (reader == nullptr)
            return fail (input.hasReadAccess() ? "is not a " + AudioFiles::formatList() + " file, or is damaged"
                                               : juce::String ("cannot be read (no permission)"));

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

        const auto chosen = AudioFiles::chooseBits (*format, bits, static_cast<int> (reader->bitsPerSample));
        if (! chosen.has_value())
            return fail ("output " + output.getFileName() + ": " + format->getFormatName() + " cannot hold that bit depth; valid: "
                         + AudioFiles::bitsList (*format));
        result.bits = *chosen;

        if (! output.getParentDirectory().isDirectory())
            return fail ("output folder " + output.getParentDirectory().getFullPathName() + " does not exist");
        if (output.isDirectory())
            return fail ("output " + output.getFullPathName() + " is a folder");

        temporary = makeTemporaryBeside (output);
        auto stream = std::make_unique<juce::FileOutputStream> (temporary->getFile());
        if (! stream->openedOk())
            return fail ("cannot write in " + output.getParentDirectory().getFullPathName());

        writer.reset (format->createWriterFor (stream.get(), result.sampleRate, static_cast<unsigned int> (result.channels),
                                               result.bits, {}, 0));
        if (writer == nullptr)
            return fail ("output " + output.getFileName() + ": " + format->getFormatName() + " cannot be written at "
                         + juce::String (result.sampleRate) + " Hz with " + juce::String (result.channels) + " channels");
        stream.release(); // the writer owns it now
        return true;
    }

    // Offline first, then prepared: the engine for the render quality is built by the preparation
    // itself and its latency is known before the first block, with no engine switch to wait for
    // (that needs a message loop) and nothing faded in.
    void prepare()
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channelSetFor (result.channels));
        layout.outputBuses.add (channelSetFor (result.channels));
        processor.setBusesLayout (layout);

        processor.setNonRealtime (true);
        processor.setRateAndBufferSizeDetails (result.sampleRate, blockSize);
        processor.prepareToPlay (result.sampleRate, blockSize);
        // The meters and the peak history are only fed while an editor is open.
        processor.editorOpen = true;
        result.latency = processor.getLatencySamples();
    }

    // The input followed by `latency` samples of silence goes through; the first `latency` samples
    // that come out are dropped, so the output starts with the input's first sample and ends with
    // its last one.
    bool process()
    {
        const juce::int64 length = result.length;
        const juce::int64 total = length + result.latency;
        juce::AudioBuffer<float> buffer (result.channels, blockSize);
        SampleConversion samples (result.channels, blockSize);
        juce::MidiBuffer midi;
        TruePeakMeter inputMeter (result.sampleRate, result.channels);
        TruePeakMeter outputMeter (result.sampleRate, result.channels);
        juce::int64 done = 0;

        while (done < total)
        {
            const int count = static_cast<int> (std::min<juce::int64> (blockSize, total - done));
            const int fromFile = static_cast<int> (std::clamp<juce::int64> (length - done, 0, count));
            buffer.clear();
            if (fromFile > 0 && ! samples.read (*reader, buffer, done, fromFile))
                return fail ("could not be read to the end");
            inputMeter.measure (buffer, 0, fromFile);

            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), result.channels, count);
            processor.processBlock (block, midi);
            collectHistory();

            const int skip = static_cast<int> (std::clamp<juce::int64> (result.latency - done, 0, count));
            if (count > skip)
            {
                outputMeter.measure (buffer, skip, count - skip);
                if (! samples.write (*writer, buffer, skip, count - skip))
                    return fail ("could not be written to " + temporary->getFile().getFullPathName());
            }

            done += count;
            progress = static_cast<float> (static_cast<double> (done) / static_cast<double> (std::max<juce::int64> (1, total)));
        }

        result.inputTruePeak = inputMeter.finish();
        result.outputTruePeak = outputMeter.finish();
        processor.releaseResources();
        return true;
    }

    void collectHistory()
    {
        auto& fifo = processor.historyFifo;
        const auto scope = fifo.read (fifo.getNumReady());
        for (int i = 0; i < scope.blockSize1; ++i)
            history.push_back (processor.history[static_cast<size_t> (scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i)
            history.push_back (processor.history[static_cast<size_t> (scope.startIndex2 + i)]);
    }

    // The writer completes the file's header when deleted; reading the header back is the only way
    // to know it was all written (the stream does not report a full disk). Then it replaces the output.
    bool finishOutput()
    {
        writer.reset();
        reader.reset();

        std::unique_ptr<juce::AudioFormatReader> check (formats->createReaderFor (temporary->getFile()));
        if (check == nullptr || check->lengthInSamples != result.length
            || check->numChannels != static_cast<unsigned int> (result.channels))
            return fail ("could not be written completely to " + temporary->getFile().getFullPathName());
        check.reset();

        if (! temporary->overwriteTargetFileWithTemporary())
            return fail ("cannot replace " + output.getFullPathName());

        alignHistory();
        return true;
    }

    // The history's first entries are of the processor's delay, before the file's first sample comes out.
    void alignHistory()
    {
        const int samplesPerEntry = juce::jmax (1, juce::roundToInt (result.sampleRate / WaveColumns::entriesPerSecond));
        const auto first = static_cast<size_t> (std::min<juce::int64> (static_cast<juce::int64> (history.size()),
                                                                             result.latency / samplesPerEntry));
        const auto wanted = static_cast<size_t> ((result.length + samplesPerEntry - 1) / samplesPerEntry);
        const auto last = juce::jmin (history.size(), first + wanted);
        result.history.assign (history.begin() + static_cast<std::ptrdiff_t> (first), history.begin() + static_cast<std::ptrdiff_t> (last));
    }

    float largestCut() const noexcept
    {
        float largest = 0.0f;
        for (const auto& entry : result.history)
            largest = juce::jmax (largest, cutOf (entry));
        return largest;
    }

    VornAudioProcessor& processor;
    const juce::File input, output;
    const OutputBits bits;
    std::atomic<float>& progress;
    std::unique_ptr<juce::AudioFormatManager> formats;
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    std::vector<PeakHistoryEntry> history;
    RenderResult result;
};
} // namespace

RenderResult renderFile (VornAudioProcessor& processor, const juce::File& input, const juce::File& output,
                         OutputBits bits, std::atomic<float>& progress)
{
    return Render (processor, input, output, bits, progress).run();
}
