// The largest cut as the README defines it: over windows of 10 ms of the latency-aligned files,
// the most, in dB, by which the sample peak of what was kept (the output; for DELTA the input
// minus the output) lies below the input's. Computed here from the files themselves.

#include "RenderRun.h"

namespace vorn
{
using namespace RenderRun;

namespace
{
constexpr double rate = 48000.0;
constexpr double windowSeconds = 0.010;

double largestCutOf (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, bool delta)
{
    const int window = static_cast<int> (std::lround (rate * windowSeconds));
    double largest = 0.0;
    for (int start = 0; start < input.getNumSamples(); start += window)
    {
        double in = 0.0, kept = 0.0;
        for (int i = start; i < juce::jmin (start + window, input.getNumSamples()); ++i)
            for (int ch = 0; ch < input.getNumChannels(); ++ch)
            {
                const double x = input.getSample (ch, i), y = output.getSample (ch, i);
                in = std::max (in, std::abs (x));
                kept = std::max (kept, std::abs (delta ? x - y : y));
            }
        if (in > kept)
            largest = std::max (largest, 20.0 * std::log10 (in / std::max (kept, 1.0e-9)));
    }
    return largest;
}

struct CutCase
{
    const char* name;
    std::vector<const char*> options;
    bool delta;
    double expected; // roughly, in dB: how far the +3 dBFS input goes over the -6 dB ceiling
};

void PrintTo (const CutCase& c, std::ostream* out)
{
    *out << c.name;
}

class LargestCut : public Fixture, public ::testing::WithParamInterface<CutCase>
{
};

TEST_P (LargestCut, FollowsItsDefinition)
{
    const auto [name, options, delta, expected] = GetParam();
    // Loud for the first half, under the ceiling for the second.
    auto input = sine (2, static_cast<int> (rate / 2), rate, 997.0, 3.0);
    input.applyGain (static_cast<int> (rate / 4), static_cast<int> (rate / 4), std::pow (10.0f, -23.0f / 20.0f));
    writeWav (file ("in.wav"), input, rate);

    juce::StringArray arguments { file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--ceiling", "-6",
                                  "--quality", "x4", "--json", file ("summary.json").getFullPathName() };
    for (const auto* option : options)
        arguments.add (option);
    const auto run = render (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const double reported = firstFile (jsonFile (file ("summary.json")))["largestCutDb"];
    EXPECT_NEAR (reported, largestCutOf (readAudio (file ("in.wav")), readAudio (file ("out.wav")), delta), 1.0e-3);
    EXPECT_NEAR (reported, expected, 0.5);
    EXPECT_NEAR (run.number ("largest cut: "), reported, 0.005) << run.output;
}

INSTANTIATE_TEST_SUITE_P (
    Renders, LargestCut,
    ::testing::Values (CutCase { "Bypass", { "--bypass" }, false, 0.0 },
                       CutCase { "LinearPhase", {}, false, 9.0 },
                       CutCase { "MinimumPhase", { "--phase", "minimum" }, false, 9.0 },
                       CutCase { "DeltaLinearPhase", { "--delta" }, true, 9.0 },
                       CutCase { "DeltaMinimumPhase", { "--delta", "--phase", "minimum" }, true, 9.0 }),
    [] (const auto& instance) { return std::string (instance.param.name); });
} // namespace
} // namespace vorn
