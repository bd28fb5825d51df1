/*
 * Tests the settings overlay. They cover its starting state and how syncVisualStates maps a
 * Settings record onto the lit flags of the ON/OFF pill pairs, the three-way choice groups and the
 * two combo boxes. They also check that each click or selection writes one field and reports the
 * whole record through onSettingsChanged. The fixture sizes the panel and collects every reported
 * record, so a test can count reports and compare them field by field with sameSettings, while
 * PanelAccess reaches the controls. Later tests cover the report and log buttons, combo colours
 * taken from the look's theme, and closing by the X button or a press outside the card.
 */
#include "OverlayTestSupport.h"

#include "overlays/SettingsOverlay.h"

#include <cmath>
#include <vector>

using namespace Orvane::Ui;
using namespace OrvaneOverlayTest;

namespace
{
// A panel at the window's first size, recording what it reports to its owner.
class SettingsPanelTest : public OverlayTest
{
protected:
    // Runs the base setup first, then sizes the panel and installs a callback that copies each
    // reported record into reported, so every test can count and inspect what the panel sent out.
    void SetUp() override
    {
        OverlayTest::SetUp();
        panel.setBounds (0, 0, 1140, 660);
        panel.onSettingsChanged = [this] (const Orvane::Settings& s) { reported.push_back (s); };
    }

    // Flattens a three-way group into a vector of lit flags, so EXPECT_EQ can compare a whole
    // group at once and print all three on failure.
    std::vector<bool> litStates (const std::array<SettingsOverlay::MoltenGlassToggle, 3>& toggles) const
    {
        return { toggles[0].lit, toggles[1].lit, toggles[2].lit };
    }

    // Builds a fresh accessor on each call; every one views the same panel, so clicks made through
    // one show up when read through another.
    PanelAccess inside() { return PanelAccess (panel); }

    SettingsOverlay panel;
    std::vector<Orvane::Settings> reported;
};

// Compares every field a control can write. The ceiling treats two NaNs as equal because NaN never
// equals itself, and a NaN ceiling is a value the ceiling test feeds to the panel.
bool sameSettings (const Orvane::Settings& a, const Orvane::Settings& b)
{
    return a.hoverGuidancePopouts == b.hoverGuidancePopouts && a.outputPeakTrace == b.outputPeakTrace
        && a.liveInputSpectrum == b.liveInputSpectrum && a.processedOutputSpectrum == b.processedOutputSpectrum
        && a.suppressionCurtain == b.suppressionCurtain && a.sub500AdaptiveFocus == b.sub500AdaptiveFocus
        && a.notchAuditionInvert == b.notchAuditionInvert && a.precisionScrollQ == b.precisionScrollQ
        && a.auditionBlend == b.auditionBlend && a.ballistics == b.ballistics && a.visualLoad == b.visualLoad
        && (a.adaptiveCeilingDb == b.adaptiveCeilingDb || (std::isnan (a.adaptiveCeilingDb) && std::isnan (b.adaptiveCeilingDb)))
        && a.fontIndex == b.fontIndex && a.depthOverdrive == b.depthOverdrive && a.mixTelemetry == b.mixTelemetry;
}
} // namespace

// Before any sync, every pill is unlit and neither combo has a selection (id 0), so nothing shows
// as chosen until a record is pushed in.
TEST_F (SettingsPanelTest, StartsHiddenOnTopWithNothingLitOrSelected)
{
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (panel.isAlwaysOnTop());
    EXPECT_EQ (panel.uiRefreshHz, 45);
    EXPECT_TRUE (panel.statusMessage.isEmpty());

    for (int i = 0; i < SettingsOverlay::numFlagRows; ++i)
    {
        EXPECT_FALSE (inside().onToggles[(size_t) i].lit);
        EXPECT_FALSE (inside().offToggles[(size_t) i].lit);
        EXPECT_EQ (inside().onToggles[(size_t) i].label, "ON");
        EXPECT_EQ (inside().offToggles[(size_t) i].label, "OFF");
    }
    EXPECT_EQ (inside().ceilingCombo.getSelectedId(), 0);
    EXPECT_EQ (inside().typefaceCombo.getSelectedId(), 0);
    EXPECT_EQ (inside().closeButton.getButtonText(), "X");
    EXPECT_EQ (inside().copyReportButton.label, "COPY REPORT");
    EXPECT_EQ (inside().openLogsButton.label, "OPEN LOGS");
}

