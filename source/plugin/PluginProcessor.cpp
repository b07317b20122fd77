#include "plugin/PluginProcessor.h"

#include "plugin/Parameters.h"
#include "plugin/PluginEditor.h"

VornAudioProcessor::VornAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, "VORN", createParameterLayout())
{
    ceilingParam = parameters.getRawParameterValue (ParameterIds::ceiling);
    modeParam = parameters.getRawParameterValue (ParameterIds::mode);
    softnessParam = parameters.getRawParameterValue (ParameterIds::softness);
    gainParam = parameters.getRawParameterValue (ParameterIds::gain);
    qualityParam = parameters.getRawParameterValue (ParameterIds::quality);
    renderQualityParam = parameters.getRawParameterValue (ParameterIds::renderQuality);
    phaseParam = parameters.getRawParameterValue (ParameterIds::phase);
    deltaParam = parameters.getRawParameterValue (ParameterIds::delta);
    bypassParam = parameters.getRawParameterValue (ParameterIds::bypass);

    startTimer (handoverPollMilliseconds);
}

VornAudioProcessor::~VornAudioProcessor()
{
    stopTimer();
    delete pendingEngine.exchange (nullptr);
    delete retiredEngine.exchange (nullptr);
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
    return parameters.getParameter (ParameterIds::bypass);
}

bool VornAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    const auto input = layouts.getMainInputChannelSet();
    return input == output
        && (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VornAudioProcessor();
}

juce::AudioProcessorEditor* VornAudioProcessor::createEditor()
{
    return new VornAudioProcessorEditor (*this);
}
