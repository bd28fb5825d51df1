#include "editor/UserPresetFiles.h"

#include <filesystem>
#include <system_error>

namespace Orvane::Ui
{
namespace
{
constexpr const char* kAllowedNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 _-()";
const juce::Identifier kPresetNameProperty { "presetName" };
// The host's program index while a user preset is current: none of its programs.
constexpr int kNoHostProgram = -1;

// Only plain files (or links to them) can be presets. A pipe or a device under a preset's name
// would block the message thread on opening or never end when read.
bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}

bool isPresetOfFolder (const juce::File& file, const juce::File& folder)
{
    return file.getParentDirectory() == folder && file.getFileExtension().equalsIgnoreCase (OrvaneAudioProcessor::kUserPresetExtension)
        && isRegularFile (file);
}
} // namespace

juce::String sanitizePresetFilename (const juce::String& name)
{
    auto kept = name.trim().retainCharacters (kAllowedNameCharacters).trim();
    if (kept.length() > kMaxPresetNameLength)
        kept = kept.substring (0, kMaxPresetNameLength).trim();
    return kept;
}

juce::Array<juce::File> findUserPresetFiles (const juce::File& folder)
{
    juce::Array<juce::File> presets;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (file.getFileExtension().equalsIgnoreCase (OrvaneAudioProcessor::kUserPresetExtension) && isRegularFile (file))
            presets.add (file);

    presets.sort();
    return presets;
}

juce::File findUserPresetFile (const juce::File& folder, const juce::String& name)
{
    if (name.isEmpty())
        return {};

    juce::File found;
    for (const auto& file : findUserPresetFiles (folder))
    {
        const auto fileName = file.getFileNameWithoutExtension();
        if (fileName == name)
            return file;
        if (found == juce::File() && fileName.equalsIgnoreCase (name))
            found = file;
    }
    return found;
}

juce::File userPresetFileToWrite (const juce::File& folder, const juce::String& name)
{
    // No folder means no usable home: nothing may be written anywhere else instead.
    const auto sanitised = sanitizePresetFilename (name);
    if (sanitised.isEmpty() || folder == juce::File())
        return {};

    const auto existing = findUserPresetFile (folder, sanitised);
    return existing != juce::File() ? existing : folder.getChildFile (sanitised + OrvaneAudioProcessor::kUserPresetExtension);
}

bool writeUserPresetFile (OrvaneAudioProcessor& processor, const juce::String& name)
{
    const auto sanitised = sanitizePresetFilename (name);
    if (sanitised.isEmpty())
        return false;

    const auto file = userPresetFileToWrite (processor.getUserPresetsDirectory(), sanitised);

    // Replacing the target would remove a folder of that name that happens to be empty.
    if (file == juce::File() || file.isDirectory())
        return false;

    auto state = processor.getValueTreeState().copyState();
    state.setProperty (kPresetNameProperty, sanitised, nullptr);
    OrvaneAudioProcessor::serializeNodesToValueTree (state, processor.getEqNodes());

    const auto xml = state.createXml();
    return xml != nullptr && xml->writeTo (file);
}

bool readUserPresetFile (OrvaneAudioProcessor& processor, const juce::String& shownName)
{
    return readUserPresetFile (processor, findUserPresetFile (processor.getUserPresetsDirectory(), shownName.trim()));
}

bool readUserPresetFile (OrvaneAudioProcessor& processor, const juce::File& file)
{
    if (! isRegularFile (file) || file.getSize() > kMaxUserPresetFileBytes)
        return false;

    // Read with a limit: the file may grow between the size check and the read.
    juce::MemoryBlock data;
    juce::FileInputStream stream (file);
    if (! stream.openedOk() || stream.readIntoMemoryBlock (data, kMaxUserPresetFileBytes + 1) > static_cast<size_t> (kMaxUserPresetFileBytes))
        return false;

    const auto loaded = OrvaneAudioProcessor::readStateDocument (static_cast<const char*> (data.getData()), data.getSize());
    if (! loaded.isValid())
        return false;

    // Nothing can be refused from here on. Only known parameters with finite values go into
    // the tree; the file's name, settings and interface attributes are not applied.
    Orvane::EqNodeArray nodes;
    const auto hasNodes = OrvaneAudioProcessor::deserializeNodesFromValueTree (loaded, nodes);

    processor.replaceStateKeepingPowerBypass (processor.copyKnownParameters (loaded));
    if (hasNodes)
        processor.applyLoadedNodes (nodes);
    else
        processor.resetNodesFromCoreApvts();

    processor.setActivePresetIndex (kNoHostProgram);
    processor.commitUndoPoint();
    return true;
}

bool removeUserPresetFile (OrvaneAudioProcessor& processor, const juce::String& name)
{
    return removeUserPresetFile (processor, findUserPresetFile (processor.getUserPresetsDirectory(), name.trim()));
}

bool removeUserPresetFile (OrvaneAudioProcessor& processor, const juce::File& file)
{
    return isPresetOfFolder (file, processor.getUserPresetsDirectory()) && file.deleteFile();
}
} // namespace Orvane::Ui
