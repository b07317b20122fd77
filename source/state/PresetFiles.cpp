#include "state/PresetFiles.h"

#include "plugin/SafeXmlText.h"
#include "plugin/SettingHistory.h"
#include "plugin/StateTree.h"
#include "state/PresetScope.h"

#include <limits>

namespace vorn
{
namespace
{
struct PresetFileOrder
{
    static int compareElements (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().compareIgnoreCase (b.getFullPathName());
    }
};

// Where a save writes before it replaces the preset: hidden, and never ending in the preset
// extension, so that what a save cut short by a crash leaves behind is never offered as a preset.
juce::File temporaryFileFor (const juce::File& file)
{
    return file.getParentDirectory().getNonexistentChildFile ("." + file.getFileName() + "-saving", ".tmp", false);
}

// JUCE's parser forgives a document that stops right after an attribute's opening quote, or inside
// the closing tag of its root, and hands back what it read so far. A whole document ends with the
// ">" that closes its root; anything after that besides white space is not ours either.
bool endsWithItsRoot (const juce::String& text)
{
    return text.trimEnd().endsWithChar ('>');
}

// Older versions wrote through JUCE's default temporary file, "<name>_temp<hex digits>" with the
// preset extension. One that a crash left behind is either cut short (it does not read, and so is
// not listed anyway) or a whole copy named after its target, while a preset the user named that
// way carries its own name.
bool isWholeCopyOfAnOlderSave (const juce::File& file, const juce::ValueTree& tree)
{
    const juce::String marker ("_temp");
    const auto name = file.getFileNameWithoutExtension();
    const auto markerAt = name.lastIndexOf (marker);
    const auto digits = name.substring (markerAt + marker.length());
    if (markerAt <= 0 || digits.isEmpty() || ! digits.containsOnly ("0123456789abcdef"))
        return false;

    return StateTree::presetName (tree) == name.substring (0, markerAt);
}

// Only a file that loads is offered: one that does not read whole (cut short, foreign, damaged)
// would do nothing when chosen.
bool isListable (const juce::File& file)
{
    const auto tree = PresetFiles::readPresetTree (file);
    return tree.isValid() && ! isWholeCopyOfAnOlderSave (file, tree);
}

// Writes the text through a temporary file that replaces the target only once every byte of it
// is on disk, so a failed save never leaves a damaged preset behind. The size is checked because
// the stream does not report a write that the system cut short (a full disk, a file size limit).
bool replaceWholeFile (const juce::File& file, const juce::String& text)
{
    const auto size = text.getNumBytesAsUTF8();
    juce::TemporaryFile temporary (file, temporaryFileFor (file));
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.write (text.toRawUTF8(), size))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.getFile().getSize() == static_cast<juce::int64> (size)
           && temporary.overwriteTargetFileWithTemporary();
}
} // namespace

namespace PresetFiles
{
// The file's bytes are checked before JUCE's parser sees them, and the parser is given the text
// rather than the file, so it has no way to open other files named by a document type definition.
juce::ValueTree readPresetTree (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! isSafeToParse (static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize())))
        return {};

    const auto text = bytes.toString();
    const auto xml = juce::XmlDocument (text).getDocumentElement();
    return xml != nullptr && endsWithItsRoot (text) ? StateTree::fromXml (*xml) : juce::ValueTree();
}

juce::File presetsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Quorvendelle")
        .getChildFile ("Vorn")
        .getChildFile ("Presets");
}

juce::Array<juce::File> listUserPresets()
{
    auto files = presetsFolder().findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false,
                                                 wildcard, juce::File::FollowSymlinks::yes);
    files.removeIf ([] (const juce::File& file) { return ! isListable (file); });
    PresetFileOrder order;
    files.sort (order);
    return files;
}

juce::File proposedPresetFile (const SettingHistory& history)
{
    const auto name = currentPresetName (history);
    return presetsFolder().getChildFile ((name.isNotEmpty() ? name : juce::String (fallbackName)) + extension);
}

juce::File presetFileFor (const juce::File& chosen)
{
    // Compared exactly, not ignoring case: the listing matches the extension case-sensitively on
    // Linux, and a file saved as "Mix.VNPRESET" would never be offered again.
    return chosen.getFileExtension() == extension ? chosen : chosen.withFileExtension (extension);
}
} // namespace PresetFiles

juce::String currentPresetName (const SettingHistory& history)
{
    return history.status().presetName;
}

bool saveUserPreset (SettingHistory& history, const juce::File& chosen)
{
    if (chosen == juce::File())
        return false;

    const auto file = PresetFiles::presetFileFor (chosen);
    const auto name = file.getFileNameWithoutExtension();

    auto state = history.stateToSave();
    StateTree::setPresetName (state, name);
    const auto xml = state.createXml();

    // The default text format: XML declaration, lines wrapped at 60 columns, CRLF line ends.
    file.getParentDirectory().createDirectory();
    if (xml == nullptr || ! replaceWholeFile (file, xml->toString()))
        return false;

    history.setPresetName (name);
    return true;
}

std::optional<PresetScope::Values> userPresetValues (const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                                     const juce::File& file)
{
    auto tree = PresetFiles::readPresetTree (file);
    if (! tree.isValid())
        return {};

    tree = sanitiseParameterValues (stampStateVersion (tree), parameters);

    auto values = PresetScope::defaultValues (parameters);
    for (auto& [parameter, normalised] : values)
        if (const auto child = tree.getChildWithProperty (StateTree::idProperty, parameter->getParameterID()); child.isValid())
            normalised = parameter->convertTo0to1 (static_cast<float> (child.getProperty (StateTree::valueProperty)));
    return values;
}

void loadUserPreset (SettingHistory& history, const juce::File& file)
{
    if (const auto values = userPresetValues (history.hostParameters(), file))
        PresetScope::apply (history, *values, file.getFileNameWithoutExtension());
}
} // namespace vorn
