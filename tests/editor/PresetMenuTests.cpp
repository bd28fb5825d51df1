/*
 * Tests the preset combo box, choosing presets through it, and the dialog that saves and deletes
 * user presets. The PresetMenuTest fixture rebuilds a bare combo box with refreshUserPresetCombo
 * and keeps the returned items; runPresetMenuChoice and the getSelectedUserPreset helpers need
 * those items, so a refresh must come before any choice or lookup. entriesOf turns the box's root
 * menu into flat records, so the tests can check the layout by index. SaveDialogTest builds
 * SavePresetPopup with callbacks that only record names into saved and deleted, and it presses
 * buttons through the message loop. Both fixtures read and write real preset files, so a test can
 * depend on the files earlier steps wrote.
 */
#include "EditorTestSupport.h"

#include "editor/GuardedCallback.h"
#include "editor/PresetMenu.h"
#include "editor/SavePresetPopup.h"
#include "editor/UserPresetFiles.h"
#include "theme/ThemePalettes.h"

namespace
{
using namespace OrvaneEditorTest;

// One top-level menu item as the tests see it: its text, its id, and the enabled, separator and
// section-heading flags copied from the popup menu item.
struct MenuEntry
{
    juce::String text;
    int id;
    bool enabled, separator, heading;
};

// Items come back in menu order, and separators and headings count as entries. An index therefore
// follows the layout: 0 is the factory heading, 1 to 6 the factory presets, 7 the separator, 8 the
// user heading, and user items start at 9.
std::vector<MenuEntry> entriesOf (juce::ComboBox& box)
{
    std::vector<MenuEntry> entries;
    juce::PopupMenu::MenuItemIterator it (*box.getRootMenu());
    while (it.next())
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.text, item.itemID, item.isEnabled, item.isSeparator, item.isSectionHeader });
    }
    return entries;
}

// The combo box is not attached to any editor. items holds the item-to-file mapping from the last
// refresh, and a stale mapping would point choices at files that are no longer listed.
struct PresetMenuTest : PresetTest
{
    juce::ComboBox box;
    Orvane::Ui::UserPresetItems items;

    // An empty selectName means no user preset is asked for. The tests below show that a factory
    // selection then survives and a user selection is dropped.
    void refresh (const juce::String& selectName = {}) { items = Orvane::Ui::refreshUserPresetCombo (box, *processor, selectName); }
    // Returns the factory program that was loaded, -1 for a user preset, and no value when nothing
    // was loaded.
    std::optional<int> choose (int itemId)
    {
        // Set silently, so no change handler fires; the choice runs only through the explicit call
        // below.
        box.setSelectedId (itemId, juce::dontSendNotification);
        return Orvane::Ui::runPresetMenuChoice (box, *processor, items);
    }
};

TEST_F (PresetMenuTest, WithoutUserPresetsTheMenuEndsWithTheDisabledPlaceholder)
{
    refresh();
    const auto entries = entriesOf (box);
    // 10 entries = factory heading + 6 presets + separator + user heading + the placeholder.
    ASSERT_EQ (entries.size(), 10u);

    EXPECT_TRUE (entries[0].heading);
    EXPECT_EQ (entries[0].text, "FACTORY PRESETS");
    const char* factory[] = { "MASTER ORVA", "VOCAL VELVET", "HARSH SYNTH", "CYMBAL SMOOTH", "MUD CLEANER", "ACOUSTIC POLISH" };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (entries[static_cast<size_t> (i + 1)].text, factory[i]);
        // Factory ids start at 1, so item id n maps to program n - 1. The load test below picks id
        // 4 and gets program 3.
        EXPECT_EQ (entries[static_cast<size_t> (i + 1)].id, i + 1);
        EXPECT_TRUE (entries[static_cast<size_t> (i + 1)].enabled);
    }
    EXPECT_TRUE (entries[7].separator);
    EXPECT_TRUE (entries[8].heading);
    EXPECT_EQ (entries[8].text, "USER PRESETS");
    EXPECT_EQ (entries[9].text, "(NO SAVED USER PRESETS)");
    EXPECT_EQ (entries[9].id, Orvane::Ui::kNoUserPresetsItemId);
    // The placeholder is disabled and carries kNoUserPresetsItemId, so it can never be chosen as a
    // preset.
    EXPECT_FALSE (entries[9].enabled);
    // A rebuild with nothing selected before leaves the box at id 0.
    EXPECT_EQ (box.getSelectedId(), 0);
}

