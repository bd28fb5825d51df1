#include "EditorTestSupport.h"

#include "editor/GuardedCallback.h"
#include "editor/PresetMenu.h"
#include "editor/SavePresetPopup.h"
#include "editor/UserPresetFiles.h"
#include "theme/ThemePalettes.h"

namespace
{
using namespace OrvaneEditorTest;

struct MenuEntry
{
    juce::String text;
    int id;
    bool enabled, separator, heading;
};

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

struct PresetMenuTest : PresetTest
{
    juce::ComboBox box;

    void refresh (const juce::String& selectName = {}) { Orvane::refreshUserPresetCombo (box, *processor, selectName); }
};

TEST_F (PresetMenuTest, WithoutUserPresetsTheMenuEndsWithTheDisabledPlaceholder)
{
    refresh();
    const auto entries = entriesOf (box);
    ASSERT_EQ (entries.size(), 10u);

    EXPECT_TRUE (entries[0].heading);
    EXPECT_EQ (entries[0].text, "FACTORY PRESETS");
    const char* factory[] = { "MASTER ORVA", "VOCAL VELVET", "HARSH SYNTH", "CYMBAL SMOOTH", "MUD CLEANER", "ACOUSTIC POLISH" };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (entries[static_cast<size_t> (i + 1)].text, factory[i]);
        EXPECT_EQ (entries[static_cast<size_t> (i + 1)].id, i + 1);
        EXPECT_TRUE (entries[static_cast<size_t> (i + 1)].enabled);
    }
    EXPECT_TRUE (entries[7].separator);
    EXPECT_TRUE (entries[8].heading);
    EXPECT_EQ (entries[8].text, "USER PRESETS");
    EXPECT_EQ (entries[9].text, "(NO SAVED USER PRESETS)");
    EXPECT_EQ (entries[9].id, Orvane::kNoUserPresetsItemId);
    EXPECT_FALSE (entries[9].enabled);
    EXPECT_EQ (box.getSelectedId(), 0);
}

TEST_F (PresetMenuTest, UserPresetsFollowInPathOrderUpperCased)
{
    for (const auto* name : { "zeta", "Alpha Wide", "mid (2)" })
        ASSERT_TRUE (Orvane::writeUserPresetFile (*processor, name));

    refresh();
    const auto entries = entriesOf (box);
    ASSERT_EQ (entries.size(), 12u);
    EXPECT_EQ (entries[9].text, "ALPHA WIDE");
    EXPECT_EQ (entries[9].id, 100);
    EXPECT_EQ (entries[10].text, "MID (2)");
    EXPECT_EQ (entries[10].id, 101);
    EXPECT_EQ (entries[11].text, "ZETA");
    EXPECT_EQ (entries[11].id, 102);
}

TEST_F (PresetMenuTest, ARebuildSelectsTheNamedPresetOrKeepsAFactorySelection)
{
    ASSERT_TRUE (Orvane::writeUserPresetFile (*processor, "Alpha"));
    ASSERT_TRUE (Orvane::writeUserPresetFile (*processor, "Beta"));

    refresh();
    box.setSelectedId (3, juce::dontSendNotification);
    refresh();
    EXPECT_EQ (box.getSelectedId(), 3);

    refresh ("beta");
    EXPECT_EQ (box.getSelectedId(), 101);
    EXPECT_EQ (box.getText(), "BETA");

    // A user selection is not kept when no name asks for it.
    refresh();
    EXPECT_EQ (box.getSelectedId(), 0);

    // A typed name that the file-name rule changed beyond letter case selects nothing.
    box.setSelectedId (2, juce::dontSendNotification);
    refresh ("Beta!");
    EXPECT_EQ (box.getSelectedId(), 2);

    // Without presets the factory selection survives too.
    ASSERT_TRUE (Orvane::removeUserPresetFile (*processor, "ALPHA"));
    ASSERT_TRUE (Orvane::removeUserPresetFile (*processor, "BETA"));
    refresh();
    EXPECT_EQ (box.getSelectedId(), 2);
}

TEST_F (PresetMenuTest, ChoosingAFactoryPresetLoadsItWithAnUndoPoint)
{
    refresh();
    box.setSelectedId (4, juce::dontSendNotification);
    const auto entries = processor->undoHistory.size();

    const auto program = Orvane::runPresetMenuChoice (box, *processor);
    ASSERT_TRUE (program.has_value());
    EXPECT_EQ (*program, 3);
    EXPECT_EQ (processor->getCurrentProgram(), 3);
    EXPECT_EQ (processor->undoHistory.size(), entries + 1);
}

TEST_F (PresetMenuTest, ChoosingAUserPresetLoadsItAndARefusedOneChangesNothing)
{
    setParameter ("depth", 0.4f);
    ASSERT_TRUE (Orvane::writeUserPresetFile (*processor, "Good"));
    writePreset ("Bad.orvapreset", "not a preset");
    setParameter ("depth", 1.2f);
    refresh();

    box.setSelectedId (101, juce::dontSendNotification); // GOOD (BAD sorts first)
    ASSERT_EQ (box.getText(), "GOOD");
    const auto program = Orvane::runPresetMenuChoice (box, *processor);
    ASSERT_TRUE (program.has_value());
    EXPECT_EQ (*program, -1);
    EXPECT_NEAR (plain ("depth"), 0.4f, 1.0e-4f);

    box.setSelectedId (100, juce::dontSendNotification);
    const auto entries = processor->undoHistory.size();
    EXPECT_FALSE (Orvane::runPresetMenuChoice (box, *processor).has_value());
    EXPECT_NEAR (plain ("depth"), 0.4f, 1.0e-4f);
    EXPECT_EQ (processor->undoHistory.size(), entries);
    EXPECT_EQ (box.getSelectedId(), 100);

    box.setSelectedId (0, juce::dontSendNotification);
    EXPECT_FALSE (Orvane::runPresetMenuChoice (box, *processor).has_value());
}

