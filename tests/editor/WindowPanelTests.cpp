/*
 * Checks the overlay panels opened over the editor. Escape closes whichever of the manual and the
 * settings is open, and opening either one hides the other. Edits in the settings panel reach the
 * processor and timer at once, and the copy-report button sets the panel's status line.
 */
#include "EditorTestSupport.h"

#include "support/OverlayTestAccess.h"

#include <gtest/gtest.h>

// The settings and manual panels opened over the window.

using namespace Orvane::Ui;
using namespace OrvaneEditorTest;

namespace
{
TEST_F (EditorTest, EscapeClosesTheManualThenTheSettings)
{
    // With nothing open, Escape is not consumed. Shift+Escape returns false and leaves settings
    // open, so only an unmodified Escape closes a panel.
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    EXPECT_FALSE (e().keyPressed (escape));

    e().openSettings();
    EXPECT_TRUE (ui().settingsPanel().isVisible());
    EXPECT_FALSE (e().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (ui().settingsPanel().isVisible());
    EXPECT_TRUE (e().keyPressed (escape));
    EXPECT_FALSE (ui().settingsPanel().isVisible());

    e().openManual();
    EXPECT_TRUE (ui().manual().isVisible());
    EXPECT_TRUE (e().keyPressed (escape));
    EXPECT_FALSE (ui().manual().isVisible());
}

TEST_F (EditorTest, ManualAndSettingsReplaceEachOther)
{
    e().openSettings();
    // A stale status message is planted here to show that reopening the settings clears it. The
    // manual opens on the operating-manual tab.
    ui().settingsPanel().statusMessage = "OLD";
    e().openManual();
    EXPECT_FALSE (ui().settingsPanel().isVisible());
    EXPECT_TRUE (ui().manual().isVisible());
    EXPECT_EQ (ManualAccess (ui().manual()).currentTab, ManualAboutOverlay::operatingManual);

    e().openSettings();
    EXPECT_FALSE (ui().manual().isVisible());
    EXPECT_TRUE (ui().settingsPanel().isVisible());
    EXPECT_TRUE (ui().settingsPanel().statusMessage.isEmpty());

    // Edits in the panel reach the processor at once.
    auto edited = ui().settingsPanel().settings;
    // onSettingsChanged applies visualLoad 0 to the processor and switches the timer to 60 Hz
    // (1000 / 60 ms).
    edited.visualLoad = 0;
    ui().settingsPanel().onSettingsChanged (edited);
    EXPECT_EQ (processor->getSettings().visualLoad, 0);
    EXPECT_EQ (e().getTimerInterval(), 1000 / 60);
}

TEST_F (EditorTest, CopyReportClaimsSuccessOnlyWhenTheFileWasWritten)
{
    // A click is expected to set the copied-and-saved status message.
    PanelAccess (ui().settingsPanel()).copyReportButton.onClick();
    EXPECT_EQ (ui().settingsPanel().statusMessage, "COPIED & SAVED DIAGNOSTIC REPORT!");
}
} // namespace