TEST_F (PresetMenuTest, UserPresetsFollowInPathOrderUpperCased)
{
    // The names are written out of order. Listing follows file path order, so "Alpha Wide" comes
    // first, because uppercase A sorts before the lowercase m and z.
    for (const auto* name : { "zeta", "Alpha Wide", "mid (2)" })
        ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, name));

    refresh();
    const auto entries = entriesOf (box);
    // 9 fixed entries before the user section plus 3 user presets.
    ASSERT_EQ (entries.size(), 12u);
    EXPECT_EQ (entries[9].text, "ALPHA WIDE");
    // User preset ids start at 100 and count up by one in list order.
    EXPECT_EQ (entries[9].id, 100);
    EXPECT_EQ (entries[10].text, "MID (2)");
    EXPECT_EQ (entries[10].id, 101);
    EXPECT_EQ (entries[11].text, "ZETA");
    EXPECT_EQ (entries[11].id, 102);
}

TEST_F (PresetMenuTest, ARebuildSelectsTheNamedPresetOrKeepsAFactorySelection)
{
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "Alpha"));
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "Beta"));

    refresh();
    box.setSelectedId (3, juce::dontSendNotification);
    refresh();
    // A factory id kept across a rebuild that names no preset.
    EXPECT_EQ (box.getSelectedId(), 3);

    refresh ("beta");
    // Alpha holds 100 and Beta 101. The lower-case "beta" still finds Beta, because the match
    // ignores letter case.
    EXPECT_EQ (box.getSelectedId(), 101);
    EXPECT_EQ (box.getText(), "BETA");

    // A user selection is not kept when no name asks for it.
    refresh();
    EXPECT_EQ (box.getSelectedId(), 0);

    // A typed name that the file-name rule changed beyond letter case selects nothing.
    box.setSelectedId (2, juce::dontSendNotification);
    // The file-name rule would turn "Beta!" into "Beta". That change goes beyond letter case, so
    // nothing matches and the factory id 2 chosen just before stays.
    refresh ("Beta!");
    EXPECT_EQ (box.getSelectedId(), 2);

    // Without presets the factory selection survives too.
    ASSERT_TRUE (Orvane::Ui::removeUserPresetFile (*processor, "ALPHA"));
    ASSERT_TRUE (Orvane::Ui::removeUserPresetFile (*processor, "BETA"));
    refresh();
    // Only the placeholder is left in the user section, and the factory selection is not cleared.
    EXPECT_EQ (box.getSelectedId(), 2);
}

TEST_F (PresetMenuTest, ChoosingAFactoryPresetLoadsItWithAnUndoPoint)
{
    refresh();
    box.setSelectedId (4, juce::dontSendNotification);
    // The undo history length before the choice. The load must add exactly one entry.
    const auto entries = ProcessorAccess::undoHistory (*processor).size();

    const auto program = Orvane::Ui::runPresetMenuChoice (box, *processor, items);
    ASSERT_TRUE (program.has_value());
    // Item id 4 minus one gives program 3.
    EXPECT_EQ (*program, 3);
    EXPECT_EQ (processor->getCurrentProgram(), 3);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries + 1);
}

