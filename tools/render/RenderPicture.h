#pragma once

#include "Batch.h"
#include "FileRender.h"

#include <juce_graphics/juce_graphics.h>

namespace vorn
{
class VornAudioProcessor;

// The picture of a whole render: a title line naming the output, its input and, for bypass and
// DELTA renders, what the output is; the whole file's peaks (WholeFileWave); the editor's curve
// view with the input's true peak as its dot; and the summary's figures, each naming its signal.
// Painted on the message thread.
namespace RenderPicture
{
inline constexpr int width = 1280;
inline constexpr int height = 480;
inline const juce::Rectangle<int> titleArea { 14, 0, 1252, 40 };
inline const juce::Rectangle<int> waveArea { 14, 40, 960, 426 };
inline const juce::Rectangle<int> curveArea { 988, 40, 278, 178 };
inline const juce::Rectangle<int> figuresArea { 988, 226, 278, 240 };
} // namespace RenderPicture

// Writes the picture as a PNG, as every output is written (TemporaryOutput). Returns what went
// wrong, or "".
juce::String writePicture (VornAudioProcessor& processor, const RenderResult& result, const JobPlan& job);
} // namespace vorn
