// Arbitrary bytes as a user preset file. Loading must not crash, leak, leave a parameter out of
// range or touch bypass, and a preset saved afterwards must load back to the same setting.

#include "FuzzSupport.h"

#include "plugin/Parameters.h"
#include "state/PresetFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace vorn
{
namespace
{
juce::File workFolder;

juce::File createWorkFolder()
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("vorn-fuzz-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    FuzzSupport::require (::mkdtemp (pattern.data()) != nullptr);
    return juce::File (pattern);
}
} // namespace
} // namespace vorn

using namespace vorn;

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialiseJuceOnce();
    workFolder = createWorkFolder();
    std::atexit ([] { workFolder.deleteRecursively(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto input = workFolder.getChildFile ("Input.vnpreset");
    FuzzSupport::require (input.replaceWithData (data, size));

    VornAudioProcessor processor;
    auto* bypass = processor.parameters.getParameter (ParameterIds::bypass);
    bypass->setValueNotifyingHost (1.0f);

    loadUserPreset (processor.settingHistory(), input);
    FuzzSupport::requireSaneParameters (processor);
    FuzzSupport::require (bypass->getValue() == 1.0f);

    const auto saved = workFolder.getChildFile ("Saved.vnpreset");
    FuzzSupport::require (saveUserPreset (processor.settingHistory(), saved));
    VornAudioProcessor reloaded;
    reloaded.parameters.getParameter (ParameterIds::bypass)->setValueNotifyingHost (1.0f);
    loadUserPreset (reloaded.settingHistory(), saved);
    FuzzSupport::requireSameParameters (processor, reloaded);
    return 0;
}