TEST_F (PresetMenuTest, ChoosingAUserPresetLoadsItAndARefusedOneChangesNothing)
{
    setParameter (Orvane::Param::depth, 0.4f);
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "Good"));
    // Raw text written as a file; it is not XML, so loading it must be refused.
    writePreset ("Bad.orvapreset", "not a preset");
    setParameter (Orvane::Param::depth, 1.2f);
    refresh();

    // Path order puts Bad at 100 and Good at 101.
    box.setSelectedId (101, juce::dontSendNotification); // GOOD (BAD sorts first)
    ASSERT_EQ (box.getText(), "GOOD");
    const auto program = Orvane::Ui::runPresetMenuChoice (box, *processor, items);
    ASSERT_TRUE (program.has_value());
    // -1 because a user preset loads no factory program.
    EXPECT_EQ (*program, -1);
    // The depth saved with Good (0.4) replaces the 1.2 set after saving.
    EXPECT_NEAR (plain (Orvane::Param::depth), 0.4f, 1.0e-4f);

    box.setSelectedId (100, juce::dontSendNotification);
    const auto entries = ProcessorAccess::undoHistory (*processor).size();
    // The refused file returns no value and leaves depth, the undo history and the box's selection
    // as they were.
    EXPECT_FALSE (Orvane::Ui::runPresetMenuChoice (box, *processor, items).has_value());
    EXPECT_NEAR (plain (Orvane::Param::depth), 0.4f, 1.0e-4f);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries);
    EXPECT_EQ (box.getSelectedId(), 100);

    box.setSelectedId (0, juce::dontSendNotification);
    // Id 0 means nothing is selected, so nothing is loaded.
    EXPECT_FALSE (Orvane::Ui::runPresetMenuChoice (box, *processor, items).has_value());
}

TEST_F (PresetMenuTest, TheSaveDialogStartsFromTheSelectedUserPreset)
{
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "Mine"));
    refresh();

    box.setSelectedId (1, juce::dontSendNotification);
    // A factory selection gives no name, and the dialog then opens with its default name.
    EXPECT_EQ (Orvane::Ui::getSelectedUserPresetName (box, items), "");
    box.setSelectedId (100, juce::dontSendNotification);
    EXPECT_EQ (Orvane::Ui::getSelectedUserPresetName (box, items), "MINE");

    // Deleting it from the dialog, as the editor wires it, asks first, then removes the file
    // and the item.
    const auto file = Orvane::Ui::getSelectedUserPresetFile (box, items);
    // No save action is passed. The delete action removes the file captured here and then rebuilds
    // the box, as the editor does.
    Orvane::Ui::SavePresetPopup popup (Orvane::Ui::getSelectedUserPresetName (box, items), folder, {},
                                       [this, file] (const juce::String&) {
                                           if (Orvane::Ui::removeUserPresetFile (*processor, file))
                                               refresh();
                                       });
    // The first DELETE click only asks for confirmation; the file must still be there.
    popup.getDeleteButton().triggerClick();
    OrvaneTest::runMessageLoopFor (20);
    EXPECT_TRUE (presetFile ("Mine.orvapreset").exists());
    EXPECT_EQ (popup.getMode(), Orvane::Ui::SavePresetPopup::Mode::confirmDelete);

    // In confirmDelete mode the left-hand button, the save button, confirms. Its action arrives
    // through the message loop, hence the wait until the file is gone.
    popup.getSaveButton().triggerClick();
    OrvaneTest::runMessageLoopUntil ([this] { return ! presetFile ("Mine.orvapreset").exists(); });
    EXPECT_FALSE (presetFile ("Mine.orvapreset").exists());
    EXPECT_EQ (box.getSelectedId(), 0);
    // The refresh inside the delete action dropped the selection and put the placeholder back at
    // index 9.
    EXPECT_EQ (entriesOf (box)[9].id, Orvane::Ui::kNoUserPresetsItemId);
}

