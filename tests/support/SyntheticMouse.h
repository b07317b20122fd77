#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn
{
// Mouse events built by hand, to drive a component's mouse handlers without a display.
namespace SyntheticMouse
{
inline juce::MouseEvent at (juce::Component& component, juce::Point<float> position,
                            juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                            juce::Point<float> downPosition = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now,
                             downPosition, now, clicks, position != downPosition);
}

// A press at `from`, a drag to `to` (with the modifiers of `dragModifiers`), and a release.
inline void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> to,
                  juce::ModifierKeys pressModifiers = juce::ModifierKeys::leftButtonModifier,
                  juce::ModifierKeys dragModifiers = juce::ModifierKeys::leftButtonModifier)
{
    component.mouseDown (at (component, from, pressModifiers, from));
    component.mouseDrag (at (component, to, dragModifiers, from));
    component.mouseUp (at (component, to, dragModifiers, from));
}
} // namespace SyntheticMouse
} // namespace vorn
