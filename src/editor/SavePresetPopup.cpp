/*
 * Runs a save dialog as a small state machine over Mode, where the same two buttons and the name
 * field change meaning with each mode. The constructor reads the folder's state first, and the
 * dialog's width is then taken from that text. commitSave checks the folder again and then looks
 * for an existing file of that name, which may switch the dialog to a question before anything is
 * written. The left and right click handlers dispatch on the current mode. An action that ends the
 * dialog runs its callback first and then dismisses the enclosing call-out box.
 * launchSavePresetPopup hands the dialog to a call-out box, which owns it from then on.
 */
#include "editor/SavePresetPopup.h"

#include "editor/ControlState.h"
#include "editor/GuardedCallback.h"
#include "editor/UserPresetFiles.h"
#include "theme/FontCatalogue.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"

#include <cmath>

namespace Orvane::Ui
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
// At the base width of 264 the save button spans 12 to 180. The delete button spans 186 to 252,
// which leaves the same 12-pixel margin on the right.
constexpr int kSaveButtonInset = 96;
constexpr int kDeleteButtonWidth = 66;
constexpr int kDeleteButtonInset = 78;
constexpr const char* kFolderLinePrefix = "SAVED IN ";
constexpr const char* kNotWritableLinePrefix = "CANNOT WRITE IN ";
constexpr const char* kNoHomeLine = "NO HOME FOLDER TO SAVE PRESETS IN";
// A pixel or two of room so that a line measured to fit is not cut by rounding when drawn.
constexpr int kFolderLineSlack = 2;
} // namespace

juce::String describePresetFolder (const juce::File& folder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // isAChildOf is false for the home folder itself, which therefore shows as its full path.
    // /home/u/Presets under home /home/u shows as "~/Presets".
    if (folder.isAChildOf (home))
        return "~/" + folder.getRelativePathFrom (home);
    return folder.getFullPathName();
}

juce::String shortenInTheMiddle (const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat (text) <= width)
        return text;

    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    // Drop characters from the middle until the rest fits; the end (the folder's own name)
    // keeps the extra character when the count is odd.
    for (int kept = text.length() - 1; kept > 0; --kept)
    {
        const auto head = kept / 2;
        const auto candidate = text.substring (0, head) + ellipsis + text.substring (text.length() - (kept - head));
        if (font.getStringWidthFloat (candidate) <= width)
            return candidate;
    }
    // Even a single character with the ellipsis was too wide.
    return ellipsis;
}

SavePresetPopup::SavePresetPopup (const juce::String& name, const juce::File& presetFolder, NameAction saveAction,
                                  NameAction deleteAction)
    : onSave (std::move (saveAction)), onDelete (std::move (deleteAction)), initialName (name), folder (presetFolder)
{
    // This runs first because the width set below is measured from folderText. A false result here
    // only changes the line. The dialog still opens.
    refreshFolderLine();

    auto& sharedLook = OrvaneTheme::getSharedLookAndFeel();
    const auto glow = sharedLook.glowColour;

    // The text is set without notification, and all of it is selected, so typing replaces the
    // suggested name.
    nameField.setText (initialName.isNotEmpty() ? initialName : juce::String (kDefaultName), false);
    nameField.selectAll();
    nameField.setColour (juce::TextEditor::backgroundColourId, sharedLook.getCurrentPalette().c3);
    nameField.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    nameField.setColour (juce::TextEditor::outlineColourId, glow.withAlpha (kFieldOutlineAlpha));
    nameField.setColour (juce::TextEditor::focusedOutlineColourId, glow);
    // Return goes to commitSave, which does nothing while a question is shown.
    nameField.onReturnKey = [this] { commitSave(); };
    addAndMakeVisible (nameField);

    saveButton.onClick = [this] { leftButtonClicked(); };
    addAndMakeVisible (saveButton);
    deleteButton.onClick = [this] { rightButtonClicked(); };
    addAndMakeVisible (deleteButton);
    setMode (Mode::naming);

    // A folder line measuring 300.2 pixels gives 301 + 24 + 2 = 327. jlimit keeps that within 264
    // to 400.
    const auto folderWidth = (int) std::ceil (folderFont().getStringWidthFloat (folderText)) + 2 * kMargin + kFolderLineSlack;
    setSize (juce::jlimit (kWidth, kMaxWidth, folderWidth), kHeight);
}

