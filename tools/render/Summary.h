#pragma once

#include "Batch.h"
#include "FileRender.h"

namespace vorn
{
// What the renderer tells the person running it about each file: a few lines, and the same
// figures as JSON.
namespace Summary
{
// The lines docs/rendering.md shows for each file (input and output, format, settings, true
// peaks, loudness, largest cut, latency, picture), with a line for NaN or infinite input samples,
// and one for samples clipped at an integer output's full scale, when there are any.
juce::String describe (const JobPlan& job, const RenderResult& result, const juce::String& settings);

// The same figures as a JSON object; levels that do not exist (silence) are null.
juce::var toJson (const JobPlan& job, const RenderResult& result, const juce::String& settings);
juce::var failureJson (const JobPlan& job, const juce::String& error);
} // namespace Summary
} // namespace vorn
