#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn
{
// Where everything sits on the main panel, in its own 900 × 520 space (the editor scales the panel
// as a whole, so nothing here ever changes with the window's size).
namespace PanelLayout
{
inline constexpr int width = 900;
inline constexpr int height = 520;

// Top bar.
inline const juce::Rectangle<int> presetButton { 236, 14, 150, 22 };
inline const juce::Rectangle<int> aButton { 392, 14, 24, 22 };
inline const juce::Rectangle<int> bButton { 418, 14, 24, 22 };
inline const juce::Rectangle<int> undoButton { 450, 14, 22, 22 };
inline const juce::Rectangle<int> redoButton { 474, 14, 22, 22 };
inline const juce::Rectangle<int> qualityButton { 700, 14, 46, 22 };
inline const juce::Rectangle<int> languageButton { 822, 14, 36, 22 };
inline const juce::Rectangle<int> tipsButton { 862, 14, 24, 22 };

// Middle: the wave view with the curve view over its top-left corner, and the meter column.
inline const juce::Rectangle<int> waveView { 14, 52, 774, 316 };
inline const juce::Rectangle<int> curveView { 28, 86, 150, 120 };
inline const juce::Rectangle<int> inputMeter { 806, 60, 32, 250 };
inline const juce::Rectangle<int> outputMeter { 844, 60, 32, 250 };

// Bottom strip: the dials, the mode buttons and DELTA.
inline const juce::Rectangle<int> ceilingKnob { 24, 382, 104, 120 };
inline const juce::Rectangle<int> softnessKnob { 430, 386, 84, 112 };
inline const juce::Rectangle<int> gainKnob { 540, 386, 84, 112 };
inline const juce::Rectangle<int> deltaButton { 790, 422, 80, 26 };

inline juce::Rectangle<int> modeButton (int index)
{
    constexpr int left = 142, pitch = 64;
    return { left + pitch * index, 410, 62, 24 };
}

// What the panel paints itself.
inline constexpr float cornerSize = 3.0f;
inline const juce::Rectangle<float> emblem { 14.0f, 10.0f, 30.0f, 30.0f };
inline const juce::Rectangle<float> title { 52.0f, 8.0f, 100.0f, 34.0f };
inline const juce::Rectangle<float> subtitle { 130.0f, 8.0f, 100.0f, 34.0f };
inline const juce::Rectangle<float> qualityCaption { 640.0f, 14.0f, 56.0f, 22.0f };
inline const juce::Rectangle<int> meterColumn { 796, 52, 90, 316 }; // also what each refresh tick repaints
inline const juce::Rectangle<float> latencyReadout { 796.0f, 350.0f, 90.0f, 18.0f };
inline const juce::Rectangle<int> overCeilingWarning { 796, 316, 90, 30 };
inline const juce::Rectangle<float> bottomStrip { 14.0f, 378.0f, 872.0f, 128.0f };
inline const juce::Rectangle<float> modeCaption { 142.0f, 390.0f, 200.0f, 16.0f };

// A press here (edges included) opens the about box: the emblem and the title.
inline bool isInTitleArea (juce::Point<float> position) noexcept
{
    return position.x >= 14.0f && position.x <= 163.0f && position.y >= 8.0f && position.y <= 41.0f;
}
} // namespace PanelLayout
} // namespace vorn
