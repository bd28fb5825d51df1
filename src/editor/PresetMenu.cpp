/*
 * Builds the presets combo box and maps its selection back to factory programs or user preset
 * files. refreshUserPresetCombo fills the box and returns the file list behind the user items.
 * Callers must keep that list and pass it to runPresetMenuChoice and the two getters, because a
 * user item's ID is only an offset into it. A list from an older refresh can point the same ID at
 * a different file.
 */
#include "editor/PresetMenu.h"

#include "editor/UserPresetFiles.h"

#include <unordered_map>

namespace Orvane::Ui
{
namespace
{
constexpr int kNoSelection = 0;
constexpr int kUserPresetProgram = -1;

bool isFactoryItem (int itemId)
{
    // With first ID 1 and six items, IDs 1 to 6 are factory presets. 0 (nothing selected), 99 and
    // every user ID from 100 up are not.
    return itemId >= kFirstFactoryPresetItemId && itemId < kFirstFactoryPresetItemId + kNumFactoryPresetItems;
}
} // namespace

UserPresetItems refreshUserPresetCombo (juce::ComboBox& presetBox, OrvaneAudioProcessor& processor, const juce::String& selectName)
{
    const auto previous = presetBox.getSelectedId();
    presetBox.clear (juce::dontSendNotification);

    presetBox.addSectionHeading ("FACTORY PRESETS");
    for (int i = 0; i < kNumFactoryPresetItems; ++i)
        presetBox.addItem (processor.getProgramName (i).toUpperCase(), kFirstFactoryPresetItemId + i);

    presetBox.addSeparator();
    presetBox.addSectionHeading ("USER PRESETS");

    const auto files = findUserPresetFiles (processor.getUserPresetsDirectory());
    // A previous user selection is not carried over, since the rebuilt list may hold another file
    // at the same ID. A factory selection is kept unless selectName matches a file below.
    auto selection = isFactoryItem (previous) ? previous : kNoSelection;

    if (files.isEmpty())
    {
        presetBox.addItem ("(NO SAVED USER PRESETS)", kNoUserPresetsItemId);
        presetBox.setItemEnabled (kNoUserPresetsItemId, false);
    }

    // How often each shown name came before, looked up rather than searched for: a folder
    // may hold thousands of presets.
    std::unordered_map<juce::String, int> shownBefore;
    shownBefore.reserve (static_cast<size_t> (files.size()));
    bool exactMatch = false;
    for (int k = 0; k < files.size(); ++k)
    {
        const auto name = files.getReference (k).getFileNameWithoutExtension();
        const auto upper = name.toUpperCase();
        // operator[] starts an unseen name at 0. "Mix" then "MIX" gives twins 0 and 1, so the
        // second shows as "MIX [2]".
        const auto twins = shownBefore[upper]++;

        // '[' and ']' never occur in a name the save dialog writes.
        presetBox.addItem (twins == 0 ? upper : upper + " [" + juce::String (twins + 1) + "]", kFirstUserPresetItemId + k);

        // Until an exact match is found, each case-insensitive match takes the selection. After an
        // exact match no later file is checked, so it wins wherever it stands in the list.
        if (selectName.isEmpty() || exactMatch)
            continue;
        exactMatch = name == selectName;
        if (exactMatch || name.equalsIgnoreCase (selectName))
            selection = kFirstUserPresetItemId + k;
    }

    // kNoSelection (0) leaves the box with nothing selected.
    presetBox.setSelectedId (selection, juce::dontSendNotification);
    return files;
}

std::optional<int> runPresetMenuChoice (const juce::ComboBox& presetBox, OrvaneAudioProcessor& processor, const UserPresetItems& items)
{
    const auto itemId = presetBox.getSelectedId();

    if (isFactoryItem (itemId))
    {
        const auto program = itemId - kFirstFactoryPresetItemId;
        // The lock is held to the end of the block, so the preset and its undo point land as one
        // change.
        const auto stateLock = processor.lockState();
        processor.applyStudioPreset (program);
        processor.commitUndoPoint();
        return program;
    }

    const auto file = getSelectedUserPresetFile (presetBox, items);
    // A default File means no user item is selected, for example a factory ID or 0. A refused read
    // leaves the result empty.
    if (file != juce::File() && readUserPresetFile (processor, file))
        return kUserPresetProgram;

    return std::nullopt;
}

juce::File getSelectedUserPresetFile (const juce::ComboBox& presetBox, const UserPresetItems& items)
{
    const auto index = presetBox.getSelectedId() - kFirstUserPresetItemId;
    // ID 102 gives index 2, which is valid only when items holds at least three files. The
    // disabled item 99 gives -1 and yields a default File.
    return juce::isPositiveAndBelow (index, items.size()) ? items.getReference (index) : juce::File();
}

juce::String getSelectedUserPresetName (const juce::ComboBox& presetBox, const UserPresetItems& items)
{
    const auto file = getSelectedUserPresetFile (presetBox, items);
    if (file == juce::File())
        return {};

    const auto name = file.getFileNameWithoutExtension();
    // For "Mix" shown as "MIX" this returns "MIX". For a twin shown as "MIX [2]" the texts differ,
    // so it returns "Mix" without the number.
    return presetBox.getText() == name.toUpperCase() ? presetBox.getText() : name;
}
} // namespace Orvane::Ui