SavePresetPopup::~SavePresetPopup() = default;

juce::Font SavePresetPopup::folderFont() const
{
    const auto& sharedLook = OrvaneTheme::getSharedLookAndFeel();
    // The constructor measures with this font and paint draws with it, so the measured width and
    // the drawn line agree.
    return OrvaneFonts::makeFont (sharedLook.fontIndex, kSubtitleFontSize * sharedLook.uiTextScale, false);
}

juce::String SavePresetPopup::getTitle() const
{
    switch (mode)
    {
        case Mode::confirmOverwrite: return "REPLACE EXISTING PRESET?";
        case Mode::confirmDelete: return "DELETE THIS PRESET?";
        case Mode::notSaved: return "PRESET NOT SAVED";
        case Mode::naming: break;
    }
    return "SAVE USER PRESET";
}

juce::String SavePresetPopup::getFolderLine() const
{
    // The line is shortened again on each call, at the current width.
    return shortenInTheMiddle (folderText, folderFont(), (float) (getWidth() - 2 * kMargin));
}

bool SavePresetPopup::refreshFolderLine()
{
    switch (findPresetFolderProblem (folder))
    {
        case PresetFolderProblem::noHome: folderText = kNoHomeLine; return false;
        // folderText is replaced each time, so a folder that changes state after opening is
        // reported on the next save.
        case PresetFolderProblem::notWritable: folderText = kNotWritableLinePrefix + describePresetFolder (folder); return false;
        case PresetFolderProblem::none: break;
    }
    folderText = kFolderLinePrefix + describePresetFolder (folder);
    return true;
}

void SavePresetPopup::setMode (Mode newMode)
{
    mode = newMode;
    const auto glow = OrvaneTheme::getSharedLookAndFeel().glowColour;
    // After a refused save the dialog keeps the naming layout, so another name can be tried at
    // once.
    const auto naming = mode == Mode::naming || mode == Mode::notSaved;

    nameField.setReadOnly (! naming);
    // The delete acts on initialName and not on the field, so the field is reset to show which
    // preset would go.
    if (mode == Mode::confirmDelete)
        nameField.setText (initialName, false);

    // Left: SAVE PRESET, or CANCEL under the click that asked to overwrite, or the confirmed
    // delete away from the DELETE that asked.
    saveButton.setButtonText (naming ? "SAVE PRESET" : (mode == Mode::confirmOverwrite ? "CANCEL" : "DELETE PRESET"));
    // The toggle state picks the on colour. During the overwrite question only OVERWRITE is lit,
    // while in the other modes only the left button is.
    saveButton.setToggleState (mode != Mode::confirmOverwrite, juce::dontSendNotification);
    saveButton.setColour (juce::TextButton::buttonOnColourId, mode == Mode::confirmDelete ? OrvaneTheme::accentRuby : glow);

    // Right: DELETE (only for a selected user preset), or the confirmed overwrite, or CANCEL.
    deleteButton.setButtonText (naming ? "DELETE" : (mode == Mode::confirmOverwrite ? "OVERWRITE" : "CANCEL"));
    deleteButton.setToggleState (mode == Mode::confirmOverwrite, juce::dontSendNotification);
    deleteButton.setColour (juce::TextButton::buttonOnColourId, glow);
    // While naming, there is nothing to delete unless the dialog opened on a preset's name.
    setControlUsable (deleteButton, ! naming || initialName.isNotEmpty());

    repaint();
}

