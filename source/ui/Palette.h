#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn
{
// The eight opaque colours every pixel of the interface is drawn in.
namespace Palette
{
inline const juce::Colour background { 0xff0b1316 }; // window; text on a lit button
inline const juce::Colour panel { 0xff121c20 };      // panel fills
inline const juce::Colour raised { 0xff1a272c };     // button faces, tooltips, menus, entry fields
inline const juce::Colour text { 0xffe4ebec };       // main text; default lit colour of a button
inline const juce::Colour textDim { 0xff86979c };    // secondary text
inline const juce::Colour grey { 0xffc9cfd2 };       // output peaks, the meter fill, the softness arc
inline const juce::Colour blue { 0xff5a8cff };       // the ceiling, what was cut, lit buttons, focus
inline const juce::Colour red { 0xffff4a3d };        // anything over 0 dBFS

// The rounding of every panel's corners: the main panel's strips, the views, the renderer's picture.
inline constexpr float cornerSize = 3.0f;
} // namespace Palette
} // namespace vorn
