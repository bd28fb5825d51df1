#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orvane::Ui
{
// The SAVE button's dialog, shown in a call-out box: a name field, SAVE PRESET and DELETE
// (the latter only for a selected user preset). Overwriting an existing preset and deleting
// one ask first, in the dialog itself: the two buttons turn into the question's answers, with
// the confirming one never where the click that asked was, so a double-click answers CANCEL.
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
        confirmDelete
    };

    // presetFolder is named in the subtitle and tells which names are taken.
    SavePresetPopup (const juce::String& initialName, const juce::File& presetFolder, NameAction onSave, NameAction onDelete);
    ~SavePresetPopup() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Saves under the trimmed name unless it is empty, then closes the enclosing call-out box;
    // a name that is taken asks first.
    void commitSave();

    Mode getMode() const noexcept { return mode; }
    juce::String getTitle() const;
    // The folder line as drawn at the dialog's width.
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
    void leftButtonClicked();
    void rightButtonClicked();
    void dismissCallOutBox();
    juce::Font folderFont() const;

    const juce::File folder;
    const juce::String folderText;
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
