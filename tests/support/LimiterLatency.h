#pragma once

namespace vorn
{
// The processor's latency without oversampling (x1) at each rate: the limiter's look-ahead plus
// its true-peak detectors' delay, less the sample the two share. The tests of reported latencies
// take their figures from here.
namespace limiterlatency
{
constexpr int detectorDelay = 56; // at every rate

constexpr int at44100 = 66 + detectorDelay - 1;
constexpr int at48000 = 72 + detectorDelay - 1;
constexpr int at96000 = 144 + detectorDelay - 1;
constexpr int at192000 = 288 + detectorDelay - 1;
} // namespace limiterlatency
} // namespace vorn
