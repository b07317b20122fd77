#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace vorn
{
// Listens to a processor as a host does and writes down, in order, the gestures and value changes it
// hears of, as parameter indices.
class HostRecorder : private juce::AudioProcessorListener
{
public:
    enum class Event
    {
        begin,
        change,
        end
    };

    struct Entry
    {
        Event event;
        int parameterIndex;
        bool operator== (const Entry& other) const { return event == other.event && parameterIndex == other.parameterIndex; }
    };

    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    std::vector<Entry> entries;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        entries.push_back ({ Event::change, index });
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        entries.push_back ({ Event::begin, index });
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        entries.push_back ({ Event::end, index });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
};

// The index under which hosts know a parameter.
inline int parameterIndexOf (juce::AudioProcessor& processor, const juce::String& id)
{
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]); ranged != nullptr && ranged->getParameterID() == id)
            return i;
    return -1;
}

// One gesture on one parameter, as a click on a bound control makes.
inline std::vector<HostRecorder::Entry> oneGestureOn (int index)
{
    using E = HostRecorder::Event;
    return { { E::begin, index }, { E::change, index }, { E::end, index } };
}
} // namespace vorn
