#include "plugin/PluginProcessor.h"

namespace vorn
{
VornAudioProcessor::VornAudioProcessor()
    : VornAudioProcessor (juce::AudioProcessorValueTreeState::ParameterLayout {})
{
}

VornAudioProcessor::VornAudioProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterRefs (layout),
      parameters (*this, &undoManager, "VORN", std::move (layout))
{
    startTimer (handoverPollMilliseconds);
}

VornAudioProcessor::~VornAudioProcessor()
{
    stopTimer();
}

const juce::String VornAudioProcessor::getName() const
{
    return "Vorn";
}

void VornAudioProcessor::releaseResources()
{
    // Everything stays allocated: hosts often release and prepare again at the same settings.
}

juce::AudioProcessorParameter* VornAudioProcessor::getBypassParameter() const
{
    // Routing the host's bypass here gives it the same latency-aligned crossfade as ours.
    return &parameterRefs.bypass;
}

bool VornAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto outputSet = layouts.getMainOutputChannelSet();
    const auto inputSet = layouts.getMainInputChannelSet();
    return inputSet == outputSet
           && (outputSet == juce::AudioChannelSet::mono() || outputSet == juce::AudioChannelSet::stereo());
}

// Message thread: frees and builds engines as the audio thread asked, and tells the host the
// latency of the engine in force.
void VornAudioProcessor::timerCallback()
{
    engines.serviceRequests();
    if (engines.latency() != getLatencySamples())
        setLatencySamples (engines.latency());
}
} // namespace vorn