TEST_F (PresetMenuTest, NamesThatDifferOnlyInLetterCaseAreToldApartAndEachLoadsItsOwnFile)
{
    // Two files on a case-sensitive file system, saved with different depths.
    setParameter (Orvane::Param::depth, 0.3f);
    // MIX is written with depth 0.3. Mix is first a copy of MIX, and then the save under "Mix"
    // overwrites it with depth 1.5.
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "MIX"));
    setParameter (Orvane::Param::depth, 1.5f);
    ASSERT_TRUE (presetFile ("MIX.orvapreset").copyFileTo (presetFile ("Mix.orvapreset")));
    // A save under a name prefers the file of exactly that name.
    ASSERT_TRUE (Orvane::Ui::writeUserPresetFile (*processor, "Mix"));
    // The save under "Mix" made no third file, because it found the file whose name matches
    // exactly.
    ASSERT_EQ (Orvane::Ui::findUserPresetFiles (folder).size(), 2);

    refresh();
    const auto entries = entriesOf (box);
    ASSERT_EQ (entries.size(), 11u);
    EXPECT_EQ (entries[9].text, "MIX");
    // A second file with the same shown name gets a " [2]" suffix so the two items can be told
    // apart.
    EXPECT_EQ (entries[10].text, "MIX [2]");

    // Each item loads its own file.
    ASSERT_TRUE (choose (101).has_value());
    EXPECT_NEAR (plain (Orvane::Param::depth), 1.5f, 1.0e-4f);
    ASSERT_TRUE (choose (100).has_value());
    EXPECT_NEAR (plain (Orvane::Param::depth), 0.3f, 1.0e-4f);

    // The second is selected after a save under its own name, and the dialog starts from that
    // name and deletes that file.
    refresh ("Mix");
    // With two matches, the rebuild prefers the file whose name matches exactly, letter case
    // included.
    EXPECT_EQ (box.getSelectedId(), 101);
    // The single MINE case above returned the shown upper-cased text. Here a name shared by two
    // files comes back as the file's own name, so a save from the dialog goes to that exact file.
    EXPECT_EQ (Orvane::Ui::getSelectedUserPresetName (box, items), "Mix");
    EXPECT_EQ (Orvane::Ui::getSelectedUserPresetFile (box, items), presetFile ("Mix.orvapreset"));
    refresh ("MIX");
    EXPECT_EQ (box.getSelectedId(), 100);

    box.setSelectedId (101, juce::dontSendNotification);
    // Deleting by the file of the selected item removes only Mix.
    ASSERT_TRUE (Orvane::Ui::removeUserPresetFile (*processor, Orvane::Ui::getSelectedUserPresetFile (box, items)));
    EXPECT_TRUE (presetFile ("MIX.orvapreset").exists());
    EXPECT_FALSE (presetFile ("Mix.orvapreset").exists());

    // A file outside the folder is never deleted through a menu item.
    const auto outside = folder.getParentDirectory().getChildFile ("Other.orvapreset");
    ASSERT_TRUE (outside.replaceWithText ("x"));
    // removeUserPresetFile refuses a file outside the preset folder, and the test then removes
    // that file itself.
    EXPECT_FALSE (Orvane::Ui::removeUserPresetFile (*processor, outside));
    EXPECT_TRUE (outside.deleteFile());
}

//==============================================================================
struct SaveDialogTest : ::testing::Test
{
    // Both callbacks record every name in call order, so each test can check exactly what the
    // dialog asked for.
    ScopedLookState look;
    juce::StringArray saved, deleted;
    // A fixed subfolder of the user's music folder. describePresetFolder shows it below "~", which
    // the folder-line tests depend on.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("QuenmarkAudio/Orvane/UserPresets");

    // The window hands the dialog the folder it has made.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }

    // A click reaches a button's action through the message loop.
    static void press (juce::Button& button)
    {
        button.triggerClick();
        // The click's action only runs once the message loop runs.
        OrvaneTest::runMessageLoopFor (10);
    }

    // The second overload uses the fixture's folder. This one lets a test pass a folder that does
    // not exist or cannot be used.
    std::unique_ptr<Orvane::Ui::SavePresetPopup> open (const juce::String& initialName, const juce::File& presetFolder)
    {
        return std::make_unique<Orvane::Ui::SavePresetPopup> (
            initialName, presetFolder,
            [this] (const juce::String& n) { saved.add (n); },
            [this] (const juce::String& n) { deleted.add (n); });
    }
    std::unique_ptr<Orvane::Ui::SavePresetPopup> open (const juce::String& initialName) { return open (initialName, folder); }
};

TEST_F (SaveDialogTest, WithoutASelectedUserPresetItOffersTheDefaultNameAndNoDelete)
{
    auto popup = open ({});
    popup->setSize (264, 108);

    auto& field = popup->getNameField();
    EXPECT_EQ (field.getText(), "My Orva Preset");
    // The whole default name is highlighted, so typing replaces it.
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, field.getText().length()));
    EXPECT_FALSE (popup->getDeleteButton().isEnabled());
    EXPECT_TRUE (popup->getSaveButton().getToggleState());

    // At 264 x 108: 12 px margins give a field 264 - 2 * 12 = 240 wide. Below it, save (168) + a 6
    // px gap + delete (66) fill the same 240, so delete starts at 12 + 168 + 6 = 186.
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (12, 40, 240, 26));
    EXPECT_EQ (popup->getSaveButton().getBounds(), juce::Rectangle<int> (12, 73, 168, 25));
    EXPECT_EQ (popup->getDeleteButton().getBounds(), juce::Rectangle<int> (186, 73, 66, 25));
}

