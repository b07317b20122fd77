/*
 * Google Test checks of the clip shape and of the ClipCurve block processor. makeClipShape,
 * shapeOutput and untouchedLevel are probed directly for exact values, rising curves and knee
 * positions. ClipCurve is driven through run, which configures and then processes a mono block in
 * place. Successive run calls on one curve therefore act as successive blocks and carry its
 * memory, ramps and crossfades forward. ClipCurveProbe reads and sets the ramp and crossfade
 * lengths, so switches can be exposed or made smooth, and most comparisons demand bit-for-bit
 * equality.
 */
#include "dsp/ClipCurve.h"
#include "support/ClipCurveProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vorn
{
namespace
{
constexpr double pi = 3.14159265358979323846;
// This rate drives both the test sines and setRate. At the default 100 Hz, one cycle lasts 480
// samples.
constexpr double testRate = 48000.0;

double gainOf (double decibels)
{
    // Example: −6 dB gives about 0.501.
    return std::pow (10.0, decibels / 20.0);
}

// By default the ceiling is 0 dB, so a ceiling equals full scale (1.0), with lowQuality and delta
// both off.
CurveSettings settingsFor (ClipMode mode, double softness, double ceilingDb = 0.0, bool lowQuality = false, bool delta = false)
{
    CurveSettings settings;
    settings.mode = mode;
    settings.softness = softness;
    settings.ceilingDb = ceilingDb;
    settings.lowQuality = lowQuality;
    settings.delta = delta;
    return settings;
}

std::vector<double> sine (int length, double amplitude, double frequency = 100.0)
{
    std::vector<double> samples (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        samples[static_cast<size_t> (i)] = amplitude * std::sin (2.0 * pi * frequency * i / testRate);
    return samples;
}

// Mono run: configures before every block, as the block loop does.
std::vector<double> run (ClipCurve& curve, const CurveSettings& settings, std::vector<double> samples)
{
    curve.configure (settings);
    // samples is taken by value, so the caller's vector is untouched and the processed copy is
    // returned.
    double* channels[] = { samples.data() };
    curve.process (channels, 1, static_cast<int> (samples.size()));
    return samples;
}

double largestStep (const std::vector<double>& samples)
{
    double largest = 0.0;
    // This starts at the second sample, so vectors with fewer than two samples give 0.
    for (size_t i = 1; i < samples.size(); ++i)
        largest = std::max (largest, std::abs (samples[i] - samples[i - 1]));
    return largest;
}

std::vector<double> join (std::vector<double> first, const std::vector<double>& second)
{
    first.insert (first.end(), second.begin(), second.end());
    return first;
}
} // namespace

TEST (ClipShape, WorkedValuesAcrossSoftness)
{
    struct Case
    {
        double softness;
        int order1, order2;
        double blend, classicSlope, kneeWidthDb;
    };
    // Across softness 0, 0.5 and 1 the knee widens from 0 to 12 to 24 dB and the orders fall,
    // while blend is nonzero only at the middle setting.
    const Case cases[] = {
        { 0.0, 31, 33, 0.0, 31.0 / 30.0, 0.0 },
        { 0.5, 9, 11, 0.5, 1.1125, 12.0 },
        { 1.0, 3, 5, 0.0, 1.5, 24.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.softness);
        const auto shape = makeClipShape (ClipMode::classic, c.softness);
        EXPECT_EQ (shape.order1, c.order1);
        EXPECT_EQ (shape.order2, c.order2);
        EXPECT_DOUBLE_EQ (shape.blend, c.blend);
        EXPECT_DOUBLE_EQ (shape.classicSlope, c.classicSlope);
        EXPECT_DOUBLE_EQ (shape.kneeWidthDb, c.kneeWidthDb);
    }
}

TEST (ClipShape, EveryCurveRisesMonotonicallyAndStaysUnderTheCeiling)
{
    for (const ClipMode mode : { ClipMode::hard, ClipMode::classic, ClipMode::pro, ClipMode::hybrid })
        for (double softness : { 0.0, 0.03, 0.3, 0.5, 0.77, 1.0 })
        {
            SCOPED_TRACE (::testing::Message() << "mode " << infoFor (mode).englishName << " softness " << softness);
            const auto shape = makeClipShape (mode, softness);
            EXPECT_EQ (shapeOutput (shape, 0.0), 0.0);
            double previous = 0.0;
            // This sweeps from −60 to +40 dB in 0.01 dB steps, 10001 points. ASSERT stops at the
            // first point that falls back or goes over 1.
            for (int centiDb = -6000; centiDb <= 4000; ++centiDb)
            {
                const double y = shapeOutput (shape, gainOf (centiDb / 100.0));
                ASSERT_GE (y, previous) << centiDb / 100.0 << " dB";
                ASSERT_LE (y, 1.0) << centiDb / 100.0 << " dB";
                previous = y;
            }
            EXPECT_EQ (shapeOutput (shape, gainOf (12.1)), 1.0); // past the widest knee
        }
}

TEST (ClipShape, SoftKneesBendAndFlattenWhereTheyShould)
{
    struct Case
    {
        ClipMode mode;
        double bendsFromDb, flatFromDb; // relative to the ceiling, at full softness
    };
    // Pro's knee runs from −12 to +12 dB around the ceiling, 24 dB wide. Hybrid's runs from −9 to
    // +3 dB, 12 dB wide.
    const Case cases[] = { { ClipMode::pro, -12.0, 12.0 }, { ClipMode::hybrid, -9.0, 3.0 } };
    constexpr double margin = 0.1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (infoFor (c.mode).englishName);
        const auto shape = makeClipShape (c.mode, 1.0);
        const double beforeKnee = gainOf (c.bendsFromDb - margin);
        const double insideKnee = gainOf (c.bendsFromDb + margin);
        // Exact equality here means levels below the knee must pass through bit for bit, not just
        // approximately.
        EXPECT_EQ (shapeOutput (shape, beforeKnee), beforeKnee);
        EXPECT_LT (shapeOutput (shape, insideKnee), insideKnee);
        // Just inside the knee, the output must lie between 99% and 100% of the input, so it bends
        // but only slightly.
        EXPECT_GT (shapeOutput (shape, insideKnee), 0.99 * insideKnee);
        EXPECT_LT (shapeOutput (shape, gainOf (c.flatFromDb - margin)), 1.0);
        EXPECT_EQ (shapeOutput (shape, gainOf (c.flatFromDb + margin)), 1.0);
        // untouchedLevel has to report exactly the linear gain at which the knee begins.
        EXPECT_DOUBLE_EQ (untouchedLevel (shape), gainOf (c.bendsFromDb));
    }
}

TEST (ClipShape, KneesWithoutSoftnessAreThePlainClip)
{
    for (const ClipMode mode : { ClipMode::pro, ClipMode::hybrid })
    {
        const auto shape = makeClipShape (mode, 0.0);
        EXPECT_TRUE (shape.hard);
        EXPECT_EQ (untouchedLevel (shape), 1.0);
        // These test points sit on both sides of 1.0, including values within 0.001 of it, where a
        // plain min(t, 1) is expected exactly.
        for (double t : { 0.25, 0.999, 1.0, 1.001, 3.0 })
            EXPECT_EQ (shapeOutput (shape, t), std::min (t, 1.0)) << "mode " << infoFor (mode).englishName << " t " << t;
    }
}

TEST (ClipShape, ClassicLiftsQuietMaterialByItsSlope)
{
    for (double softness : { 0.5, 1.0 })
    {
        const auto shape = makeClipShape (ClipMode::classic, softness);
        constexpr double quiet = 1e-6;
        // At 1e-6 the ratio of output to input matches classicSlope. untouchedLevel is 0 because
        // classic changes every level, however quiet.
        EXPECT_NEAR (shapeOutput (shape, quiet) / quiet, shape.classicSlope, 1e-9);
        EXPECT_EQ (untouchedLevel (shape), 0.0);
    }
    EXPECT_DOUBLE_EQ (makeClipShape (ClipMode::classic, 1.0).classicSlope, 1.5);
}

TEST (ClipCurve, ClassicBringsFullScaleExactlyToTheCeiling)
{
    ClipCurve curve;
    // At a 0 dB ceiling, ±1 maps exactly to ±1, and 2 is clipped to 1.
    EXPECT_EQ (run (curve, settingsFor (ClipMode::classic, 1.0), { 1.0, -1.0, 2.0 }), (std::vector<double> { 1.0, -1.0, 1.0 }));

    ClipCurve lowered;
    const double ceiling = gainOf (-6.0);
    // At a −6 dB ceiling, an input exactly at the ceiling must come out at the ceiling, with the
    // same sign.
    const auto out = run (lowered, settingsFor (ClipMode::classic, 1.0, -6.0), { ceiling, -ceiling });
    EXPECT_DOUBLE_EQ (out[0], ceiling);
    EXPECT_DOUBLE_EQ (out[1], -ceiling);
}

TEST (ClipCurve, HardClipsToTheCeilingAndLeavesQuietSamplesAlone)
{
    ClipCurve curve;
    curve.configure (settingsFor (ClipMode::hard, 0.5, -6.0));
    std::vector<double> left { 0.9, 0.3, -0.9 }, right = left, third = left;
    double* channels[] = { left.data(), right.data(), third.data() };
    // Three channels are passed, but only the first two are expected to be shaped. The third comes
    // out exactly as it went in.
    curve.process (channels, 3, 3);

    for (const auto* processed : { &left, &right })
    {
        EXPECT_DOUBLE_EQ ((*processed)[0], gainOf (-6.0));
        // 0.3 lies below the 0.501 ceiling and is expected back bit for bit.
        EXPECT_EQ ((*processed)[1], 0.3);
        EXPECT_DOUBLE_EQ ((*processed)[2], -gainOf (-6.0));
    }
    EXPECT_EQ (third, (std::vector<double> { 0.9, 0.3, -0.9 }));
}

TEST (ClipCurve, AntiAliasedHardClipSpreadsTheResidueOverTheNextSample)
{
    // Worked by hand from the residue's antiderivative at a 0 dB ceiling.
    ClipCurve curve;
    const auto out = run (curve, settingsFor (ClipMode::hard, 0.5, 0.0, true), { 0.5, 2.0, 2.0, 0.5, -2.0, -0.5 });
    // The residue of a clipped run spills into the next sample. After 2.0, the 0.5 becomes 1/6,
    // and after −2.0, the −0.5 becomes −1/6. Samples held past the ceiling stay at ±1.
    const std::vector<double> expected { 0.5, 1.0, 1.0, 1.0 / 6.0, -1.0, -1.0 / 6.0 };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (out[i], expected[i], 1e-15) << "sample " << i;
}

TEST (ClipCurve, AntiAliasedHardClipStaysWithinTheCeilingAndPassesQuietAudio)
{
    const double ceiling = gainOf (-6.0);
    const auto settings = settingsFor (ClipMode::hard, 0.5, -6.0, true);

    ClipCurve loud;
    // A 997 Hz sine driven to three times the ceiling must never exceed it.
    for (double sample : run (loud, settings, sine (2000, 3.0 * ceiling, 997.0)))
        ASSERT_LE (std::abs (sample), ceiling);

    ClipCurve quiet;
    // At 99% of the ceiling, the output must equal the input exactly.
    const auto input = sine (2000, 0.99 * ceiling, 997.0);
    EXPECT_EQ (run (quiet, settings, input), input);
}

TEST (ClipCurve, DeltaIsSilentBelowTheKneeEvenInBlocksThatClip)
{
    struct Case
    {
        ClipMode mode;
        double softness, ceilingDb, quietDb; // quietDb: sine level, relative to the ceiling
    };
    // Each quiet level sits 0.5 dB under that mode's knee: right under the hard ceiling, 12.5 dB
    // under it for pro, and 9.5 dB under it for hybrid.
    const Case cases[] = {
        { ClipMode::hard, 0.5, -6.0, -0.5 },
        { ClipMode::pro, 1.0, -3.0, -12.5 },
        { ClipMode::hybrid, 1.0, -3.0, -9.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (infoFor (c.mode).englishName);
        const auto settings = settingsFor (c.mode, c.softness, c.ceilingDb, false, true);
        ClipCurve curve;
        for (double sample : run (curve, settings, sine (512, gainOf (c.ceilingDb + c.quietDb))))
            ASSERT_EQ (sample, 0.0);

        // A single over in the block sends it down the per-sample path.
        auto withOver = sine (512, gainOf (c.ceilingDb + c.quietDb));
        constexpr size_t overAt = 300;
        // A value of 1.0 lies above the −6 and −3 dB ceilings, which are about 0.50 and 0.71.
        withOver[overAt] = 1.0;
        const auto out = run (curve, settings, withOver);
        for (size_t i = 0; i < out.size(); ++i)
        {
            if (i == overAt)
                continue;
            // Every other sample must still give exactly zero delta, even though the whole block
            // took the per-sample path.
            ASSERT_EQ (out[i], 0.0) << "sample " << i;
        }
        EXPECT_GT (out[overAt], 0.0);
    }
}

TEST (ClipCurve, ClassicDeltaIsMeasuredAgainstItsOwnLift)
{
    // At softness 1 the curve is (3x − x³)/2, and quiet material is lifted by 1.5.
    ClipCurve curve;
    const auto out = run (curve, settingsFor (ClipMode::classic, 1.0, 0.0, false, true), { 0.01, 1.0, -2.0 });
    // The delta is the lifted input minus the output. For 0.01 that is 0.015 − (0.03 − 1e-6)/2 =
    // 5e-7. For 1.0 it is 1.5 − 1 = 0.5, and for −2.0 it is −3 − (−1) = −2.
    EXPECT_NEAR (out[0], 0.5e-6, 1e-15);
    EXPECT_DOUBLE_EQ (out[1], 0.5);
    EXPECT_DOUBLE_EQ (out[2], -2.0);
}

namespace
{
// One setting of the curve, for the tests that compare its two paths.
struct CurveCase
{
    ClipMode mode;
    double softness;
    bool lowQuality, delta;
};
} // namespace

TEST (ClipCurve, BlockShortcutMatchesThePerSamplePathBitForBit)
{
    const CurveCase cases[] = {
        { ClipMode::hard, 0.5, false, false },
        { ClipMode::hard, 0.5, true, false },
        { ClipMode::hard, 0.5, true, true },
        { ClipMode::pro, 1.0, false, true },
        { ClipMode::hybrid, 1.0, false, false },
        { ClipMode::hybrid, 0.4, false, true },
    };
    // Loud, ending on a clipped sample, then well below every knee (a shortcut block), then
    // loud again from the first sample, so what each block leaves behind is carried over.
    const auto loud = sine (84, 1.5, 1000.0);
    // An amplitude of 0.1 is −20 dBFS, 17 dB under the −3 dB ceiling.
    const auto quiet = sine (90, 0.1, 1000.0);
    const auto overFirst = join ({ 1.4 }, loud);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "mode " << infoFor (c.mode).englishName << " lowQuality " << c.lowQuality << " delta " << c.delta);
        const auto settings = settingsFor (c.mode, c.softness, -3.0, c.lowQuality, c.delta);

        ClipCurve inBlocks;
        // Three run calls on one curve act as three consecutive blocks, and the curve's state
        // carries across each boundary.
        auto blockwise = run (inBlocks, settings, loud);
        blockwise = join (blockwise, run (inBlocks, settings, quiet));
        blockwise = join (blockwise, run (inBlocks, settings, overFirst));

        ClipCurve whole;
        // The reference processes the same samples as one block on a fresh curve.
        const auto perSample = run (whole, settings, join (join (loud, quiet), overFirst));

        ASSERT_EQ (blockwise.size(), perSample.size());
        for (size_t i = 0; i < perSample.size(); ++i)
            ASSERT_EQ (blockwise[i], perSample[i]) << "sample " << i;
    }
}

