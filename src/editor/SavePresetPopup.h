#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orvane
{
// The SAVE button's dialog, shown in a call-out box: a name field, SAVE PRESET and DELETE
// (the latter only for a selected user preset). Return, SAVE PRESET and DELETE each close it.
class SavePresetPopup : public juce::Component
{
public:
    using NameAction = std::function<void (const juce::String&)>;

    static constexpr int kWidth = 264;
    static constexpr int kHeight = 108;
    static constexpr const char* kDefaultName = "My Orva Preset";

    // presetFolder is only named in the subtitle.
    SavePresetPopup (const juce::String& initialName, const juce::File& presetFolder, NameAction onSave, NameAction onDelete);
    ~SavePresetPopup() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Saves under the trimmed name unless it is empty, then closes the enclosing call-out box.
    void commitSave();

    juce::TextEditor& getNameField() noexcept { return nameField; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }

    NameAction onSave;
    NameAction onDelete;
    const juce::String initialName;

private:
    const juce::String folderText;
    void dismissCallOutBox();

    juce::TextEditor nameField;
    juce::TextButton saveButton { "SAVE PRESET" };
    juce::TextButton deleteButton { "DELETE" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetPopup)
};

// The folder as the dialog names it: the real path, with the home folder shown as "~".
juce::String describePresetFolder (const juce::File& folder);

// Opens the dialog in a call-out box pointing at the anchor, inside the parent (the editor),
// which owns nothing of it: the box deletes the dialog when dismissed. Both actions run only
// while the parent still exists.
void launchSavePresetPopup (juce::Component& anchor, juce::Component& parent, const juce::String& initialName,
                            const juce::File& presetFolder, SavePresetPopup::NameAction onSave, SavePresetPopup::NameAction onDelete);
} // namespace Orvane