TEST_F (SaveDialogTest, SavingTrimsTheNameAndABlankNameSavesNothing)
{
    auto popup = open ("MY PRESET");
    EXPECT_EQ (popup->getNameField().getText(), "MY PRESET");
    EXPECT_TRUE (popup->getDeleteButton().isEnabled());

    popup->getNameField().setText ("  Night Bus  ");
    // Return saves like the button, and the name is trimmed to "Night Bus".
    popup->getNameField().onReturnKey();
    popup->getNameField().setText ("    ");
    // A name of spaces is blank once trimmed, so no save callback runs.
    popup->getSaveButton().triggerClick();
    OrvaneTest::runMessageLoopFor (20);

    EXPECT_EQ (saved, juce::StringArray ("Night Bus"));
    EXPECT_TRUE (deleted.isEmpty());

    popup->getDeleteButton().triggerClick();
    popup->getSaveButton().triggerClick();
    OrvaneTest::runMessageLoopUntil ([this] { return ! deleted.isEmpty(); });
    // The delete action gets the name the dialog opened with, although the field is blank by now.
    EXPECT_EQ (deleted, juce::StringArray ("MY PRESET"));
}

TEST_F (SaveDialogTest, OverwritingAndDeletingAskFirstAndADoubleClickAnswersCancel)
{
    folder.createDirectory();
    const auto taken = folder.getChildFile ("Taken.orvapreset");
    // The existing Taken file makes "TAKEN" a taken name, because the check ignores letter case.
    ASSERT_TRUE (taken.replaceWithText ("<OrvaneState/>"));

    // Saving under a taken name (in any letter case) asks; a second click where SAVE PRESET
    // was cancels, and the name can be changed.
    auto popup = open ("TAKEN");
    press (popup->getSaveButton());
    EXPECT_EQ (popup->getMode(), Orvane::Ui::SavePresetPopup::Mode::confirmOverwrite);
    EXPECT_EQ (popup->getTitle(), "REPLACE EXISTING PRESET?");
    // In confirmOverwrite the left button reads CANCEL and the right one OVERWRITE, and the field
    // is read-only.
    EXPECT_EQ (popup->getSaveButton().getButtonText(), "CANCEL");
    EXPECT_EQ (popup->getDeleteButton().getButtonText(), "OVERWRITE");
    EXPECT_TRUE (popup->getNameField().isReadOnly());
    // Return does not confirm an overwrite.
    popup->getNameField().onReturnKey();
    EXPECT_TRUE (saved.isEmpty());
    press (popup->getSaveButton());
    EXPECT_EQ (popup->getMode(), Orvane::Ui::SavePresetPopup::Mode::naming);
    EXPECT_TRUE (saved.isEmpty());

    // Confirmed, it saves.
    popup->getNameField().onReturnKey();
    // Return first brought the confirmation back, and the right-hand OVERWRITE button then saves.
    press (popup->getDeleteButton());
    EXPECT_EQ (saved, juce::StringArray ("TAKEN"));

    // A free name saves at once.
    auto fresh = open ({});
    fresh->getNameField().setText ("Free");
    press (fresh->getSaveButton());
    // No file exists for "Free", so it saves at once without asking.
    EXPECT_EQ (saved, juce::StringArray ({ "TAKEN", "Free" }));

    // DELETE asks; a second click where DELETE was cancels; the confirming button is the left.
    auto doomed = open ("TAKEN");
    press (doomed->getDeleteButton());
    EXPECT_EQ (doomed->getMode(), Orvane::Ui::SavePresetPopup::Mode::confirmDelete);
    EXPECT_EQ (doomed->getTitle(), "DELETE THIS PRESET?");
    // While confirming a delete, the right button reads CANCEL and a second click on it returns to
    // naming.
    EXPECT_EQ (doomed->getDeleteButton().getButtonText(), "CANCEL");
    press (doomed->getDeleteButton());
    EXPECT_EQ (doomed->getMode(), Orvane::Ui::SavePresetPopup::Mode::naming);
    EXPECT_TRUE (deleted.isEmpty());
    press (doomed->getDeleteButton());
    // The left button confirms the delete. The dialog only reports the name, so the test removes
    // the file itself.
    press (doomed->getSaveButton());
    EXPECT_EQ (deleted, juce::StringArray ("TAKEN"));

    taken.deleteFile();
}

