#pragma once

#include "dsp/StereoLanes.h"

namespace vorn
{
// One doubling of the rate, up and back down, on two channels carried in the lanes of
// StereoLanes. Built on the message thread; up and down never allocate.
class HalfBandStage
{
public:
    virtual ~HalfBandStage() = default;

    // Delay of the round trip in samples at the stage's lower rate, fractional for IIR stages.
    virtual double getLatencyInSamples() const noexcept = 0;

    virtual void reset() noexcept = 0;

    // Every sample the filters remember is exactly zero: silence in now gives silence out.
    virtual bool isSilent() const noexcept = 0;

    // numInput samples in, 2 * numInput out.
    virtual void processUp (const StereoLanes* input, StereoLanes* output, int numInput) noexcept = 0;

    // 2 * numOutput samples in, numOutput out.
    virtual void processDown (const StereoLanes* input, StereoLanes* output, int numOutput) noexcept = 0;

    // Called at fixed positions of the stream, the same however the host cuts its blocks: what a
    // stage does now and then (rather than every sample) happens here, so that it never depends
    // on where a block ends.
    virtual void settleUp() noexcept {}
    virtual void settleDown() noexcept {}
};
} // namespace vorn
