/*
 * Formats one file's render result for people and as JSON. describe builds fixed lines from the
 * job's paths and the result's figures, and adds lines for non-finite input, clipping and a
 * picture only when there are any. toJson carries the same figures with every non-finite level as
 * null, and failureJson reports only the input and the error.
 */
#include "Summary.h"

#include "AudioFiles.h"
#include "Measurements.h"

#include <cmath>

namespace vorn
{
namespace
{
juce::String signedText (double value)
{
    // Non-negative values get an explicit plus sign, so 3.5 reads "+3.50" while -1.25 keeps its
    // own minus.
    return (value >= 0.0 ? "+" : "") + juce::String (value, 2);
}

// JSON has no infinities: a level that does not exist is null.
juce::var finiteOrNull (double value)
{
    // An empty var is written as null when the object is turned into JSON text.
    return std::isfinite (value) ? juce::var (value) : juce::var();
}

// "+3.52" for a linear level, "-inf" for silence.
juce::String decibels (double magnitude)
{
    // A zero or negative magnitude never reaches levelDb; it prints "-inf" directly.
    return magnitude > 0.0 ? signedText (levelDb (magnitude)) : juce::String ("-inf");
}

// "-8.90" for a loudness in LUFS, "-inf" when it could not be measured.
juce::String loudness (double lufs)
{
    return std::isfinite (lufs) ? juce::String (lufs, 2) : juce::String ("-inf");
}
} // namespace

namespace Summary
{
juce::String describe (const JobPlan& job, const RenderResult& result, const juce::String& settings)
{
    // Computed once for the text; a non-finite gain prints as the "n/a" note rather than as a
    // number.
    const auto gained = result.loudnessGained();

    juce::String text;
    // Five fixed lines, each indented two spaces and ended by a newline; the channel label is
    // "mono" for 1 and "stereo" for any other count.
    text << job.input.getFullPathName() << " -> " << job.output.getFullPathName() << "\n"
         << "  " << juce::String (result.sampleRate, 0) << " Hz, " << (result.channels == 1 ? "mono" : "stereo") << ", "
         << juce::String (result.seconds(), 3) << " s, " << AudioFiles::describe (result.format) << "\n"
         << "  settings: " << settings << "\n"
         << "  true peak: in " << decibels (result.inputTruePeak) << " dBTP, out " << decibels (result.outputTruePeak)
         << " dBTP; ceiling " << juce::String (result.ceilingDb, 2) << " dB\n"
         << "  loudness: in " << loudness (result.inputLoudness) << " LUFS, out " << loudness (result.outputLoudness)
         << " LUFS, gained " << (std::isfinite (gained) ? signedText (gained) + " LU" : juce::String ("n/a (under 0.4 s, or silent)")) << "\n"
         << "  largest cut: " << juce::String (result.largestCutDb, 2) << " dB; latency compensated: " << result.latency
         << " samples (" << juce::String (result.latencyMs(), 2) << " ms)\n";
    // The optional lines below appear only for nonzero counts, so a clean render shows just the
    // fixed lines.
    if (result.nonFiniteSamples > 0)
        text << "  non-finite input: " << result.nonFiniteSamples << " NaN or infinite samples read as 0, as the processor reads them\n";
    if (result.clippedSamples > 0)
        text << "  clipped: " << result.clippedSamples << " samples over full scale were written at full scale in the "
             << AudioFiles::describe (result.format) << " file; --bits 32f keeps them\n";
    // A default-constructed File stands for a job without a picture.
    if (job.picture != juce::File())
        text << "  picture: " << job.picture.getFullPathName() << "\n";
    return text;
}

juce::var toJson (const JobPlan& job, const RenderResult& result, const juce::String& settings)
{
    // The var built from this raw object keeps a reference count on it and owns it from the return
    // on.
    auto* object = new juce::DynamicObject();
    object->setProperty ("input", job.input.getFullPathName());
    object->setProperty ("output", job.output.getFullPathName());
    // Same no-picture test as describe; the JSON gets null rather than an empty path.
    object->setProperty ("picture", job.picture != juce::File() ? juce::var (job.picture.getFullPathName()) : juce::var());
    object->setProperty ("sampleRate", result.sampleRate);
    object->setProperty ("channels", result.channels);
    object->setProperty ("seconds", result.seconds());
    object->setProperty ("sampleFormat", AudioFiles::describe (result.format));
    object->setProperty ("settings", settings);
    object->setProperty ("ceilingDb", result.ceilingDb);
    // Peaks go through levelDb first and only then through finiteOrNull, so a non-finite decibel
    // value is written as null, never as an invalid JSON number.
    object->setProperty ("truePeakInDbtp", finiteOrNull (levelDb (result.inputTruePeak)));
    object->setProperty ("truePeakOutDbtp", finiteOrNull (levelDb (result.outputTruePeak)));
    object->setProperty ("loudnessInLufs", finiteOrNull (result.inputLoudness));
    object->setProperty ("loudnessOutLufs", finiteOrNull (result.outputLoudness));
    object->setProperty ("loudnessGainedLu", finiteOrNull (result.loudnessGained()));
    // The ceiling, cut and latency figures are written as they are, without the null check.
    object->setProperty ("largestCutDb", result.largestCutDb);
    object->setProperty ("latencySamples", result.latency);
    object->setProperty ("latencyMs", result.latencyMs());
    object->setProperty ("nonFiniteInputSamples", result.nonFiniteSamples);
    object->setProperty ("clippedSamples", result.clippedSamples);
    return juce::var (object);
}

// A failed job gets an object with just these two keys, with no output path or figures.
juce::var failureJson (const JobPlan& job, const juce::String& error)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("input", job.input.getFullPathName());
    object->setProperty ("error", error);
    return juce::var (object);
}
} // namespace Summary
} // namespace vorn
