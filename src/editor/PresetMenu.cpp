#include "editor/PresetMenu.h"

#include "editor/UserPresetFiles.h"

namespace Orvane
{
namespace
{
constexpr int kNoSelection = 0;
constexpr int kUserPresetProgram = -1;

bool isFactoryItem (int itemId)
{
    return itemId >= kFirstFactoryPresetItemId && itemId < kFirstFactoryPresetItemId + kNumFactoryPresetItems;
}
} // namespace

void refreshUserPresetCombo (juce::ComboBox& presetBox, OrvaneAudioProcessor& processor, const juce::String& selectName)
{
    const auto previous = presetBox.getSelectedId();
    presetBox.clear (juce::dontSendNotification);

    presetBox.addSectionHeading ("FACTORY PRESETS");
    for (int i = 0; i < kNumFactoryPresetItems; ++i)
        presetBox.addItem (processor.getProgramName (i).toUpperCase(), kFirstFactoryPresetItemId + i);

    presetBox.addSeparator();
    presetBox.addSectionHeading ("USER PRESETS");

    const auto files = findUserPresetFiles (processor.getUserPresetsDirectory());
    auto selection = isFactoryItem (previous) ? previous : kNoSelection;

    if (files.isEmpty())
    {
        presetBox.addItem ("(NO SAVED USER PRESETS)", kNoUserPresetsItemId);
        presetBox.setItemEnabled (kNoUserPresetsItemId, false);
    }

    for (int k = 0; k < files.size(); ++k)
    {
        const auto name = files.getReference (k).getFileNameWithoutExtension();
        presetBox.addItem (name.toUpperCase(), kFirstUserPresetItemId + k);
        if (selectName.isNotEmpty() && name.equalsIgnoreCase (selectName))
            selection = kFirstUserPresetItemId + k;
    }

    presetBox.setSelectedId (selection, juce::dontSendNotification);
}

std::optional<int> runPresetMenuChoice (const juce::ComboBox& presetBox, OrvaneAudioProcessor& processor)
{
    const auto itemId = presetBox.getSelectedId();

    if (isFactoryItem (itemId))
    {
        const auto program = itemId - kFirstFactoryPresetItemId;
        processor.applyStudioPreset (program);
        processor.commitUndoPoint();
        return program;
    }

    if (itemId >= kFirstUserPresetItemId && readUserPresetFile (processor, presetBox.getText()))
        return kUserPresetProgram;

    return std::nullopt;
}

juce::String getSelectedUserPresetName (const juce::ComboBox& presetBox)
{
    return presetBox.getSelectedId() >= kFirstUserPresetItemId ? presetBox.getText() : juce::String();
}
} // namespace Orvane
