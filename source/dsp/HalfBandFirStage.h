#pragma once

#include "dsp/FoldedSums.h"
#include "dsp/HalfBandStage.h"
#include "dsp/MirroredHistory.h"

#include <vector>

namespace vorn
{
// A linear-phase half-band stage with JUCE's equiripple design. Every other tap of a half-band
// filter is zero and the rest are symmetric: each output takes half the taps, folded in pairs,
// over a window read in place from a mirrored history. The sums run in the same order as
// juce::dsp::Oversampling's, so the output is the same to the last bit.
class HalfBandFirStage final : public HalfBandStage
{
public:
    HalfBandFirStage (double transitionWidthUp, double stopbandDbUp, double transitionWidthDown, double stopbandDbDown);

    double getLatencyInSamples() const noexcept override { return latency; }
    void reset() noexcept override;
    bool isSilent() const noexcept override;
    void processUp (const StereoLanes* input, StereoLanes* output, int numInput) noexcept override;
    void processDown (const StereoLanes* input, StereoLanes* output, int numOutput) noexcept override;

    // The non-zero taps of one half of the filter, and the one in the middle.
    struct FoldedTaps
    {
        std::vector<double> outer; // taps 0, 2, 4 … up to the middle
        double centre = 0.0;
        int span = 0; // index of the centre tap; the window it needs holds span + 1 samples

        FoldedHalfBand folded() const noexcept { return { outer.data(), static_cast<int> (outer.size()), span, centre }; }
    };

    // Samples taken into the history before their outputs are computed together.
    static constexpr int chunk = 128;

private:
    void upChunk (const StereoLanes* input, StereoLanes* output, int count) noexcept;
    void downChunk (const StereoLanes* input, StereoLanes* output, int count) noexcept;

    FoldedTaps up, down;
    double latency = 0.0;
    MirroredHistory upHistory, downEvenHistory, downOddHistory;
    const FoldedSumsPath& sums = foldedSums();
};
} // namespace vorn
