#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

namespace vorn
{
// Headless painting of components into images, and the pixel checks the interface tests share.
namespace Pixels
{
// The component painted over an opaque background, as the panel would show it.
inline juce::Image paint (juce::Component& component, juce::Colour background, bool withChildren = true)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (background);
    if (withChildren)
        component.paintEntireComponent (g, false);
    else
        component.paint (g);
    return image;
}

// Colours equal within `tolerance` per channel (blending rounds differently from Colour's maths).
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// What a translucent colour looks like painted over an opaque one.
inline juce::Colour over (juce::Colour background, juce::Colour paint)
{
    return background.overlaidWith (paint);
}

inline int count (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& matches)
{
    int found = 0;
    const auto clipped = area.getIntersection (image.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            found += matches (image.getPixelAt (x, y)) ? 1 : 0;
    return found;
}

inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2)
{
    return count (image, area, [&] (juce::Colour c) { return near (c, colour, tolerance); });
}

// Whether the image shows exactly the given text as Graphics::drawText would draw it into `area`
// over `background`: same characters, font, colour, place and justification. Only `compared` (by
// default the whole area) is looked at, so that neighbouring drawings can be left out.
inline bool showsText (const juce::Image& image, juce::Rectangle<float> area, const juce::String& text,
                       const juce::Font& font, juce::Colour colour, juce::Justification justification,
                       juce::Colour background, juce::Rectangle<int> compared = {})
{
    juce::Image expected (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    {
        juce::Graphics g (expected);
        g.fillAll (background);
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, area, justification, true);
    }
    const auto region = (compared.isEmpty() ? area.getSmallestIntegerContainer() : compared)
                            .getIntersection (image.getBounds());
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (! near (image.getPixelAt (x, y), expected.getPixelAt (x, y)))
                return false;
    return true;
}
} // namespace Pixels
} // namespace vorn
