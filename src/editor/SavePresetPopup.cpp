#include "editor/SavePresetPopup.h"

#include "editor/GuardedCallback.h"
#include "theme/FontCatalogue.h"
#include "theme/HardwareLookAndFeel.h"

namespace Orvane
{
namespace
{
constexpr float kTitleFontSize = 10.5f;
constexpr float kSubtitleFontSize = 8.4f;
constexpr juce::uint8 kFieldOutlineAlpha = 0x8C;
constexpr int kMargin = 12;
constexpr int kTitleY = 8;
constexpr int kTitleHeight = 16;
constexpr int kSubtitleY = 23;
constexpr int kSubtitleHeight = 13;
constexpr int kFieldY = 40;
constexpr int kFieldHeight = 26;
constexpr int kButtonY = 73;
constexpr int kButtonHeight = 25;
constexpr int kSaveButtonInset = 96;
constexpr int kDeleteButtonWidth = 66;
constexpr int kDeleteButtonInset = 78;
} // namespace

juce::String describePresetFolder (const juce::File& folder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    if (folder.isAChildOf (home))
        return "~/" + folder.getRelativePathFrom (home);
    return folder.getFullPathName();
}

SavePresetPopup::SavePresetPopup (const juce::String& name, const juce::File& presetFolder, NameAction saveAction,
                                  NameAction deleteAction)
    : onSave (std::move (saveAction)), onDelete (std::move (deleteAction)), initialName (name),
      folderText (describePresetFolder (presetFolder))
{
    auto& sharedLook = OrvaneTheme::getSharedLookAndFeel();
    const auto glow = sharedLook.glowColour;

    nameField.setText (initialName.isNotEmpty() ? initialName : juce::String (kDefaultName), false);
    nameField.selectAll();
    nameField.setColour (juce::TextEditor::backgroundColourId, sharedLook.getCurrentPalette().c3);
    nameField.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    nameField.setColour (juce::TextEditor::outlineColourId, glow.withAlpha (kFieldOutlineAlpha));
    nameField.setColour (juce::TextEditor::focusedOutlineColourId, glow);
    nameField.onReturnKey = [this] { commitSave(); };
    addAndMakeVisible (nameField);

    saveButton.setToggleState (true, juce::dontSendNotification);
    saveButton.setColour (juce::TextButton::buttonOnColourId, glow);
    saveButton.onClick = [this] { commitSave(); };
    addAndMakeVisible (saveButton);

    deleteButton.setEnabled (initialName.isNotEmpty());
    deleteButton.onClick = [this]
    {
        if (initialName.isNotEmpty() && onDelete)
            onDelete (initialName);
        dismissCallOutBox();
    };
    addAndMakeVisible (deleteButton);

    setSize (kWidth, kHeight);
}

SavePresetPopup::~SavePresetPopup() = default;

void SavePresetPopup::paint (juce::Graphics& g)
{
    const auto& sharedLook = OrvaneTheme::getSharedLookAndFeel();
    const auto& palette = sharedLook.getCurrentPalette();
    const auto textWidth = getWidth() - 2 * kMargin;

    g.fillAll (palette.isLight ? palette.c5 : palette.c1);

    g.setColour (palette.c7);
    g.setFont (OrvaneFonts::makeFont (sharedLook.fontIndex, kTitleFontSize * sharedLook.uiTextScale, true));
    g.drawText ("SAVE USER PRESET", kMargin, kTitleY, textWidth, kTitleHeight, juce::Justification::centredLeft, true);

    // The path keeps its letter case: on this system it is part of the name.
    g.setColour (palette.c8);
    g.setFont (OrvaneFonts::makeFont (sharedLook.fontIndex, kSubtitleFontSize * sharedLook.uiTextScale, false));
    g.drawText ("SAVED IN " + folderText, kMargin, kSubtitleY, textWidth, kSubtitleHeight,
                juce::Justification::centredLeft, true);
}

void SavePresetPopup::resized()
{
    const auto width = getWidth();
    nameField.setBounds (kMargin, kFieldY, width - 2 * kMargin, kFieldHeight);
    saveButton.setBounds (kMargin, kButtonY, width - kSaveButtonInset, kButtonHeight);
    deleteButton.setBounds (width - kDeleteButtonInset, kButtonY, kDeleteButtonWidth, kButtonHeight);
}

void SavePresetPopup::commitSave()
{
    const auto name = nameField.getText().trim();
    if (name.isNotEmpty() && onSave)
        onSave (name);
    dismissCallOutBox();
}

void SavePresetPopup::dismissCallOutBox()
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void launchSavePresetPopup (juce::Component& anchor, juce::Component& parent, const juce::String& initialName,
                            const juce::File& presetFolder, SavePresetPopup::NameAction onSave, SavePresetPopup::NameAction onDelete)
{
    auto popup = std::make_unique<SavePresetPopup> (initialName, presetFolder,
                                                    guardedByComponent<const juce::String&> (parent, std::move (onSave)),
                                                    guardedByComponent<const juce::String&> (parent, std::move (onDelete)));
    juce::CallOutBox::launchAsynchronously (std::move (popup), getAreaInParent (parent, anchor), &parent);
}
} // namespace Orvane
