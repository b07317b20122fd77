// The summary's true peaks and loudness are what a standard meter (libebur128, run here on the
// files themselves) reads from the input and from the output as written.

#include "RenderRun.h"

#include <ebur128.h>

namespace vorn
{
using namespace RenderRun;

namespace
{
constexpr double rate = 48000.0;

struct Meter
{
    double truePeakDb = 0.0, loudness = 0.0;
};

Meter measure (const juce::AudioBuffer<float>& audio)
{
    const auto channels = static_cast<unsigned int> (audio.getNumChannels());
    auto* state = ebur128_init (channels, static_cast<unsigned long> (rate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    std::vector<double> frames;
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (unsigned int ch = 0; ch < channels; ++ch)
            frames.push_back (audio.getSample (static_cast<int> (ch), i));
    ebur128_add_frames_double (state, frames.data(), static_cast<size_t> (audio.getNumSamples()));

    Meter meter;
    double peak = 0.0;
    for (unsigned int ch = 0; ch < channels; ++ch)
    {
        double channelPeak = 0.0;
        ebur128_true_peak (state, ch, &channelPeak);
        peak = std::max (peak, channelPeak);
    }
    meter.truePeakDb = 20.0 * std::log10 (peak);
    ebur128_loudness_global (state, &meter.loudness);
    ebur128_destroy (&state);
    return meter;
}

// Near-Nyquist content over a low tone, loud enough for overs between the samples.
juce::AudioBuffer<float> loudMaterial (int length)
{
    juce::AudioBuffer<float> audio (2, length);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            audio.setSample (ch, i, static_cast<float> (0.7 * std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * t) + 0.45 * std::sin (2.0 * juce::MathConstants<double>::pi * (17000.0 + 300.0 * ch) * t + 0.3)));
        }
    return audio;
}

TEST_F (Fixture, TruePeakAndLoudnessAreWhatAStandardMeterReadsFromTheFiles)
{
    writeWav (file ("in.wav"), loudMaterial (static_cast<int> (1.5 * rate)), rate);
    const auto run = render ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--ceiling", "-3", "--gain", "1",
                               "--quality", "x4", "--json", file ("summary.json").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto in = measure (readAudio (file ("in.wav")));
    const auto out = measure (readAudio (file ("out.wav")));
    const auto summary = firstFile (jsonFile (file ("summary.json")));
    EXPECT_NEAR (static_cast<double> (summary["truePeakInDbtp"]), in.truePeakDb, 0.01);
    EXPECT_NEAR (static_cast<double> (summary["truePeakOutDbtp"]), out.truePeakDb, 0.01);
    EXPECT_NEAR (static_cast<double> (summary["loudnessInLufs"]), in.loudness, 0.01);
    EXPECT_NEAR (static_cast<double> (summary["loudnessOutLufs"]), out.loudness, 0.01);
    EXPECT_NEAR (static_cast<double> (summary["loudnessGainedLu"]), out.loudness - in.loudness, 0.01);
    EXPECT_EQ (static_cast<double> (summary["ceilingDb"]), -3.0);

    // The lines people read carry the same figures.
    EXPECT_NEAR (run.number ("true peak: in "), in.truePeakDb, 0.006) << run.output;
    EXPECT_NEAR (run.number ("dBTP, out "), out.truePeakDb, 0.006) << run.output;
    EXPECT_NEAR (run.number ("loudness: in "), in.loudness, 0.006) << run.output;
    EXPECT_NEAR (run.number ("LUFS, out "), out.loudness, 0.006) << run.output;
    EXPECT_NEAR (run.number ("gained "), out.loudness - in.loudness, 0.006) << run.output;
}

// An integer output pushed over full scale holds full scale there: the figures are those of the
// file as written, the clipped samples are counted, and the summary says that floats keep them.
TEST_F (Fixture, FiguresDescribeAnIntegerOutputAsWrittenAndCountItsClippedSamples)
{
    const struct
    {
        int inputBits;
        const char* gain;
        const char* bits; // nullptr: the input's
        bool clips;
    } cases[] = { { 24, "12", "24", true }, { 16, "6", nullptr, true }, { 24, "12", "32f", false } };
    for (const auto& c : cases)
    {
        writeWav (file ("in.wav"), loudMaterial (static_cast<int> (0.5 * rate)), rate, c.inputBits);
        juce::StringArray arguments { file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--gain", c.gain, "--json",
                                      file ("summary.json").getFullPathName() };
        if (c.bits != nullptr)
            arguments.addArray ({ "--bits", c.bits });
        const auto run = render (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto out = measure (readAudio (file ("out.wav")));
        const auto summary = firstFile (jsonFile (file ("summary.json")));
        EXPECT_NEAR (static_cast<double> (summary["truePeakOutDbtp"]), out.truePeakDb, 0.01) << c.gain << " dB: " << run.output;
        EXPECT_NEAR (static_cast<double> (summary["loudnessOutLufs"]), out.loudness, 0.01) << c.gain << " dB";
        EXPECT_EQ (static_cast<juce::int64> (summary["clippedSamples"]) > 0, c.clips) << c.gain << " dB";
        EXPECT_EQ (run.output.contains ("samples over full scale were written at full scale"), c.clips) << run.output;
        EXPECT_EQ (run.output.contains ("--bits 32f keeps them"), c.clips) << run.output;
    }
}

// NaN and infinite input samples are measured as the processor takes them (as 0) and counted: the
// input's loudness stays a number, a bypassed render cuts nothing, and no level is infinite.
TEST_F (Fixture, NonFiniteInputSamplesAreMeasuredAsTheProcessorTakesThemAndCounted)
{
    auto audio = loudMaterial (static_cast<int> (0.5 * rate));
    audio.setSample (0, 1000, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 2000, std::numeric_limits<float>::infinity());
    audio.setSample (1, 3000, -std::numeric_limits<float>::infinity());
    writeWav (file ("in.wav"), audio, rate);

    const auto run = render ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--bypass", "--json",
                               file ("summary.json").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("non-finite input: 3 NaN or infinite samples read as 0")) << run.output;
    EXPECT_TRUE (run.output.contains ("largest cut: 0.00 dB")) << run.output;
    const auto summary = firstFile (jsonFile (file ("summary.json")));
    EXPECT_EQ (static_cast<int> (summary["nonFiniteInputSamples"]), 3);
    EXPECT_LT (static_cast<double> (summary["loudnessInLufs"]), 0.0);
    EXPECT_LT (static_cast<double> (summary["truePeakInDbtp"]), 6.0); // a number, and not an infinite one
    EXPECT_NEAR (static_cast<double> (summary["truePeakInDbtp"]), static_cast<double> (summary["truePeakOutDbtp"]), 0.01);
}

// With the JSON on standard output, the people's summary moves to standard error, and silence
// (no loudness, no peak) is null rather than an invalid number.
TEST_F (Fixture, JsonOnStandardOutputIsValidEvenForSilence)
{
    juce::AudioBuffer<float> silence (1, 4800);
    silence.clear();
    writeWav (file ("silence.wav"), silence, rate);

    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray { VORN_RENDER_EXE, file ("silence.wav").getFullPathName(),
                                                    file ("out.wav").getFullPathName(), "--json", "-" },
                                juce::ChildProcess::wantStdOut));
    const auto json = juce::JSON::parse (process.readAllProcessOutput());
    ASSERT_TRUE (json.isObject());
    EXPECT_EQ (static_cast<int> (json["rendered"]), 1);
    EXPECT_TRUE (firstFile (json)["loudnessInLufs"].isVoid());
    EXPECT_TRUE (firstFile (json)["truePeakOutDbtp"].isVoid());
}
} // namespace
} // namespace vorn