// Item ids are one-based, so id i + 1 is item i; this keeps id 0 free to mean no selection, which
// later tests rely on.
TEST_F (SettingsPanelTest, ComboBoxesHoldTheCeilingChoicesAndTheWholeFontCatalogue)
{
    const char* ceilings[] = { "-3 DB (MASTERING POLISH)", "-6 DB (GENTLE CONTROL)", "-10 DB (BALANCED TAMING)",
                               "-14 DB (STUDIO PRECISION)", "-18 DB (MAXIMUM SURGICAL)" };
    ASSERT_EQ (inside().ceilingCombo.getNumItems(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (inside().ceilingCombo.getItemId (i), i + 1);
        EXPECT_EQ (inside().ceilingCombo.getItemText (i), ceilings[i]);
    }

    // The font catalogue has 100 entries numbered from 01, and the last one has id 100.
    ASSERT_EQ (inside().typefaceCombo.getNumItems(), 100);
    EXPECT_EQ (inside().typefaceCombo.getItemText (0), "01. AVENIR NEXT TECH");
    EXPECT_EQ (inside().typefaceCombo.getItemId (99), 100);
    EXPECT_EQ (inside().typefaceCombo.getItemText (99), "100. ORVANE SIGNATURE");
}

TEST_F (SettingsPanelTest, DefaultSettingsLightTheirControls)
{
    panel.settings = Orvane::Settings {};
    panel.syncVisualStates();

    for (int i = 0; i < SettingsOverlay::numFlagRows; ++i)
    {
        const bool on = i < 5; // rows 5 and 6 (notch invert, precision scroll) default to off
        EXPECT_EQ (inside().onToggles[(size_t) i].lit, on) << "row " << i;
        EXPECT_EQ (inside().offToggles[(size_t) i].lit, ! on) << "row " << i;
    }

    // Each group lights the pill whose index equals the record's value, so these rows show the
    // defaults: blend 1, ballistics 2, visual load 2, overdrive 0 and telemetry 0.
    EXPECT_EQ (litStates (inside().blendToggles), (std::vector<bool> { false, true, false }));
    EXPECT_EQ (litStates (inside().ballisticsToggles), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (litStates (inside().visualLoadToggles), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (litStates (inside().overdriveToggles), (std::vector<bool> { true, false, false }));
    EXPECT_EQ (litStates (inside().telemetryToggles), (std::vector<bool> { true, false, false }));
    EXPECT_EQ (inside().ceilingCombo.getText(), "-14 DB (STUDIO PRECISION)");
    EXPECT_EQ (inside().typefaceCombo.getText(), "01. AVENIR NEXT TECH");
    EXPECT_FALSE (inside().copyReportButton.lit);
    EXPECT_FALSE (inside().openLogsButton.lit);
    EXPECT_TRUE (reported.empty()) << "synchronising must not report an edit";
}

// Each case clicks one control after syncing a known start, then checks three things. Exactly one
// report must arrive, it must equal the start with only that control's field changed, and the
// panel's own record must match it.
TEST_F (SettingsPanelTest, EveryControlWritesItsOwnFieldAndReportsTheWholeRecord)
{
    struct Case
    {
        const char* name;
        // Returns a reference so the loop clicks the panel's own toggle and can then read its lit
        // flag, not a copy's.
        std::function<SettingsOverlay::MoltenGlassToggle&(SettingsOverlay&)> control;
        std::function<void (Orvane::Settings&)> expectedEdit;
    };

    // Every case picks a value other than the start's, so a control that writes nothing fails the
    // comparison just as one that writes the wrong field does.
    const Case cases[] = {
        { "row 0 OFF", [](auto& p) -> auto& { return PanelAccess (p).offToggles[0];
}
, [] (auto& s) { s.outputPeakTrace = false; }
}
,
    { "row 3 OFF", [](auto& p) -> auto& { return PanelAccess (p).offToggles[3];
}
, [] (auto& s) { s.suppressionCurtain = false; }
}
,
    { "row 4 ON", [](auto& p) -> auto& { return PanelAccess (p).onToggles[4];
}
, [] (auto& s) { s.sub500AdaptiveFocus = true; }
}
,
    { "row 5 ON", [](auto& p) -> auto& { return PanelAccess (p).onToggles[5];
}
, [] (auto& s) { s.notchAuditionInvert = true; }
}
,
    { "row 6 ON", [](auto& p) -> auto& { return PanelAccess (p).onToggles[6];
}
, [] (auto& s) { s.precisionScrollQ = true; }
}
,
    { "SUBTLE", [](auto& p) -> auto& { return PanelAccess (p).blendToggles[0];
}
, [] (auto& s) { s.auditionBlend = 0; }
}
,
    { "FULL", [](auto& p) -> auto& { return PanelAccess (p).blendToggles[2];
}
, [] (auto& s) { s.auditionBlend = 2; }
}
,
    { "MUSICAL", [](auto& p) -> auto& { return PanelAccess (p).ballisticsToggles[1];
}
, [] (auto& s) { s.ballistics = 1; }
}
,
    { "ECO", [](auto& p) -> auto& { return PanelAccess (p).visualLoadToggles[0];
}
, [] (auto& s) { s.visualLoad = 0; }
}
,
    { "ULTRA", [](auto& p) -> auto& { return PanelAccess (p).visualLoadToggles[1];
}
, [] (auto& s) { s.visualLoad = 1; }
}
,
    { "CEILING CAP", [](auto& p) -> auto& { return PanelAccess (p).overdriveToggles[1];
}
, [] (auto& s) { s.depthOverdrive = 1; }
}
,
    { "EARLY 2X", [](auto& p) -> auto& { return PanelAccess (p).overdriveToggles[2];
}
, [] (auto& s) { s.depthOverdrive = 2; }
}
,
    { "AUDIO ONLY", [](auto& p) -> auto& { return PanelAccess (p).telemetryToggles[2];
}
, [] (auto& s) { s.mixTelemetry = 2; }
}
,
}
;

for (const auto& c : cases)
{
    SCOPED_TRACE (c.name);
    // A start that differs from the defaults everywhere, hover guidance included, so a
    // control that writes the wrong field or drops one shows up.
    Orvane::Settings start;
    start.hoverGuidancePopouts = false;
    start.sub500AdaptiveFocus = false;
    start.auditionBlend = 1;
    start.ballistics = 2;
    start.visualLoad = 2;
    start.adaptiveCeilingDb = -6.0f;
    start.fontIndex = 42;
    panel.settings = start;
    panel.syncVisualStates();
    // Cleared after the sync so that only the click below is counted, not reports left from the
    // previous case.
    reported.clear();

    auto& toggle = c.control (panel);
    // onClick is called directly, which runs the panel's handler without going through the
    // button's mouse handling; the next test covers that path.
    toggle.onClick();

    auto expected = start;
    c.expectedEdit (expected);
    ASSERT_EQ (reported.size(), 1u);
    EXPECT_TRUE (sameSettings (reported.front(), expected));
    EXPECT_TRUE (sameSettings (panel.settings, expected));
    EXPECT_TRUE (toggle.lit) << "the clicked choice shows as the current one";
    // A pill shows its choice only through lit; the button's own toggle state stays false after
    // the click.
    EXPECT_FALSE (toggle.getToggleState());
}
}

// A click on the pill that is already lit is not filtered out. Each click reports again, here
// twice with the record still equal to the defaults.
TEST_F (SettingsPanelTest, ClickingTheLitChoiceReportsTheSameRecordAgain)
{
    panel.settings = Orvane::Settings {};
    panel.syncVisualStates();

    inside().ballisticsToggles[2].onClick();
    inside().ballisticsToggles[2].onClick();

    ASSERT_EQ (reported.size(), 2u);
    EXPECT_TRUE (sameSettings (reported[0], Orvane::Settings {}));
    EXPECT_TRUE (sameSettings (reported[1], Orvane::Settings {}));
}

TEST_F (SettingsPanelTest, AClickThroughTheButtonNeverTogglesThePill)
{
    panel.settings = Orvane::Settings {};
    panel.syncVisualStates();

    // Press and release through the button's own mouse handling.
    auto& button = static_cast<juce::Component&> (inside().offToggles[1]);
    const auto event = pressAt (button, { 5, 5 });
    button.mouseDown (event);
    button.mouseUp (event);

    ASSERT_EQ (reported.size(), 1u);
    // Row 1 OFF clears liveInputSpectrum, and the pair swaps which side is lit, without either
    // button latching a toggle state.
    EXPECT_FALSE (reported.front().liveInputSpectrum);
    EXPECT_FALSE (inside().offToggles[1].getToggleState());
    EXPECT_TRUE (inside().offToggles[1].lit);
    EXPECT_FALSE (inside().onToggles[1].lit);
}

// Group values outside 0..2 light no pill in that group. Syncing only reads the record, so the
// out-of-range values stay stored as they were.
TEST_F (SettingsPanelTest, OutOfRangeChoicesLightNothingAndAreNotRewritten)
{
    panel.settings.auditionBlend = 7;
    panel.settings.ballistics = -1;
    panel.settings.visualLoad = 3;
    panel.settings.depthOverdrive = 5;
    panel.settings.mixTelemetry = -4;
    panel.settings.fontIndex = 150;
    panel.syncVisualStates();

    for (const auto* toggles : { &inside().blendToggles, &inside().ballisticsToggles, &inside().visualLoadToggles,
                                 &inside().overdriveToggles, &inside().telemetryToggles })
        EXPECT_EQ (litStates (*toggles), (std::vector<bool> { false, false, false }));

    // A font index of 150 lies beyond the catalogue and is shown as the last item, id 100.
    EXPECT_EQ (inside().typefaceCombo.getSelectedId(), 100);
    EXPECT_EQ (panel.settings.fontIndex, 150) << "the display clamps, the record keeps its value";
    EXPECT_EQ (panel.settings.auditionBlend, 7);
}

TEST_F (SettingsPanelTest, CeilingItemFollowsThresholdsAndChoosingAnItemStoresItsValue)
{
    struct Case
    {
        float ceilingDb;
        int item;
    };
    // Each value falls in one item's band. -4.4 still shows item 1 while -4.5 shows item 2, and
    // anything above -3 dB shows item 1. Values below -18 dB show item 5, and a NaN ceiling also
    // shows item 5.
    const Case cases[] = { { -3.0f, 1 }, { -4.4f, 1 }, { -4.5f, 2 }, { -6.0f, 2 }, { -8.0f, 3 }, { -10.0f, 3 }, { -12.0f, 4 }, { -14.0f, 4 }, { -16.0f, 5 }, { -18.0f, 5 }, { -40.0f, 5 }, { 6.0f, 1 }, { std::nanf (""), 5 } };

    for (const auto& c : cases)
    {
        panel.settings.adaptiveCeilingDb = c.ceilingDb;
        panel.syncVisualStates();
        EXPECT_EQ (inside().ceilingCombo.getSelectedId(), c.item) << c.ceilingDb << " dB";
    }
    // Moving the combo's selection during sync never reported an edit across all these cases.
    EXPECT_TRUE (reported.empty());

    // -12 dB shows item 4; picking item 4 then stores that item's -14 dB.
    panel.settings.adaptiveCeilingDb = -12.0f;
    panel.syncVisualStates();
    inside().ceilingCombo.onChange();
    ASSERT_EQ (reported.size(), 1u);
    // The stored value is item 4's own value, not the -12 dB the record held before the call.
    EXPECT_FLOAT_EQ (reported.back().adaptiveCeilingDb, -14.0f);

    // A real selection change reaches the settings through the combo's own notification.
    inside().ceilingCombo.setSelectedId (3, juce::sendNotificationSync);
    ASSERT_EQ (reported.size(), 2u);
    EXPECT_FLOAT_EQ (reported.back().adaptiveCeilingDb, -10.0f);

    // With no selection at all the first value applies.
    inside().ceilingCombo.setSelectedId (0, juce::dontSendNotification);
    inside().ceilingCombo.onChange();
    EXPECT_FLOAT_EQ (reported.back().adaptiveCeilingDb, -3.0f);
}

TEST_F (SettingsPanelTest, ChoosingATypefaceStoresItsCatalogueIndex)
{
    panel.settings.fontIndex = 150;
    panel.syncVisualStates();

    // The font index is the combo id minus one, so id 7 stores 6 and replaces the out-of-range
    // 150; with no selection (id 0) the index becomes 0, not -1.
    inside().typefaceCombo.setSelectedId (7, juce::sendNotificationSync);
    ASSERT_EQ (reported.size(), 1u);
    EXPECT_EQ (reported.back().fontIndex, 6);

    inside().typefaceCombo.setSelectedId (0, juce::dontSendNotification);
    inside().typefaceCombo.onChange();
    EXPECT_EQ (reported.back().fontIndex, 0);
}

// The colours are read from the look at each sync, so a theme change shows in the combos only
// after syncVisualStates has run again.
TEST_F (SettingsPanelTest, ComboColoursFollowTheGlowAtEverySync)
{
    look().applyTheme (1, juce::Colour (0xff00e5ff));
    panel.syncVisualStates();

    for (auto* combo : { &inside().ceilingCombo, &inside().typefaceCombo })
    {
        EXPECT_EQ (combo->findColour (juce::ComboBox::backgroundColourId), juce::Colour (0x28ffffff));
        EXPECT_EQ (combo->findColour (juce::ComboBox::textColourId), juce::Colours::white);
        // The outline takes the glow's colour with a fixed, lower alpha, while background and text
        // are checked against fixed colours; the second theme shows the outline following a new
        // glow.
        EXPECT_EQ (combo->findColour (juce::ComboBox::outlineColourId), juce::Colour (0x8c00e5ff));
    }

    look().applyTheme (1, juce::Colour (0xffff2e63));
    panel.syncVisualStates();
    EXPECT_EQ (inside().ceilingCombo.findColour (juce::ComboBox::outlineColourId), juce::Colour (0x8cff2e63));
}

// A status message appears only when onCopyDiagnostics is set and returns true. The button never
// sends a settings report and is not left lit afterwards.
TEST_F (SettingsPanelTest, CopyReportCallsTheExportAndShowsItsMessageWithoutReportingSettings)
{
    // No export, or one whose file could not be written, claims nothing.
    inside().copyReportButton.onClick();
    EXPECT_TRUE (panel.statusMessage.isEmpty());
    // A callback that returns false is treated like a failed write: no message is set.
    panel.onCopyDiagnostics = [] { return false; };
    inside().copyReportButton.onClick();
    EXPECT_TRUE (panel.statusMessage.isEmpty());

    int exports = 0;
    // Cleared so the check below can only pass on this export's own message.
    panel.statusMessage.clear();
    panel.onCopyDiagnostics = [&exports] { ++exports; return true; };
    inside().copyReportButton.onClick();
    EXPECT_EQ (exports, 1);
    EXPECT_EQ (panel.statusMessage, "COPIED & SAVED DIAGNOSTIC REPORT!");
    EXPECT_TRUE (reported.empty());
    EXPECT_FALSE (inside().copyReportButton.lit);
}

TEST_F (SettingsPanelTest, OpenLogsRevealsTheDiagnosticsFolder)
{
    std::vector<juce::File> revealed;
    // Records each folder handed over instead of opening it, so the test can check which folder
    // was chosen and how many times.
    panel.revealFolder = [&revealed] (const juce::File& folder) { revealed.push_back (folder); };

    inside().openLogsButton.onClick();

    ASSERT_EQ (revealed.size(), 1u);
    EXPECT_EQ (revealed.front(), Orvane::DiagnosticsEngine::getInstance().getDiagnosticsDirectory());
    // The folder exists as a directory by the time it is handed over.
    EXPECT_TRUE (revealed.front().isDirectory());
    EXPECT_TRUE (revealed.front().getFullPathName().endsWith ("QuenmarkAudio/Orvane/Diagnostics"));
    EXPECT_TRUE (reported.empty());

    // Without a way to show it the action does nothing at all.
    panel.revealFolder = nullptr;
    inside().openLogsButton.onClick();
}

// The X button hides the panel. A mouse press on the panel hides it only when the press lands
// outside the card's bounds.
TEST_F (SettingsPanelTest, ClosesByItsButtonOrAPressOutsideTheCard)
{
    panel.setVisible (true);
    inside().closeButton.onClick();
    EXPECT_FALSE (panel.isVisible());

    const auto card = panel.getCardBounds();
    struct Case
    {
        juce::Point<int> point;
        bool staysOpen;
    };
    // getBottom is one past the card's last row, so a press there counts as outside, while the
    // top-left corner counts as inside. A press on an empty part of the card keeps the panel open.
    const Case cases[] = {
        { { card.getX() - 1, card.getCentreY() }, false },
        { { card.getCentreX(), card.getBottom() }, false },
        { { 5, 5 }, false },
        { card.getTopLeft(), true },
        { { card.getX() + 30, card.getBottom() - 10 }, true }, // empty part of the card
    };
    for (const auto& c : cases)
    {
        // Shown again before each case, since a press outside in the previous case hid the panel.
        panel.setVisible (true);
        panel.mouseDown (pressAt (panel, c.point));
        EXPECT_EQ (panel.isVisible(), c.staysOpen) << c.point.toString();
    }
}
