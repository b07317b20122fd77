// Where the input's samples land in the output: the processor's latency must be taken off exactly
// and its tail flushed, at the quality the render really uses.

#include "RenderRun.h"

namespace vorn
{
using namespace RenderRun;

namespace
{
constexpr float impulseLevel = 0.5f;
constexpr int searchRadius = 40;

struct AlignmentCase
{
    const char* quality;
    double sampleRate;
    int channels;
};

// Impulses on the first and last samples and in between, at other places in each channel.
std::vector<std::vector<int>> impulsePositions (int channels, int length)
{
    std::vector<std::vector<int>> positions { { 0, 1000, length - 1 }, { 2500, length - 1 } };
    positions.resize (static_cast<size_t> (channels));
    return positions;
}

void PrintTo (const AlignmentCase& c, std::ostream* out)
{
    *out << c.quality << " at " << c.sampleRate << " Hz, " << c.channels << " channels";
}

class Alignment : public Fixture, public ::testing::WithParamInterface<AlignmentCase>
{
};

TEST_P (Alignment, EveryImpulseStaysOnItsSampleAndTheLengthIsKept)
{
    const auto [quality, sampleRate, channels] = GetParam();
    const int length = static_cast<int> (sampleRate * 0.25);
    const auto positions = impulsePositions (channels, length);

    juce::AudioBuffer<float> input (channels, length);
    input.clear();
    for (int ch = 0; ch < channels; ++ch)
        for (const int position : positions[static_cast<size_t> (ch)])
            input.setSample (ch, position, impulseLevel);
    writeWav (file ("impulses.wav"), input, sampleRate);

    const auto run = render ({ file ("impulses.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--quality", quality });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_GT (run.latency(), 0) << run.output;

    const auto output = readAudio (file ("out.wav"));
    ASSERT_EQ (output.getNumChannels(), channels);
    ASSERT_EQ (output.getNumSamples(), length);
    for (int ch = 0; ch < channels; ++ch)
        for (const int position : positions[static_cast<size_t> (ch)])
        {
            const float at = std::abs (output.getSample (ch, position));
            // The oversampling filters take the top of the band off an impulse, and so some of its height.
            EXPECT_GT (at, 0.8f * impulseLevel) << "channel " << ch << ", sample " << position;
            for (int i = juce::jmax (0, position - searchRadius); i <= juce::jmin (length - 1, position + searchRadius); ++i)
                EXPECT_LE (std::abs (output.getSample (ch, i)), at) << "channel " << ch << ": the impulse at " << position
                                                                    << " came out nearer " << i;
        }
}

INSTANTIATE_TEST_SUITE_P (Qualities, Alignment,
                          ::testing::Values (AlignmentCase { "x1", 44100.0, 1 }, AlignmentCase { "x2", 48000.0, 2 },
                                             AlignmentCase { "x16", 96000.0, 2 }),
                          [] (const auto& instance) { return std::string (instance.param.quality); });

// Bypass hands back the input delayed by exactly the latency, which the render takes off again.
TEST_F (Fixture, BypassWritesTheInputUnchanged)
{
    juce::Random random (3);
    juce::AudioBuffer<float> input (2, 9000);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, 1.8f * random.nextFloat() - 0.9f);
    writeWav (file ("noise.wav"), input, 48000.0);

    const auto run = render ({ file ("noise.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--bypass", "--ceiling", "-12" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (sameAudio (readAudio (file ("out.wav")), input));
}
} // namespace
} // namespace vorn