TEST (ClipCurve, SamplesShapedOneByOneMatchSteadyBlocksBitForBit)
{
    const CurveCase cases[] = {
        { ClipMode::hard, 0.5, true, false },
        { ClipMode::hard, 0.5, false, true },
        { ClipMode::classic, 0.0, false, false },
        { ClipMode::classic, 0.37, false, true },
        { ClipMode::classic, 1.0, false, false },
        { ClipMode::pro, 0.5, false, false },
        { ClipMode::pro, 1.0, false, true },
        { ClipMode::hybrid, 0.77, false, false },
        { ClipMode::hybrid, 0.02, false, false },
    };
    // A sine rising from 40 dB under the ceiling to 12 dB over it, over a length that leaves the
    // vector loops a remainder.
    constexpr int length = 603;
    std::vector<double> input = sine (length, 1.0, 1000.0);
    // The gain rises linearly in dB across the block, from −43 dBFS at the first sample to just
    // under +9 dBFS at the last.
    for (int i = 0; i < length; ++i)
        input[static_cast<size_t> (i)] *= gainOf (-3.0 - 40.0 + 52.0 * i / length);
    // The 64-sample loud lead-in fills the curve's memory before the block that gets compared.
    const auto lead = sine (64, 1.5, 1000.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "mode " << infoFor (c.mode).englishName << " softness " << c.softness << " lowQuality " << c.lowQuality << " delta " << c.delta);
        const auto settings = settingsFor (c.mode, c.softness, -3.0, c.lowQuality, c.delta);
        auto other = settings;
        // The other softness is chosen far from the target, so switching settings really changes
        // the curve.
        other.softness = c.softness < 0.5 ? 0.9 : 0.1;

        // A one-sample ramp lands on the new settings at the first sample of the block, which the
        // ramp then has go through the curve one sample at a time.
        ClipCurve ramped;
        ClipCurveProbe::setRampLength (ramped, 1);
        // Warming up with the other settings makes the next call a change of settings, which
        // starts the one-sample ramp.
        run (ramped, other, lead);
        const auto oneByOne = run (ramped, settings, input);

        ClipCurve steady;
        // The steady curve sees the same settings in both calls, so no ramp runs and its second
        // block takes the block path.
        run (steady, settings, lead);
        const auto blockwise = run (steady, settings, input);

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ (oneByOne[i], blockwise[i]) << "sample " << i;
    }
}

