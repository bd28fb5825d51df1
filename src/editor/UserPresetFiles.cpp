#include "editor/UserPresetFiles.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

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

// The folder as the file system names it, links resolved; empty when it does not exist.
juce::File resolvedFolder (const juce::File& folder)
{
    std::error_code error;
    const auto resolved = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    return error ? juce::File() : juce::File (juce::String::fromUTF8 (resolved.c_str()));
}

// A link in the presets folder counts only when what it points to lies in that folder too: a
// link reaching elsewhere (another user's files, a system file) is not one of the presets.
bool linkStaysInside (const juce::File& link, const juce::File& realFolder)
{
    std::error_code error;
    const auto target = std::filesystem::canonical (link.getFullPathName().toStdString(), error);
    return ! error && realFolder != juce::File() && juce::File (juce::String::fromUTF8 (target.c_str())).isAChildOf (realFolder);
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
    if (folder == juce::File())
        return presets;

    // One pass over the folder's entries, the type taken from the listing itself: only a
    // link costs a look at what it points to. Thousands of presets must list at once.
    const auto realFolder = resolvedFolder (folder);
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entries (folder.getFullPathName().toStdString(), error), end;
         ! error && entries != end; entries.increment (error))
    {
        const auto& entry = *entries;
        auto name = entry.path().filename().string();
        const auto fileName = juce::String::fromUTF8 (name.data(), static_cast<int> (name.size()));
        if (! fileName.endsWithIgnoreCase (OrvaneAudioProcessor::kUserPresetExtension))
            continue;

        std::error_code typeError;
        if (entry.is_symlink (typeError) && ! linkStaysInside (folder.getChildFile (fileName), realFolder))
            continue;
        if (entry.is_regular_file (typeError))
            names.push_back (std::move (name));
    }

    // In one folder, path order is name order, and comparing UTF-8 bytes orders names by
    // code point as JUCE's file order does, without decoding every character again.
    std::sort (names.begin(), names.end());
    presets.ensureStorageAllocated (static_cast<int> (names.size()));
    for (const auto& name : names)
        presets.add (folder.getChildFile (juce::String::fromUTF8 (name.data(), static_cast<int> (name.size()))));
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

PresetFolderProblem findPresetFolderProblem (const juce::File& folder)
{
    if (folder == juce::File())
        return PresetFolderProblem::noHome;
    // access() rather than JUCE's check, which takes root for able to write anywhere, even on
    // a file system mounted read-only.
    const auto writable = folder.isDirectory() && ::access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) == 0;
    return writable ? PresetFolderProblem::none : PresetFolderProblem::notWritable;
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

    // Parameters and nodes of one moment, with no host call in between.
    auto state = [&processor] {
        const auto stateLock = processor.lockState();
        auto copy = processor.getValueTreeState().copyState();
        OrvaneAudioProcessor::serializeNodesToValueTree (copy, processor.getEqNodes());
        return copy;
    }();
    state.setProperty (kPresetNameProperty, sanitised, nullptr);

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

    // The whole preset lands as one change: a host call on its own thread comes before or after.
    const auto stateLock = processor.lockState();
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
