/*
 * Checks SettingsOverlay's geometry and texts without painting. It covers where the card sits for
 * a given panel size and text scale, where each control lands on the row grid, which title and
 * help text a point hovers, and what the status line says. Geometry is read straight after
 * setBounds. Status tests drive the shared DiagnosticsEngine counters and crash file, which
 * OverlayTest resets around each test.
 */
#include "OverlayTestSupport.h"

#include "overlays/SettingsOverlay.h"
#include "theme/DrawingHelpers.h"

using namespace Orvane::Ui;
using namespace OrvaneOverlayTest;

namespace
{
using SettingsLayoutTest = OverlayTest;

// Each call builds a new panel, so every case lays out from scratch with the current text scale.
juce::Rectangle<int> cardFor (int width, int height)
{
    SettingsOverlay panel;
    panel.setBounds (0, 0, width, height);
    return panel.getCardBounds();
}
} // namespace

TEST_F (SettingsLayoutTest, CardIsCentredAndLimitedByPanelAndTextScale)
{
    struct Case
    {
        int width, height;
        float textScale;
        juce::Rectangle<int> card;
    };

    // Larger panels centre a scaled card clamped by the text scale; 389 × 397 still gets 361 ×
    // 381, but one pixel less each way gives the fixed 360 × 380 card, centred even when it
    // overhangs: 300 × 200 yields (300 - 360) / 2 = -30 and (200 - 380) / 2 = -90.
    const Case cases[] = {
        { 1140, 660, 1.5f, { 255, 52, 630, 556 } },
        { 860, 500, 1.5f, { 115, 8, 630, 484 } }, // the window's minimum size
        { 1920, 1200, 1.5f, { 645, 322, 630, 556 } },
        { 1920, 1200, 4.0f, { 545, 272, 830, 656 } }, // the largest text scale opens the limits fully
        { 1920, 1200, 1.0f, { 665, 332, 590, 536 } },
        { 1920, 1200, 9.0f, { 545, 272, 830, 656 } },
        { 389, 397, 1.5f, { 14, 8, 361, 381 } },
        { 388, 396, 1.5f, { 14, 8, 360, 380 } },    // small panels get the fixed small card …
        { 300, 200, 1.5f, { -30, -90, 360, 380 } }, // … even when it overhangs the panel
    };

    for (const auto& c : cases)
    {
        // The scale is set on the shared look before cardFor builds its panel, and OverlayTest
        // restores it afterwards.
        look().uiTextScale = c.textScale;
        EXPECT_EQ (cardFor (c.width, c.height), c.card) << c.width << " x " << c.height << " at scale " << c.textScale;
    }
}

TEST_F (SettingsLayoutTest, ControlsSitOnTheRowGridRightOfTheLabels)
{
    SettingsOverlay panel;
    panel.setBounds (0, 0, 1140, 660);
    // Card (255, 52, 630, 556): right 885, bottom 608, rowH 32, colW 310, xL 573.
    EXPECT_EQ (PanelAccess (panel).closeButton.getBounds(), juce::Rectangle<int> (847, 62, 26, 26));

    // Each flag row holds on and off pills 143 wide with a 4 px gap, from xL 573 to the column's
    // right edge 863, 32 px apart from y 102.
    for (int i = 0; i < SettingsOverlay::numFlagRows; ++i)
    {
        const auto y = 102 + 32 * i;
        EXPECT_EQ (PanelAccess (panel).onToggles[(size_t) i].getBounds(), juce::Rectangle<int> (573, y, 143, 28));
        EXPECT_EQ (PanelAccess (panel).offToggles[(size_t) i].getBounds(), juce::Rectangle<int> (720, y, 143, 28));
    }

    // Three-way rows split the 290 px column into 94, 94 and 96 with 3 px gaps: x 573, 670 and
    // 767, ending at 863.
    const std::pair<const std::array<SettingsOverlay::MoltenGlassToggle, 3>*, int> choiceRows[] = {
        { &PanelAccess (panel).blendToggles, 7 },
        { &PanelAccess (panel).ballisticsToggles, 8 },
        { &PanelAccess (panel).visualLoadToggles, 9 },
        { &PanelAccess (panel).overdriveToggles, 12 },
        { &PanelAccess (panel).telemetryToggles, 13 },
    };
    for (const auto& [toggles, row] : choiceRows)
    {
        const auto y = 102 + 32 * row;
        EXPECT_EQ ((*toggles)[0].getBounds(), juce::Rectangle<int> (573, y, 94, 28)) << "row " << row;
        EXPECT_EQ ((*toggles)[1].getBounds(), juce::Rectangle<int> (670, y, 94, 28)) << "row " << row;
        EXPECT_EQ ((*toggles)[2].getBounds(), juce::Rectangle<int> (767, y, 96, 28)) << "row " << row;
    }

    // Rows 10 and 11 hold the combos, each spanning the full 290 px column.
    EXPECT_EQ (PanelAccess (panel).ceilingCombo.getBounds(), juce::Rectangle<int> (573, 102 + 320, 290, 28));
    EXPECT_EQ (PanelAccess (panel).typefaceCombo.getBounds(), juce::Rectangle<int> (573, 102 + 352, 290, 28));
    // Both buttons sit at y 570, right-aligned in the bottom band: the logs button ends at 865,
    // and the copy button ends 6 px to its left.
    EXPECT_EQ (PanelAccess (panel).openLogsButton.getBounds(), juce::Rectangle<int> (783, 570, 82, 24));
    EXPECT_EQ (PanelAccess (panel).copyReportButton.getBounds(), juce::Rectangle<int> (677, 570, 100, 24));
}