TEST (ClipCurve, ModeChangeCrossfadesWithoutAStep)
{
    struct Case
    {
        ClipMode from, to;
        bool lowQuality, delta;
    };
    const Case cases[] = {
        { ClipMode::hard, ClipMode::classic, false, false },
        { ClipMode::classic, ClipMode::hard, true, false },
        { ClipMode::pro, ClipMode::classic, false, false },
        { ClipMode::classic, ClipMode::hybrid, false, false },
        { ClipMode::classic, ClipMode::hard, false, true },
    };
    constexpr int blockSize = 32;
    // The input is 1920 samples, four 100 Hz cycles at amplitude 1.2. That makes exactly 60 blocks
    // of 32, so the slicing below never reads past the end.
    const auto input = sine (4 * 480, 1.2);
    const double ownLargestStep = largestStep (input);

    // Switches at the second block, where the input sits near half scale and the curves differ most.
    auto runSwitching = [&] (const Case& c, int crossfadeLength) {
        ClipCurve curve;
        curve.setRate (testRate);
        // A crossfade of 1 sample makes the switch abrupt, while 480 samples spreads it over 10 ms
        // at 48 kHz.
        ClipCurveProbe::setCrossfadeLength (curve, crossfadeLength);
        std::vector<double> out;
        for (size_t start = 0; start < input.size(); start += blockSize)
        {
            const std::vector<double> block (input.begin() + static_cast<long> (start), input.begin() + static_cast<long> (start + blockSize));
            // Only the first block uses the old mode, so the switch lands at sample 32.
            const ClipMode mode = start == 0 ? c.from : c.to;
            out = join (out, run (curve, settingsFor (mode, 1.0, 0.0, c.lowQuality, c.delta), block));
        }
        return out;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << infoFor (c.from).englishName << " -> " << infoFor (c.to).englishName << (c.delta ? " delta" : ""));
        // The limit is twice the largest step of the input itself. Example: the abrupt run must
        // jump more than that, while the faded run must stay within it.
        const double bound = 2.0 * ownLargestStep;
        EXPECT_GT (largestStep (runSwitching (c, 1)), bound); // the fixture does expose a switch
        const auto smooth = runSwitching (c, 480);
        EXPECT_LE (largestStep (smooth), bound);

        // Once the fade is over, the new curve alone is heard.
        ClipCurve target;
        const auto reference = run (target, settingsFor (c.to, 1.0, 0.0, c.lowQuality, c.delta), input);
        // The fade starts at sample 32 and lasts 480 samples, so from sample 512 onward the output
        // must equal a fresh curve run in the new mode.
        const size_t fadeEnd = blockSize + 480;
        for (size_t i = fadeEnd; i < input.size(); ++i)
            ASSERT_EQ (smooth[i], reference[i]) << "sample " << i;
    }
}

