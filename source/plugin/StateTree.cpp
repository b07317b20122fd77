#include "plugin/StateTree.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vorn
{
namespace
{
// XML forbids an element to repeat an attribute, but JUCE's parser keeps both and the tree made
// from them reads the first while it writes the last: a setting would change on its next save.
bool repeatsAnAttribute (const juce::XmlElement& element)
{
    for (int i = 1; i < element.getNumAttributes(); ++i)
        for (int j = 0; j < i; ++j)
            if (element.getAttributeName (i) == element.getAttributeName (j))
                return true;

    for (const auto* child : element.getChildIterator())
        if (repeatsAnAttribute (*child))
            return true;
    return false;
}

// A parameter value as stored. Text is read here rather than by JUCE, whose reader overflows an
// int (undefined behaviour) on an exponent with too many digits, such as "1e9999999999". As with
// JUCE, text that is no number reads as 0; a number beyond a double's range reads as not finite.
double storedNumber (const juce::var& value)
{
    if (! value.isString())
        return static_cast<double> (value);

    const auto text = value.toString().trim().toStdString();
    const char* first = text.data();
    const char* const last = first + text.size();
    if (first != last && *first == '+')
        ++first;

    double number = 0.0;
    const auto [end, error] = std::from_chars (first, last, number);
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<double>::quiet_NaN();
    return error == std::errc() ? number : 0.0;
}
} // namespace

namespace StateTree
{
juce::ValueTree fromXml (const juce::XmlElement& xml)
{
    if (! xml.getTagName().equalsIgnoreCase (type) || repeatsAnAttribute (xml))
        return {};

    auto tree = juce::ValueTree::fromXml (xml);
    if (tree.hasType (type))
        return tree;

    juce::ValueTree renamed (type);
    renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
    return renamed;
}

juce::String presetName (const juce::ValueTree& tree)
{
    return tree.getProperty (presetNameProperty).toString();
}

void setPresetName (juce::ValueTree tree, const juce::String& name)
{
    tree.setProperty (presetNameProperty, name, nullptr);
}
} // namespace StateTree

juce::ValueTree stampStateVersion (juce::ValueTree state)
{
    state.setProperty (StateTree::versionProperty, StateTree::currentVersion, nullptr);
    return state;
}

juce::ValueTree sanitiseParameterValues (juce::ValueTree state,
                                         const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    for (auto* parameter : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        // Every child with the ID, not only the first: the parameter state takes the last one.
        for (auto child : state)
        {
            if (child[StateTree::idProperty].toString() != ranged->getParameterID())
                continue;

            const auto& stored = child[StateTree::valueProperty];
            const auto number = storedNumber (stored);
            if (! std::isfinite (number))
                child.setProperty (StateTree::valueProperty,
                                   static_cast<double> (ranged->convertFrom0to1 (ranged->getDefaultValue())),
                                   nullptr);
            else if (stored.isString())
                child.setProperty (StateTree::valueProperty, number, nullptr);
        }
    }
    return state;
}

juce::ValueTree keepMissingParameters (juce::ValueTree state,
                                       const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    for (auto* parameter : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || state.getChildWithProperty (StateTree::idProperty, ranged->getParameterID()).isValid())
            continue;

        juce::ValueTree child (StateTree::parameterType);
        child.setProperty (StateTree::idProperty, ranged->getParameterID(), nullptr);
        child.setProperty (StateTree::valueProperty, static_cast<double> (ranged->convertFrom0to1 (ranged->getValue())), nullptr);
        state.appendChild (child, nullptr);
    }
    return state;
}
} // namespace vorn
