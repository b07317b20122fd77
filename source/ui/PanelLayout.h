#pragma once

#include "dsp/ClipMode.h"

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

// Bottom strip: the dials, the mode buttons and DELTA on one grid. Every dial has its caption on
// one row and its value on another, and the buttons are centred on the dials' centres; the groups
// stand the same distance apart. The ceiling stands out by its larger dial (and its colour).
namespace BottomRow
{
inline constexpr int top = 382;
inline constexpr int height = 120; // a knob: caption, dial, value
inline constexpr int captionHeight = 16;
inline constexpr int centreY = 441; // of every dial (and so of every button)
inline constexpr int gap = 64;      // between neighbouring groups
inline constexpr int ceilingWidth = 104;
inline constexpr int knobWidth = 78; // the softness and gain dials are as wide as they are tall
inline constexpr int modeWidth = 62, modePitch = 64, modeHeight = 24;
inline constexpr int deltaWidth = 80, deltaHeight = 26;

inline constexpr int ceilingX = 24;
inline constexpr int modesX = ceilingX + ceilingWidth + gap;
inline constexpr int softnessX = modesX + (clipModeCount - 1) * modePitch + modeWidth + gap;
inline constexpr int gainX = softnessX + knobWidth + gap;
inline constexpr int deltaX = gainX + knobWidth + gap;
} // namespace BottomRow

inline const juce::Rectangle<int> ceilingKnob { BottomRow::ceilingX, BottomRow::top, BottomRow::ceilingWidth, BottomRow::height };
inline const juce::Rectangle<int> softnessKnob { BottomRow::softnessX, BottomRow::top, BottomRow::knobWidth, BottomRow::height };
inline const juce::Rectangle<int> gainKnob { BottomRow::gainX, BottomRow::top, BottomRow::knobWidth, BottomRow::height };
inline const juce::Rectangle<int> deltaButton { BottomRow::deltaX, BottomRow::centreY - BottomRow::deltaHeight / 2,
                                                BottomRow::deltaWidth, BottomRow::deltaHeight };

inline juce::Rectangle<int> modeButton (int index)
{
    using namespace BottomRow;
    return { modesX + modePitch * index, centreY - modeHeight / 2, modeWidth, modeHeight };
}

// What the panel paints itself.
inline const juce::Rectangle<float> emblem { 14.0f, 10.0f, 30.0f, 30.0f };
inline const juce::Rectangle<float> title { 52.0f, 8.0f, 100.0f, 34.0f };
inline const juce::Rectangle<float> subtitle { 130.0f, 8.0f, 100.0f, 34.0f };
inline const juce::Rectangle<float> qualityCaption { 640.0f, 14.0f, 56.0f, 22.0f };
inline const juce::Rectangle<int> meterColumn { 796, 52, 90, 316 }; // also what each refresh tick repaints
inline const juce::Rectangle<int> overCeilingWarning { 796, 311, 90, 26 };
inline const juce::Rectangle<float> latencyCaption { 796.0f, 338.0f, 90.0f, 12.0f };
inline const juce::Rectangle<float> latencyReadout { 796.0f, 350.0f, 90.0f, 16.0f };
inline const juce::Rectangle<float> bottomStrip { 14.0f, 378.0f, 872.0f, 128.0f };
inline const juce::Rectangle<float> modeCaption { static_cast<float> (BottomRow::modesX), static_cast<float> (BottomRow::top),
                                                  200.0f, static_cast<float> (BottomRow::captionHeight) };

// A press here (edges included) opens the about box: the emblem and the title.
inline bool isInTitleArea (juce::Point<float> position) noexcept
{
    return position.x >= 14.0f && position.x <= 163.0f && position.y >= 8.0f && position.y <= 41.0f;
}
} // namespace PanelLayout
} // namespace vorn
