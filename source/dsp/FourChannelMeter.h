#pragma once

#include "dsp/StereoLanes.h"
#include "dsp/TruePeakDetector.h"

namespace vorn
{
// What standard true-peak meters read, to the bit and as late as TruePeakDetector's
// measureAsMeters() reads it, for four channels at once: a frame holds the four in the lanes of
// one register (say a plug-in's input and its output, both channels each), so one multiply and one
// add per tap serve all four, and where the processor has AVX two frames go to a register, where it
// has AVX-512 four. It keeps only the frames the meters' interpolator still reads.
class FourChannelMeter
{
public:
    static constexpr int channels = 4;
    // The most frames one read() takes.
    static constexpr int maxFrames = 128;

    // Takes the meters' interpolator for this rate and clears the state.
    void design (double sampleRate) noexcept;

    // Forgets the signal.
    void clearState() noexcept;

    // Where the frames of the next read() go, channel by channel, four floats a frame.
    float* nextFrames() noexcept { return frames + channels * keptFrames; }

    // Takes the count frames (at most maxFrames) written at nextFrames() and raises each lane of
    // peaks to the largest reading of its channel among them, as std::max takes it: a NaN reading
    // never wins.
    void read (int count, QuadLanes& peaks) noexcept;

    // At most this many frames (4, 2 or 1) to a register: four to an AVX-512 one, two to an AVX
    // one, one to an SSE one, as far as the processor has them (by default the widest it has). The
    // same sums in the same order, so the same bits at every width.
    void limitFramesPerRegister (int most) noexcept;

private:
    static constexpr int maxPhases = 3;
    static constexpr int maxTaps = TruePeakDetector::meterTapsFor (2);
    // A reading is for the frame TruePeakDetector::delay before the newest, and the meters' widest
    // window reaches this far back from the newest.
    static constexpr int keptFrames = TruePeakDetector::delay + maxTaps / 2 - 1;

    static int widestFramesPerRegister() noexcept;
    template <int factor>
    void readFrames (int count, QuadLanes& peaks) const noexcept;

    int factor = 4;
    int framesPerRegister = widestFramesPerRegister();
    // Row k - 1: the taps of the point k / factor after the meters' sample, oldest first.
    float taps[maxPhases][maxTaps] {};
    // The kept frames, oldest first, then the frames being read.
    float frames[channels * (keptFrames + maxFrames)] {};
};
} // namespace vorn
