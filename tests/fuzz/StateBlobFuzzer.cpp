// Arbitrary bytes handed to the processor as the state a host saved. Whatever they hold, the
// restore must not crash, leak or leave a parameter out of range, and what the processor then
// saves must restore to the same setting.

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

using namespace vorn;

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialiseJuceOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    VornAudioProcessor processor;
    processor.setStateInformation (data, static_cast<int> (size));
    FuzzSupport::requireSaneParameters (processor);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    VornAudioProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    FuzzSupport::requireSameParameters (processor, reloaded);
    return 0;
}
