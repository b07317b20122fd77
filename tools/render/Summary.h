#pragma once

#include "BatchPlan.h"
#include "FileRender.h"

namespace vorn
{
// What the renderer tells the person running it about each file: a few lines, and the same
// figures as JSON.
namespace Summary
{
// For example:
//   drums.wav -> out/drums.wav
//     48000 Hz, stereo, 8.000 s, 24-bit
//     settings: HARD, ceiling -1.00 dB, softness 50.0 %, gain +0.00 dB, x4 linear, delta off, bypass off
//     true peak: in +3.52 dBTP, out -1.02 dBTP; ceiling -1.00 dB
//     loudness: in -9.84 LUFS, out -8.90 LUFS, gained +0.94 LU
//     largest cut: 4.61 dB; latency compensated: 173 samples (3.60 ms)
//     picture: out/drums.wav.png
// with a line for NaN or infinite input samples, and one for samples clipped at an integer
// output's full scale, when there are any.
juce::String describe (const JobPlan& job, const RenderResult& result, const juce::String& settings);

// The same figures as a JSON object; levels that do not exist (silence) are null.
juce::var toJson (const JobPlan& job, const RenderResult& result, const juce::String& settings);
juce::var failureJson (const JobPlan& job, const juce::String& error);

} // namespace Summary

} // namespace vorn