TEST_F (SettingsLayoutTest, MinimumWindowKeepsRowHeightAndColumn)
{
    SettingsOverlay panel;
    // At the minimum window the row height drops to 27 and controls to 23 tall, while the control
    // column keeps its offset from the card: 115 + 318 = 433.
    panel.setBounds (0, 0, 860, 500);
    // Card (115, 8, 630, 484): rowH 27, colW 310.
    EXPECT_EQ (PanelAccess (panel).onToggles[0].getBounds(), juce::Rectangle<int> (433, 58, 143, 23));
    EXPECT_EQ (PanelAccess (panel).telemetryToggles[2].getBounds(), juce::Rectangle<int> (627, 58 + 13 * 27, 96, 23));
}

TEST_F (SettingsLayoutTest, HoverTextsFollowButtonsThenRows)
{
    SettingsOverlay panel;
    panel.setBounds (0, 0, 1140, 660);
    const auto copy = PanelAccess (panel).copyReportButton.getBounds();
    const auto logs = PanelAccess (panel).openLogsButton.getBounds();

    struct Case
    {
        juce::Point<int> point;
        juce::String title;
    };

    // Buttons are checked before rows, and right edges lie outside. Row 0 reaches up to y 71, but
    // y 70, a full row height above 102, is title area.
    const Case cases[] = {
        { copy.getTopLeft(), "COPY DIAGNOSTIC REPORT" },
        { copy.getBottomRight() - juce::Point<int> (1, 1), "COPY DIAGNOSTIC REPORT" },
        { { copy.getRight(), copy.getY() }, "" }, // right edges are outside, and the gap has no row
        { logs.getCentre(), "OPEN DIAGNOSTIC LOGS FOLDER" },
        { { 300, 102 }, "OUTPUT PEAK TRACE" },
        { { 300, 97 }, "OUTPUT PEAK TRACE" }, // 5 px above the first row still counts as row 0
        { { 300, 71 }, "OUTPUT PEAK TRACE" },
        { { 300, 70 }, "" }, // a whole row height above: the title area
        { { 300, 102 + 32 * 4 }, "SUB-500 HZ ADAPTIVE FOCUS" },
        { { 300, 102 + 32 * 7 + 31 }, "AUDITION BLEND (SUBTLE / BALANCED / FULL)" },
        { { 600, 102 + 32 * 10 }, "ADAPTIVE CEILING (-3 DB TO -18 DB)" },
        { { 300, 102 + 32 * 13 + 5 }, "MIX METER & DELTA BEHAVIOR" },
        { { 300, 580 }, "" }, // the status line, off the buttons
        { { 254, 300 }, "" }, // left of the card
        { { 600, 620 }, "" }, // below the card
    };

    for (const auto& c : cases)
    {
        // An empty title must come with an empty body, and a title must come with a body.
        const auto [title, body] = panel.getHoverInfoAt (c.point);
        EXPECT_EQ (title, c.title) << c.point.toString();
        EXPECT_EQ (body.isEmpty(), c.title.isEmpty()) << c.point.toString();
    }

    const auto logsBody = panel.getHoverInfoAt (logs.getCentre()).second;
    // The expected text keeps the folder path in its own case, so toShownCase must upper-case the
    // rest and leave the path untouched; the next check confirms the path really has lower-case
    // letters.
    const auto folder = Orvane::DiagnosticsEngine::getInstance().getDiagnosticsDirectory().getFullPathName();
    // Shown upper-cased like every help text, except the folder: upper-cased, a Linux path names
    // a folder that does not exist.
    EXPECT_EQ (OrvaneTheme::toShownCase (logsBody), "REVEALS " + folder + " IN FILE MANAGER WHERE CRASH TRACES AND REPORTS ARE STORED.");
    EXPECT_TRUE (folder.containsAnyOf ("abcdefghijklmnopqrstuvwxyz")) << folder;
    // The help names no folder or file manager of another system.
    EXPECT_FALSE (logsBody.containsIgnoreCase ("Library/Logs"));
    EXPECT_FALSE (logsBody.contains ("FINDER"));

    EXPECT_EQ (panel.getHoverInfoAt (copy.getCentre()).second,
               "GENERATES A FULL DSP HEALTH & CRASH TELEMETRY REPORT, SAVES IT TO DISK, AND COPIES IT TO YOUR CLIPBOARD.");
    EXPECT_EQ (panel.getHoverInfoAt ({ 300, 102 + 32 * 5 }).second,
               "WHEN SOLOING AN EQ NODE (S), OFF ISOLATES ONLY THE RINGING RESONANCE; ON INVERTS TO A NOTCH TO HEAR THE MIX WITHOUT IT.");
}