TEST (ClipCurve, CeilingAndSoftnessRampsGlideAndLandExactlyOnTheirTargets)
{
    struct Case
    {
        ClipMode mode;
        double fromCeilingDb, fromSoftness, toCeilingDb, toSoftness, input;
    };
    const Case cases[] = {
        { ClipMode::hard, 0.0, 0.5, -6.0, 0.5, 1.0 },
        { ClipMode::classic, 0.0, 0.0, 0.0, 1.0, 0.5 },
        { ClipMode::classic, 0.0, 0.0, -6.0, 1.0, 0.25 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "mode " << infoFor (c.mode).englishName << " to " << c.toCeilingDb << " dB, softness " << c.toSoftness);
        ClipCurve curve;
        curve.setRate (testRate);
        // At 48 kHz the default ramp is 960 samples (20 ms) and the default crossfade is 480
        // samples (10 ms).
        ASSERT_EQ (ClipCurveProbe::rampLength (curve), 960);
        ASSERT_EQ (ClipCurveProbe::crossfadeLength (curve), 480);

        const std::vector<double> block (96, c.input);
        // This is the output at the starting settings, taken from the last sample of the first
        // block.
        const double startOutput = run (curve, settingsFor (c.mode, c.fromSoftness, c.fromCeilingDb), block).back();

        const auto target = settingsFor (c.mode, c.toSoftness, c.toCeilingDb);
        ClipCurve settled;
        // A fresh curve configured only with the target gives the value the ramp must land on.
        const double settledOutput = run (settled, target, { c.input })[0];

        // The same target arrives every block and must not restart the ramp.
        std::vector<double> out { startOutput };
        // Twelve blocks of 96 make 1152 samples, which is longer than the 960-sample ramp.
        for (int b = 0; b < 12; ++b)
            out = join (out, run (curve, target, block));

        // No single step may exceed a fifth of the total change, so the move has to be a glide and
        // not a jump.
        EXPECT_LE (largestStep (out), std::abs (settledOutput - startOutput) / 5.0);
        // out[0] holds startOutput, so out[i] is ramp sample i − 1. out[959] is the 959th ramp
        // sample and is still short of the target, while out[960], the 960th, must match it
        // exactly.
        EXPECT_NE (out[959], settledOutput);
        for (size_t i = 960; i < out.size(); ++i)
            ASSERT_EQ (out[i], settledOutput) << "sample " << i;
    }
}

