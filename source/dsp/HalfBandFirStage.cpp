#include "dsp/HalfBandFirStage.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
// Outputs computed side by side, each with its own sum: independent chains of adds keep the
// vector unit busy where one sum alone would wait on each add in turn.
constexpr int outputsInFlight = 4;

HalfBandFirStage::FoldedTaps foldedHalfBand (double transitionWidth, double stopbandDb)
{
    const auto designed = juce::dsp::FilterDesign<double>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopbandDb);
    const double* taps = designed->getRawCoefficients();

    HalfBandFirStage::FoldedTaps folded;
    folded.span = static_cast<int> (designed->getFilterOrder() / 2); // an even order: 2 span + 1 taps
    // The design puts the centre on an odd index, so taps at odd distances from it are zero.
    jassert (folded.span % 2 == 1);
    for (int k = 0; k < folded.span; k += 2)
        folded.outer.push_back (taps[k]);
    folded.centre = taps[folded.span];
    return folded;
}

// Folded sums over `count` windows that start one sample apart at `first`, as
// sum over j of (window[j] + window[span - j]) * outer[j], j rising.
template <int count>
void foldedSums (const HalfBandFirStage::FoldedTaps& taps, const StereoLanes* first, StereoLanes* sums) noexcept
{
    StereoLanes sum[count];
    for (auto& s : sum)
        s = StereoLanes::zero();

    const int numOuter = static_cast<int> (taps.outer.size());
    for (int j = 0; j < numOuter; ++j)
    {
        const auto tap = StereoLanes::both (taps.outer[static_cast<size_t> (j)]);
        const StereoLanes* older = first + j;
        const StereoLanes* newer = first + taps.span - j;
        for (int k = 0; k < count; ++k)
            sum[k] += (older[k] + newer[k]) * tap;
    }

    for (int k = 0; k < count; ++k)
        sums[k] = sum[k];
}
} // namespace

HalfBandFirStage::HalfBandFirStage (double transitionWidthUp, double stopbandDbUp, double transitionWidthDown, double stopbandDbDown)
    : up (foldedHalfBand (transitionWidthUp, stopbandDbUp)),
      down (foldedHalfBand (transitionWidthDown, stopbandDbDown)),
      // Filter orders are twice the spans; the round trip is delayed by half of each.
      latency (static_cast<double> (2 * up.span + 2 * down.span) * 0.5),
      upHistory (up.span + outputsInFlight),
      downEvenHistory (down.span + outputsInFlight),
      downOddHistory ((down.span + 1) / 2 + outputsInFlight)
{
}

void HalfBandFirStage::reset() noexcept
{
    upHistory.clear();
    downEvenHistory.clear();
    downOddHistory.clear();
}

bool HalfBandFirStage::isSilent() const noexcept
{
    return upHistory.isSilent() && downEvenHistory.isSilent() && downOddHistory.isSilent();
}

// Each input sample becomes an even output from the folded taps and an odd one from the centre
// tap alone; the input is doubled to make up for the zeros stuffed between the samples.
template <int count>
void HalfBandFirStage::upSamples (const StereoLanes* input, StereoLanes* output) noexcept
{
    const auto two = StereoLanes::both (2.0);
    for (int k = 0; k < count; ++k)
        upHistory.push (input[k] * two);

    const StereoLanes* first = upHistory.newest (up.span + count);
    StereoLanes sums[count];
    foldedSums<count> (up, first, sums);

    const auto centre = StereoLanes::both (up.centre);
    const int middle = (up.span + 1) / 2;
    for (int k = 0; k < count; ++k)
    {
        output[2 * k] = sums[k];
        output[2 * k + 1] = first[k + middle] * centre;
    }
}

// Even inputs meet the folded taps; odd inputs only the centre tap, half a window later.
template <int count>
void HalfBandFirStage::downSamples (const StereoLanes* input, StereoLanes* output) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        downEvenHistory.push (input[2 * k]);
        downOddHistory.push (input[2 * k + 1]);
    }

    StereoLanes sums[count];
    foldedSums<count> (down, downEvenHistory.newest (down.span + count), sums);

    const auto centre = StereoLanes::both (down.centre);
    const int oddDelay = (down.span + 1) / 2;
    const StereoLanes* odd = downOddHistory.newest (oddDelay + count);
    for (int k = 0; k < count; ++k)
        output[k] = sums[k] + odd[k] * centre;
}

void HalfBandFirStage::processUp (const StereoLanes* input, StereoLanes* output, int numInput) noexcept
{
    int i = 0;
    for (; i + outputsInFlight <= numInput; i += outputsInFlight)
        upSamples<outputsInFlight> (input + i, output + 2 * i);
    for (; i < numInput; ++i)
        upSamples<1> (input + i, output + 2 * i);
}

void HalfBandFirStage::processDown (const StereoLanes* input, StereoLanes* output, int numOutput) noexcept
{
    int i = 0;
    for (; i + outputsInFlight <= numOutput; i += outputsInFlight)
        downSamples<outputsInFlight> (input + 2 * i, output + i);
    for (; i < numOutput; ++i)
        downSamples<1> (input + 2 * i, output + i);
}
