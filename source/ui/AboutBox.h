#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vorn
{
// The small box that the title opens: name, version, maker and what the plug-in does, in the
// interface language, with one button to close it.
namespace AboutBox
{
inline constexpr int closeResult = 0;

// The message: the name line, an empty line, the description.
juce::String message();

// A stock alert window in the given look and feel, centred on the panel, not yet shown.
std::unique_ptr<juce::AlertWindow> create (juce::Component& panel, juce::LookAndFeel& lookAndFeel);
} // namespace AboutBox
} // namespace vorn