TEST_F (PresetMenuTest, TheSaveDialogStartsFromTheSelectedUserPreset)
{
    ASSERT_TRUE (Orvane::writeUserPresetFile (*processor, "Mine"));
    refresh();

    box.setSelectedId (1, juce::dontSendNotification);
    EXPECT_EQ (Orvane::getSelectedUserPresetName (box), "");
    box.setSelectedId (100, juce::dontSendNotification);
    EXPECT_EQ (Orvane::getSelectedUserPresetName (box), "MINE");

    // Deleting it from the dialog, as the editor wires it, removes the file and the item.
    Orvane::SavePresetPopup popup (Orvane::getSelectedUserPresetName (box), folder, {},
                                   [this] (const juce::String& name)
                                   {
                                       if (Orvane::removeUserPresetFile (*processor, name))
                                           refresh();
                                   });
    popup.getDeleteButton().triggerClick();
    OrvaneTest::runMessageLoopUntil ([this] { return ! presetFile ("Mine.orvapreset").exists(); });
    EXPECT_FALSE (presetFile ("Mine.orvapreset").exists());
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (entriesOf (box)[9].id, Orvane::kNoUserPresetsItemId);
}

//==============================================================================
struct SaveDialogTest : ::testing::Test
{
    ScopedLookState look;
    juce::StringArray saved, deleted;
    const juce::File folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("QuenmarkAudio/Orvane/UserPresets");

    std::unique_ptr<Orvane::SavePresetPopup> open (const juce::String& initialName)
    {
        return std::make_unique<Orvane::SavePresetPopup> (initialName, folder,
                                                          [this] (const juce::String& n) { saved.add (n); },
                                                          [this] (const juce::String& n) { deleted.add (n); });
    }
};

TEST_F (SaveDialogTest, WithoutASelectedUserPresetItOffersTheDefaultNameAndNoDelete)
{
    auto popup = open ({});
    EXPECT_EQ (popup->getWidth(), 264);
    EXPECT_EQ (popup->getHeight(), 108);

    auto& field = popup->getNameField();
    EXPECT_EQ (field.getText(), "My Orva Preset");
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, field.getText().length()));
    EXPECT_FALSE (popup->getDeleteButton().isEnabled());
    EXPECT_TRUE (popup->getSaveButton().getToggleState());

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
    popup->getNameField().onReturnKey();
    popup->getNameField().setText ("    ");
    popup->getSaveButton().triggerClick();
    OrvaneTest::runMessageLoopFor (20);

    EXPECT_EQ (saved, juce::StringArray ("Night Bus"));
    EXPECT_TRUE (deleted.isEmpty());

    popup->getDeleteButton().triggerClick();
    OrvaneTest::runMessageLoopUntil ([this] { return ! deleted.isEmpty(); });
    EXPECT_EQ (deleted, juce::StringArray ("MY PRESET"));
}

TEST_F (SaveDialogTest, ItsActionsDoNothingOnceTheWindowIsGone)
{
    int calls = 0;
    auto window = std::make_unique<juce::Component>();
    const auto action = Orvane::guardedByComponent<const juce::String&> (*window, [&calls] (const juce::String&) { ++calls; });

    action ("a");
    window.reset();
    action ("b");
    EXPECT_EQ (calls, 1);
}

TEST_F (SaveDialogTest, TheDialogIsThemedAndNamesTheRealFolder)
{
    EXPECT_EQ (Orvane::describePresetFolder (folder), "~/Music/QuenmarkAudio/Orvane/UserPresets");
    EXPECT_EQ (Orvane::describePresetFolder (juce::File ("/srv/presets")), "/srv/presets");

    auto& shared = OrvaneTheme::getSharedLookAndFeel();
    for (int theme = 0; theme < OrvaneTheme::numThemes; ++theme)
    {
        shared.applyTheme (theme, juce::Colour (0xff00e5ff));
        const auto& palette = OrvaneTheme::getAllThemes()[static_cast<size_t> (theme)];
        auto popup = open ({});
        const auto image = renderImage (popup->getWidth(), popup->getHeight(), [&] (juce::Graphics& g) { popup->paint (g); });
        EXPECT_EQ (image.getPixelAt (2, 104), palette.isLight ? palette.c5 : palette.c1) << theme;
        EXPECT_EQ (popup->getNameField().findColour (juce::TextEditor::backgroundColourId), palette.c3);
        EXPECT_EQ (popup->getNameField().findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xff00e5ff));
        EXPECT_EQ (popup->getNameField().findColour (juce::TextEditor::outlineColourId), juce::Colour (0x8c00e5ff));
    }
}
} // namespace