TEST_F (SaveDialogTest, TheDisabledDeleteButtonLooksDisabled)
{
    auto withoutPreset = open ({});
    auto withPreset = open ("MINE");
    ASSERT_FALSE (withoutPreset->getDeleteButton().isEnabled());

    const auto drawButton = [] (juce::TextButton& button) {
        // Each button is drawn on its own into an image of its size, so pixels can be compared one
        // by one.
        return renderImage (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g) { button.paintEntireComponent (g, true); });
    };
    const auto off = drawButton (withoutPreset->getDeleteButton());
    const auto on = drawButton (withPreset->getDeleteButton());
    // Its label and face are faded well away from the usable button's.
    const auto centre = juce::Point<int> (on.getWidth() / 2, on.getHeight() / 2);
    int differing = 0;
    for (int y = 0; y < on.getHeight(); ++y)
        for (int x = 0; x < on.getWidth(); ++x)
            differing += channelDistance (on.getPixelAt (x, y), off.getPixelAt (x, y)) > 40 ? 1 : 0;
    // For the 66 x 25 delete button, more than 1650 / 3 = 550 pixels must differ by over 40 in
    // channel distance.
    EXPECT_GT (differing, on.getWidth() * on.getHeight() / 3) << centre.toString();
}

TEST_F (SaveDialogTest, TheFolderLineShowsTheWholeFolderOrShortensItsMiddle)
{
    // The usual folder fits whole; the dialog grows for it as far as it must.
    auto popup = open ({});
    // The home part of the path is shown as "~" and the rest in full.
    EXPECT_EQ (popup->getFolderLine(), "SAVED IN ~/Music/QuenmarkAudio/Orvane/UserPresets");
    EXPECT_GE (popup->getWidth(), Orvane::Ui::SavePresetPopup::kWidth);
    EXPECT_LE (popup->getWidth(), Orvane::Ui::SavePresetPopup::kMaxWidth);

    // A long folder keeps both ends, with the middle left out. (It must exist: a folder that
    // could not be made is named as one that cannot be written.)
    const auto deep = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getChildFile ("external/storage/audio-production/shared-libraries/QuenmarkAudio/Orvane/UserPresets");
    ASSERT_TRUE (deep.createDirectory());
    Orvane::Ui::SavePresetPopup deepPopup ({}, deep, {}, {});
    const auto line = deepPopup.getFolderLine();
    // The long path makes the dialog grow to kMaxWidth, and what still does not fit is shortened
    // in the middle.
    EXPECT_EQ (deepPopup.getWidth(), Orvane::Ui::SavePresetPopup::kMaxWidth);
    EXPECT_TRUE (line.startsWith ("SAVED IN ~/external")) << line;
    EXPECT_TRUE (line.endsWith ("Orvane/UserPresets")) << line;
    // The marker string that shortenInTheMiddle puts where it leaves text out.
    EXPECT_TRUE (line.contains (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")))) << line;

    const juce::Font font (14.0f);
    for (const auto width : { 40.0f, 120.0f, 300.0f })
        EXPECT_LE (font.getStringWidthFloat (Orvane::Ui::shortenInTheMiddle (deep.getFullPathName(), font, width)), width) << width;
    // Text that already fits is returned unchanged.
    EXPECT_EQ (Orvane::Ui::shortenInTheMiddle ("short", font, 300.0f), "short");
    // Removes the whole tree made for the long path.
    juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("external").deleteRecursively();
}

TEST_F (SaveDialogTest, ItsActionsDoNothingOnceTheWindowIsGone)
{
    int calls = 0;
    auto window = std::make_unique<juce::Component>();
    // The wrapper runs the action only while the given component still exists.
    const auto action = Orvane::Ui::guardedByComponent<const juce::String&> (*window, [&calls] (const juce::String&) { ++calls; });

    action ("a");
    window.reset();
    action ("b");
    EXPECT_EQ (calls, 1);
}

TEST_F (SaveDialogTest, TheDialogIsThemedAndNamesTheRealFolder)
{
    EXPECT_EQ (Orvane::Ui::describePresetFolder (folder), "~/Music/QuenmarkAudio/Orvane/UserPresets");
    // A folder outside the home folder is shown as its full path.
    EXPECT_EQ (Orvane::Ui::describePresetFolder (juce::File ("/srv/presets")), "/srv/presets");

    auto& shared = OrvaneTheme::getSharedLookAndFeel();
    for (int theme = 0; theme < OrvaneTheme::numThemes; ++theme)
    {
        // The accent colour given here becomes the field's focused outline, and the same colour
        // with alpha 0x8c its normal outline.
        shared.applyTheme (theme, juce::Colour (0xff00e5ff));
        const auto& palette = OrvaneTheme::getAllThemes()[static_cast<size_t> (theme)];
        auto popup = open ({});
        const auto image = renderImage (popup->getWidth(), popup->getHeight(), [&] (juce::Graphics& g) { popup->paint (g); });
        // A pixel near the bottom-left corner of the dialog: c5 for light palettes, c1 for dark
        // ones.
        EXPECT_EQ (image.getPixelAt (2, 104), palette.isLight ? palette.c5 : palette.c1) << theme;
        EXPECT_EQ (popup->getNameField().findColour (juce::TextEditor::backgroundColourId), palette.c3);
        EXPECT_EQ (popup->getNameField().findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xff00e5ff));
        EXPECT_EQ (popup->getNameField().findColour (juce::TextEditor::outlineColourId), juce::Colour (0x8c00e5ff));
    }
}
} // namespace