TEST_F (SettingsLayoutTest, RowHelpSaysWhatEachSettingDoesHere)
{
    SettingsOverlay panel;
    panel.setBounds (0, 0, 1140, 660);
    const auto rowPoint = [] (int row) { return juce::Point<int> (300, 102 + 32 * row); };

    // Facilities of other systems that no setting of this window has.
    const char* foreign[] = { "PRO-MOTION", "PROMOTION", "FINDER", "MACOS", "APPLE", "METAL", "~/LIBRARY" };
    // Every row's help, upper-cased, is checked against each foreign word.
    for (int row = 0; row < SettingsOverlay::numRows; ++row)
    {
        const auto body = panel.getHoverInfoAt (rowPoint (row)).second.toUpperCase();
        for (const auto* word : foreign)
            EXPECT_FALSE (body.contains (word)) << "row " << row << ": " << body;
    }

    // The load row names its three choices and what they change: the frame rate and the glows.
    const auto load = panel.getHoverInfoAt (rowPoint (9));
    EXPECT_EQ (load.first, "VISUAL ENGINE LOAD (ECO / ULTRA / ADAPTIVE)");
    for (const auto* word : { "ECO", "ADAPTIVE", "ULTRA", "60 FRAMES", "GLOW" })
        EXPECT_TRUE (load.second.contains (word)) << word;
}

TEST_F (SettingsLayoutTest, InALowCardTheLowestRowsReachIntoTheStatusArea)
{
    SettingsOverlay panel;
    // In a 380-tall panel the row height is held at 22, so row 13 spans 336 to 358 and overlaps
    // the status line from 342. The row wins at y 345, y 359 hits nothing, and the copy button
    // still wins over its own area.
    panel.setBounds (0, 0, 1140, 380);
    // Card (255, 0, 630, 380): rowH is held at 22, so row 13 spans 336…358 while the status
    // line starts at 342.
    const auto [title, body] = panel.getHoverInfoAt ({ 300, 345 });
    EXPECT_EQ (title, "MIX METER & DELTA BEHAVIOR");
    EXPECT_EQ (panel.getHoverInfoAt ({ 300, 359 }).first, "");
    EXPECT_EQ (panel.getHoverInfoAt (PanelAccess (panel).copyReportButton.getBounds().getCentre()).first, "COPY DIAGNOSTIC REPORT");
}

TEST_F (SettingsLayoutTest, StatusLineShowsMessageThenDiagnosticsThenHealth)
{
    SettingsOverlay panel;
    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();

    // The healthy line shows the refresh rate and the peak DSP time in microseconds, in slate
    // grey.
    panel.uiRefreshHz = 120;
    diagnostics.peakDspMicros = 850;
    auto status = panel.getStatusLine();
    EXPECT_EQ (status.text, "HEALTH: OK  |  120 HZ  |  PEAK DSP: 850 US");
    EXPECT_EQ (status.colour, juce::Colour (0xff94a3b8));

    // Any event count switches the line to a ruby diagnostics count.
    diagnostics.nanInfFixes = 2;
    status = panel.getStatusLine();
    EXPECT_EQ (status.text, "DIAGNOSTICS: 2 EVENTS");
    EXPECT_EQ (status.colour, OrvaneTheme::accentRuby);

    diagnostics.nanInfFixes = 0;
    diagnostics.runtimeErrors = 3;
    // Writing the crash file adds the CRASH LOG FOUND prefix ahead of the count.
    crashFile().replaceWithText ("=== Orvane Crash Diagnostic Report ===\n");
    status = panel.getStatusLine();
    EXPECT_EQ (status.text, "DIAGNOSTICS: CRASH LOG FOUND | 3 EVENTS");

    // A crash trace alone is enough to leave the healthy line.
    diagnostics.runtimeErrors = 0;
    EXPECT_EQ (panel.getStatusLine().text, "DIAGNOSTICS: CRASH LOG FOUND | 0 EVENTS");

    // The sum does not wrap where an int would.
    diagnostics.nanInfFixes = 3'000'000'000LL;
    diagnostics.runtimeErrors = 1;
    EXPECT_EQ (panel.getStatusLine().text, "DIAGNOSTICS: CRASH LOG FOUND | 3000000001 EVENTS");

    // After a successful copy, the success message outranks both the crash trace and the counters.
    panel.onCopyDiagnostics = [] { return true; }; // a report that was saved
    PanelAccess (panel).copyReportButton.onClick();
    status = panel.getStatusLine();
    EXPECT_EQ (status.text, "COPIED & SAVED DIAGNOSTIC REPORT!");
    EXPECT_EQ (status.colour, OrvaneTheme::accentEmerald);

    // A statusMessage that is set is shown upper-cased.
    panel.statusMessage = "lower case note";
    EXPECT_EQ (panel.getStatusLine().text, "LOWER CASE NOTE");
}
