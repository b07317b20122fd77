#pragma once

#include "BatchPlan.h"
#include "FileRender.h"

#include <juce_graphics/juce_graphics.h>

class VornAudioProcessor;

// The picture of a whole render: a title line; the editor's wave view showing the entire file
// (output peaks, what was cut, the ceiling, the red overs and the cut strip); the editor's curve
// view with the file's input peak as its dot; and the summary's figures. Painted by the editor's
// own components, on the message thread.
namespace RenderPicture
{
inline constexpr int width = 1280;
inline constexpr int height = 480;
inline const juce::Rectangle<int> titleArea { 14, 0, 1252, 40 };
inline const juce::Rectangle<int> waveArea { 14, 40, 960, 426 };
inline const juce::Rectangle<int> curveArea { 988, 40, 278, 230 };
inline const juce::Rectangle<int> figuresArea { 988, 282, 278, 184 };

// The wave view opens showing this many seconds; the file is laid over the columns of that span.
inline constexpr int waveViewSeconds = 5;
} // namespace RenderPicture

// Writes the picture as a PNG through a temporary file beside it. Returns what went wrong, or "".
juce::String writePicture (VornAudioProcessor& processor, const RenderResult& result, const JobPlan& job);
