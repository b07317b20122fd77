// Checks a screenshot of the Standalone window: finds the editor's panel in it, works out the scale
// it is drawn at, and looks at the panel's colours at known places, the meter column included.
//
// Usage: VornScreenshotCheck <screenshot.png> <expected scale>
// Prints what it found and every check that failed; exits with 1 when any did.

#include "ui/Palette.h"
#include "ui/PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <iostream>

namespace vorn
{
namespace
{
constexpr int designWidth = 900;
constexpr int designHeight = 520;
constexpr int tolerance = 3;
const juce::Colour emblemGold { 0xffd7b579 };

bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// The panel is the only thing in the window painted in the background colour, which fills its margins
// on all four sides: the bounding box of that colour is the panel.
juce::Rectangle<int> findPanel (const juce::Image& shot)
{
    int left = shot.getWidth(), top = shot.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            if (shot.getPixelAt (x, y) == Palette::background)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

struct Checker
{
    const juce::Image& shot;
    juce::Rectangle<int> panel;
    float scale;
    int failures = 0;

    // A place on the panel, in its 900 × 520 design space, in the screenshot.
    juce::Point<int> at (float x, float y) const
    {
        return { panel.getX() + juce::roundToInt (x * scale), panel.getY() + juce::roundToInt (y * scale) };
    }

    juce::Rectangle<int> area (float x, float y, float w, float h) const
    {
        return { at (x, y), at (x + w, y + h) };
    }

    void expect (bool ok, const juce::String& what)
    {
        std::cout << (ok ? "  ok    " : "  FAIL  ") << what << "\n";
        failures += ok ? 0 : 1;
    }

    void colourAt (float x, float y, juce::Colour expected, const juce::String& what)
    {
        const auto found = shot.getPixelAt (at (x, y).x, at (x, y).y);
        expect (near (found, expected), what + " at (" + juce::String (x) + ", " + juce::String (y) + ") is "
                                            + found.toDisplayString (false) + ", wants " + expected.toDisplayString (false));
    }

    int count (juce::Rectangle<float> designArea, const std::function<bool (juce::Colour)>& matches) const
    {
        const auto r = area (designArea.getX(), designArea.getY(), designArea.getWidth(), designArea.getHeight())
                           .getIntersection (shot.getBounds());
        int found = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                found += matches (shot.getPixelAt (x, y)) ? 1 : 0;
        return found;
    }

    // At least `minimum` pixels of the colour in the area (larger text, filled shapes).
    void drawnIn (juce::Rectangle<float> designArea, juce::Colour colour, int minimum, const juce::String& what)
    {
        const int found = count (designArea, [colour] (juce::Colour c) { return near (c, colour); });
        expect (found >= minimum, what + ": " + juce::String (found) + " pixels of " + colour.toDisplayString (false));
    }

    // At least `minimum` pixels lighter than what lies behind (small text, all blended edges).
    void markedIn (juce::Rectangle<float> designArea, juce::Colour behind, int minimum, const juce::String& what)
    {
        const int found = count (designArea, [behind] (juce::Colour c) { return c.getBrightness() > behind.getBrightness() + 0.1f; });
        expect (found >= minimum, what + ": " + juce::String (found) + " pixels drawn on " + behind.toDisplayString (false));
    }
};
} // namespace
} // namespace vorn

using namespace vorn;

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: VornScreenshotCheck <screenshot.png> <expected scale>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto shot = juce::ImageFileFormat::loadFrom (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! shot.isValid())
    {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }

    const float expectedScale = juce::String (argv[2]).getFloatValue();
    const auto panel = findPanel (shot);
    const float scale = static_cast<float> (panel.getWidth()) / designWidth;
    std::cout << argv[1] << ": panel at " << panel.toString() << ", scale " << scale << "\n";

    Checker check { shot, panel, scale };
    check.expect (std::abs (scale - expectedScale) < 0.01f, "drawn at " + juce::String (expectedScale) + " times");
    check.expect (std::abs (panel.getHeight() - designHeight * scale) <= 1.5f, "at the design's aspect ratio");
    if (check.failures > 0)
        return 1;

    check.colourAt (5, 5, Palette::background, "background");
    check.colourAt (20, 500, Palette::panel, "bottom strip");
    check.colourAt (800, 330, Palette::panel, "meter column");
    check.colourAt (822, 150, Palette::raised, "input meter's well");
    check.colourAt (860, 150, Palette::raised, "output meter's well");
    check.markedIn ({ 806, 60, 32, 14 }, Palette::panel, 8, "input meter's caption");
    check.markedIn ({ 844, 60, 32, 14 }, Palette::panel, 8, "output meter's caption");
    check.markedIn ({ 796, 350, 90, 18 }, Palette::panel, 8, "latency readout");
    check.markedIn ({ 796, 290, 90, 10 }, Palette::panel, 4, "meters' bottom and hold markers");
    check.drawnIn ({ 14, 10, 30, 30 }, emblemGold, 20, "emblem");
    check.drawnIn ({ 52, 8, 100, 34 }, Palette::text, 30, "title");
    check.drawnIn (PanelLayout::modeButton (0).toFloat(), Palette::blue, 300, "HARD lit");
    const auto classic = PanelLayout::modeButton (1).toFloat().getPosition() + juce::Point<float> (4.0f, 3.0f); // inside its corner
    check.colourAt (classic.x, classic.y, Palette::raised, "CLASSIC unlit");

    return check.failures == 0 ? 0 : 1;
}