TEST (ClipCurve, ResetDropsRampAndMemory)
{
    ClipCurve curve;
    curve.setRate (testRate);
    // Clipping 2.0 and 3.0 at 0 dB leaves a residue in the curve's memory just before the reset.
    run (curve, settingsFor (ClipMode::hard, 0.5, 0.0, true), { 2.0, 3.0 });
    curve.reset();

    const auto out = run (curve, settingsFor (ClipMode::hard, 0.5, -6.0, true), { 0.25, 2.0 });
    EXPECT_EQ (out[0], 0.25);                 // no residue carried over from before the reset
    EXPECT_DOUBLE_EQ (out[1], gainOf (-6.0)); // new ceiling at once, without a ramp
}

TEST (ClipCurve, NonFiniteSamplesComeOutAsZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The test covers every mode with low quality on and off and delta on and off, 16 combinations
    // in all.
    for (const ClipMode mode : { ClipMode::hard, ClipMode::classic, ClipMode::pro, ClipMode::hybrid })
        for (bool lowQuality : { false, true })
            for (bool delta : { false, true })
            {
                SCOPED_TRACE (::testing::Message() << "mode " << infoFor (mode).englishName << " lowQuality " << lowQuality << " delta " << delta);
                ClipCurve curve;
                // The NaN and the two infinities sit between finite samples. The final finite
                // sample then shows that a bad sample leaves no poison in the curve's memory.
                const auto out = run (curve, settingsFor (mode, 0.5, -3.0, lowQuality, delta), { 0.2, nan, inf, -inf, 0.2 });
                EXPECT_EQ (out[1], 0.0);
                EXPECT_EQ (out[2], 0.0);
                EXPECT_EQ (out[3], 0.0);
                EXPECT_TRUE (std::isfinite (out[4]));
            }
}
} // namespace vorn
