/*
 * Plug-in entry: createPluginFilter makes a VornPlugin, whose createEditor hands the caller a new
 * panel editor.
 */
#include "ui/VornPlugin.h"

#include "ui/PluginEditor.h"

namespace vorn
{
juce::AudioProcessorEditor* VornPlugin::createEditor()
{
    return new VornAudioProcessorEditor (*this);
}
} // namespace vorn

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new vorn::VornPlugin();
}