void SavePresetPopup::leftButtonClicked()
{
    switch (mode)
    {
        case Mode::naming:
        case Mode::notSaved:
            commitSave();
            return;
        case Mode::confirmOverwrite:
            setMode (Mode::naming);
            return;
        case Mode::confirmDelete:
            // The action gets the name the dialog opened with, whatever was typed.
            if (onDelete)
                onDelete (initialName);
            dismissCallOutBox();
            return;
    }
}

void SavePresetPopup::rightButtonClicked()
{
    switch (mode)
    {
        case Mode::naming:
        case Mode::notSaved:
            // This repeats the usable check, so the handler cannot ask to delete an empty name.
            if (initialName.isNotEmpty())
                setMode (Mode::confirmDelete);
            return;
        case Mode::confirmOverwrite:
            // pendingName is the trimmed name checked in commitSave. The field is read-only during
            // the question, so the two cannot drift apart.
            if (onSave)
                onSave (pendingName);
            dismissCallOutBox();
            return;
        case Mode::confirmDelete:
            setMode (Mode::naming);
            return;
    }
}

void SavePresetPopup::paint (juce::Graphics& g)
{
    const auto& sharedLook = OrvaneTheme::getSharedLookAndFeel();
    const auto& palette = sharedLook.getCurrentPalette();
    const auto textWidth = getWidth() - 2 * kMargin;

    g.fillAll (palette.isLight ? palette.c5 : palette.c1);

    g.setColour (palette.c7);
    g.setFont (OrvaneFonts::makeFont (sharedLook.fontIndex, kTitleFontSize * sharedLook.uiTextScale, true));
    // The title may be cut with an ellipsis. The folder line below is drawn whole because
    // getFolderLine has already shortened it to this width.
    g.drawText (getTitle(), kMargin, kTitleY, textWidth, kTitleHeight, juce::Justification::centredLeft, true);

    // The path keeps its letter case: on this system it is part of the name.
    g.setColour (palette.c8);
    g.setFont (folderFont());
    g.drawText (getFolderLine(), kMargin, kSubtitleY, textWidth, kSubtitleHeight, juce::Justification::centredLeft, false);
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
    // This guard is needed because Return reaches here in every mode.
    if (mode != Mode::naming && mode != Mode::notSaved)
        return;

    const auto name = nameField.getText().trim();
    // The folder is only checked for a non-empty name. An empty name falls through and closes the
    // dialog without saving.
    if (name.isNotEmpty() && ! refreshFolderLine())
    {
        setMode (Mode::notSaved);
        return;
    }
    // userPresetFileToWrite finds a file of the same name in any letter case. So "mix" asks before
    // replacing MIX.xml.
    if (name.isNotEmpty() && userPresetFileToWrite (folder, name).existsAsFile())
    {
        pendingName = name;
        setMode (Mode::confirmOverwrite);
        return;
    }

    if (name.isNotEmpty() && onSave)
        onSave (name);
    // The dialog is dismissed after onSave has run. That is also the only path here for an empty
    // name.
    dismissCallOutBox();
}

void SavePresetPopup::dismissCallOutBox()
{
    // When the dialog is not inside a call-out box, dismissing does nothing.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void launchSavePresetPopup (juce::Component& anchor, juce::Component& parent, const juce::String& initialName,
                            const juce::File& presetFolder, SavePresetPopup::NameAction onSave, SavePresetPopup::NameAction onDelete)
{
    auto popup = std::make_unique<SavePresetPopup> (initialName, presetFolder,
                                                    guardedByComponent<const juce::String&> (parent, std::move (onSave)),
                                                    guardedByComponent<const juce::String&> (parent, std::move (onDelete)));
    // launchAsynchronously takes ownership of the dialog and returns at once. The box opens later.
    juce::CallOutBox::launchAsynchronously (std::move (popup), getAreaInParent (parent, anchor), &parent);
}
} // namespace Orvane::Ui
