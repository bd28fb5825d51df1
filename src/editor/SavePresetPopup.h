#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orvane::Ui
{
// The SAVE button's dialog, shown in a call-out box: a name field, SAVE PRESET and DELETE
// (the latter only for a selected user preset). Overwriting an existing preset and deleting
// one ask first, in the dialog itself: the two buttons turn into the question's answers, with
// the confirming one never where the click that asked was, so a double-click answers CANCEL.
// Where presets cannot be saved (no real home, a folder that cannot be written) the folder line
// says so from the start, and a save keeps the dialog open with its title saying it failed.
class SavePresetPopup : public juce::Component
{
public:
    using NameAction = std::function<void (const juce::String&)>;

    static constexpr int kWidth = 264;
    // Wider only as far as the folder line needs, up to this.
    static constexpr int kMaxWidth = 400;
    static constexpr int kHeight = 108;
    static constexpr const char* kDefaultName = "My Orva Preset";

    enum class Mode
    {
        naming,
        confirmOverwrite,
        confirmDelete,
        // Naming again after a save the folder refused.
        notSaved
    };

    // presetFolder is named in the subtitle and tells which names are taken; a default File
    // stands for no folder at all.
    SavePresetPopup (const juce::String& initialName, const juce::File& presetFolder, NameAction onSave, NameAction onDelete);
    ~SavePresetPopup() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Saves under the trimmed name unless it is empty, then closes the enclosing call-out box;
    // a name that is taken asks first, and a folder that cannot take it keeps the box open.
    void commitSave();

    Mode getMode() const noexcept { return mode; }
    juce::String getTitle() const;
    // The folder line as drawn at the dialog's width: where presets go, or why they cannot.
    juce::String getFolderLine() const;

    juce::TextEditor& getNameField() noexcept { return nameField; }
    // The left and the right button: SAVE PRESET and DELETE while naming, the answers while asking.
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }

    NameAction onSave;
    NameAction onDelete;
    const juce::String initialName;

private:
    void setMode (Mode newMode);
    // Looks at the folder again; returns whether presets can be saved there.
    bool refreshFolderLine();
    void leftButtonClicked();
    void rightButtonClicked();
    void dismissCallOutBox();
    juce::Font folderFont() const;

    const juce::File folder;
    juce::String folderText;
    Mode mode = Mode::naming;
    juce::String pendingName;

    juce::TextEditor nameField;
    juce::TextButton saveButton { "SAVE PRESET" };
    juce::TextButton deleteButton { "DELETE" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetPopup)
};

// The folder as the dialog names it: the real path, with the home folder shown as "~".
juce::String describePresetFolder (const juce::File& folder);

// The text whole when it fits the width in the font, else with its middle replaced by an
// ellipsis, keeping as much of both ends as fits.
juce::String shortenInTheMiddle (const juce::String& text, const juce::Font& font, float width);

// Opens the dialog in a call-out box pointing at the anchor, inside the parent (the editor),
// which owns nothing of it: the box deletes the dialog when dismissed. Both actions run only
// while the parent still exists.
void launchSavePresetPopup (juce::Component& anchor, juce::Component& parent, const juce::String& initialName,
                            const juce::File& presetFolder, SavePresetPopup::NameAction onSave, SavePresetPopup::NameAction onDelete);
} // namespace Orvane::Ui
