#pragma once

#include "dsp/HalfBandStage.h"

#include <vector>

namespace vorn
{
// A minimum-phase half-band stage with JUCE's polyphase allpass design: two chains of first-order
// allpass sections, one per phase of the higher rate. Both channels run through the chains
// together, one per vector lane, in the same operations as juce::dsp::Oversampling's stages.
// Like them it clears tiny filter states now and then, so that the states of a decaying signal
// reach exact zero (and silence can be skipped) instead of lingering among the denormals; unlike
// them it does so at fixed positions of the stream rather than at the end of every block.
class HalfBandIirStage final : public HalfBandStage
{
public:
    // The widest runs the two paths of each chain side by side in one AVX register where the
    // processor has it (the same bits as the baseline's two lanes); a test compares the two.
    enum class Lanes
    {
        baseline,
        widest
    };

    HalfBandIirStage (double transitionWidthUp, double stopbandDbUp, double transitionWidthDown, double stopbandDbDown,
                      Lanes lanes = Lanes::widest);

    // Whether Lanes::widest is wider than the baseline on this processor.
    static bool hasWideLanes() noexcept;

    double getLatencyInSamples() const noexcept override { return latency; }
    void reset() noexcept override;
    bool isSilent() const noexcept override;
    void processUp (const StereoLanes* input, StereoLanes* output, int numInput) noexcept override;
    void processDown (const StereoLanes* input, StereoLanes* output, int numOutput) noexcept override;
    void settleUp() noexcept override;
    void settleDown() noexcept override;

    // Designs with more sections than this are refused: the chains run with their sections
    // unrolled, so that every state stays in a register from one sample to the next.
    static constexpr int maxSections = 16;

    // One direction's sections: the direct path's first, then the delayed path's.
    struct AllpassChains
    {
        std::vector<StereoLanes> coefficients;
        std::vector<StereoLanes> state;
    };

    using UpRunner = void (*) (AllpassChains&, const StereoLanes* input, StereoLanes* output, int numInput) noexcept;
    using DownRunner = void (*) (AllpassChains&, const StereoLanes* input, StereoLanes* output, int numOutput, StereoLanes& delay) noexcept;

private:
    AllpassChains up, down;
    UpRunner runUp = nullptr;
    DownRunner runDown = nullptr;
    StereoLanes downDelay = StereoLanes::zero(); // the delayed path's previous output
    double latency = 0.0;
};
} // namespace vorn
