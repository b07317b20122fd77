/*
 * Builds the about box's text from build-time macros and a bilingual description, and wraps it in
 * a JUCE AlertWindow with one close button labelled in the current interface language.
 */
#include "ui/AboutBox.h"

#include "ui/BilingualText.h"

namespace vorn
{
namespace
{
// The build gives the name, version and maker, so the box always tells the truth about itself.
constexpr const char* windowTitle = JucePlugin_Name;
constexpr const char* nameLine = JucePlugin_Name " " JucePlugin_VersionString "  ·  " JucePlugin_Manufacturer;
constexpr BilingualText description {
    "Clipper: baja el techo y recorta lo que pasa. HARD, CLASSIC, PRO e HÍBRIDO, con sobremuestreo de x1 a x256.",
    "Clipper: lower the ceiling and clip what goes over. HARD, CLASSIC, PRO and HYBRID, with x1 to x256 oversampling."
};
constexpr BilingualText closeButton { "Cerrar", "Close" };
} // namespace

juce::String AboutBox::message()
{
    // fromUTF8 because the name line holds a non-ASCII separator.
    return juce::String::fromUTF8 (nameLine) + "\n\n" + description.current();
}

std::unique_ptr<juce::AlertWindow> AboutBox::create (juce::Component& panel, juce::LookAndFeel& lookAndFeel)
{
    auto box = std::make_unique<juce::AlertWindow> (windowTitle, message(), juce::MessageBoxIconType::NoIcon, &panel);
    box->setLookAndFeel (&lookAndFeel);
    // Escape presses this button too, so both ways of leaving end the box with closeResult.
    box->addButton (closeButton.current(), closeResult, juce::KeyPress (juce::KeyPress::escapeKey));
    return box;
}
} // namespace vorn
