#pragma once

namespace vorn
{
// The latency of the audio a processor has just put out, readable on the audio thread without a
// lock. A plug-in wrapper that reports latency with every block (LV2's latency port) reads it
// there, so the figure changes in the block where the delay of the audio does; the latency told
// through setLatencySamples follows from the message thread.
class LatencyInForce
{
public:
    virtual int latencyInForce() const noexcept = 0;

protected:
    ~LatencyInForce() = default;
};
} // namespace vorn
