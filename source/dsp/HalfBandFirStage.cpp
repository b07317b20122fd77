#include "dsp/HalfBandFirStage.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

namespace vorn
{
namespace
{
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
} // namespace

HalfBandFirStage::HalfBandFirStage (double transitionWidthUp, double stopbandDbUp, double transitionWidthDown, double stopbandDbDown)
    : up (foldedHalfBand (transitionWidthUp, stopbandDbUp)),
      down (foldedHalfBand (transitionWidthDown, stopbandDbDown)),
      // Filter orders are twice the spans; the round trip is delayed by half of each.
      latency (static_cast<double> (2 * up.span + 2 * down.span) * 0.5),
      upHistory (up.span + chunk),
      downEvenHistory (down.span + chunk),
      downOddHistory ((down.span + 1) / 2 + chunk)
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
void HalfBandFirStage::upChunk (const StereoLanes* input, StereoLanes* output, int count) noexcept
{
    const auto two = StereoLanes::both (2.0);
    upHistory.push (input, count, 1, [two] (StereoLanes x) { return x * two; });
    sums.up (up.folded(), upHistory.newest (up.span + count), output, count);
}

// Even inputs meet the folded taps; odd inputs only the centre tap, half a window later.
void HalfBandFirStage::downChunk (const StereoLanes* input, StereoLanes* output, int count) noexcept
{
    const auto asIs = [] (StereoLanes x) { return x; };
    downEvenHistory.push (input, count, 2, asIs);
    downOddHistory.push (input + 1, count, 2, asIs);

    const int oddDelay = (down.span + 1) / 2;
    sums.down (down.folded(), downEvenHistory.newest (down.span + count), downOddHistory.newest (oddDelay + count), output, count);
}

void HalfBandFirStage::processUp (const StereoLanes* input, StereoLanes* output, int numInput) noexcept
{
    for (int i = 0; i < numInput; i += chunk)
        upChunk (input + i, output + 2 * i, std::min (chunk, numInput - i));
}

void HalfBandFirStage::processDown (const StereoLanes* input, StereoLanes* output, int numOutput) noexcept
{
    for (int i = 0; i < numOutput; i += chunk)
        downChunk (input + 2 * i, output + i, std::min (chunk, numOutput - i));
}
} // namespace vorn