// Where presets cannot be saved, the dialog says why from the start, and a save keeps it open
// with its title saying that nothing was saved. Once the folder can take presets, the same
// dialog saves.
TEST_F (SaveDialogTest, WithoutAUsableFolderItSaysWhyAndSavesNothing)
{
    // Lies in the fixture's folder but is never made, so the dialog meets a folder that does not
    // exist.
    const auto unmade = folder.getChildFile ("Unmade");
    const struct
    {
        const char* name;
        juce::File folder;
        juce::String linePrefix, lineEnd;
    } cases[] = {
        { "no real home", juce::File(), "NO HOME FOLDER TO SAVE PRESETS IN", "NO HOME FOLDER TO SAVE PRESETS IN" },
        { "a folder that could not be made", unmade, "CANNOT WRITE IN ~/Music", "/UserPresets/Unmade" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto popup = open ({}, c.folder);
        const auto checkLine = [&] {
            EXPECT_TRUE (popup->getFolderLine().startsWith (c.linePrefix)) << popup->getFolderLine();
            EXPECT_TRUE (popup->getFolderLine().endsWith (c.lineEnd)) << popup->getFolderLine();
        };
        EXPECT_EQ (popup->getTitle(), "SAVE USER PRESET");
        checkLine();

        press (popup->getSaveButton());
        // Save fails without a usable folder: the mode becomes notSaved and the title says so,
        // while the line keeps its reason.
        EXPECT_EQ (popup->getMode(), Orvane::Ui::SavePresetPopup::Mode::notSaved);
        EXPECT_EQ (popup->getTitle(), "PRESET NOT SAVED");
        checkLine();
        // The name can still be changed and the save tried again.
        EXPECT_FALSE (popup->getNameField().isReadOnly());
        EXPECT_EQ (popup->getSaveButton().getButtonText(), "SAVE PRESET");
        popup->getNameField().onReturnKey();
        // Another try while the folder is still unusable stays in notSaved and calls no save
        // action.
        EXPECT_EQ (popup->getMode(), Orvane::Ui::SavePresetPopup::Mode::notSaved);
        EXPECT_TRUE (saved.isEmpty());
    }

    auto popup = open ({}, unmade);
    press (popup->getSaveButton());
    // The same popup is reused after the folder is made. Its next save goes through with the
    // default name, and the line switches to "SAVED IN".
    ASSERT_TRUE (unmade.createDirectory());
    press (popup->getSaveButton());
    EXPECT_EQ (saved, juce::StringArray ("My Orva Preset"));
    EXPECT_TRUE (popup->getFolderLine().startsWith ("SAVED IN ~/Music")) << popup->getFolderLine();
}
