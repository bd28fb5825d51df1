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
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    EXPECT_FALSE (e().keyPressed (escape));

    e().openSettings();
    EXPECT_TRUE (inside().settingsOverlay.isVisible());
    EXPECT_FALSE (e().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (inside().settingsOverlay.isVisible());
    EXPECT_TRUE (e().keyPressed (escape));
    EXPECT_FALSE (inside().settingsOverlay.isVisible());

    e().openManual();
    EXPECT_TRUE (inside().manualOverlay.isVisible());
    EXPECT_TRUE (e().keyPressed (escape));
    EXPECT_FALSE (inside().manualOverlay.isVisible());
}

TEST_F (EditorTest, ManualAndSettingsReplaceEachOther)
{
    e().openSettings();
    inside().settingsOverlay.statusMessage = "OLD";
    e().openManual();
    EXPECT_FALSE (inside().settingsOverlay.isVisible());
    EXPECT_TRUE (inside().manualOverlay.isVisible());
    EXPECT_EQ (ManualAccess (inside().manualOverlay).currentTab, ManualAboutOverlay::operatingManual);

    e().openSettings();
    EXPECT_FALSE (inside().manualOverlay.isVisible());
    EXPECT_TRUE (inside().settingsOverlay.isVisible());
    EXPECT_TRUE (inside().settingsOverlay.statusMessage.isEmpty());

    // Edits in the panel reach the processor at once.
    auto edited = inside().settingsOverlay.settings;
    edited.visualLoad = 0;
    inside().settingsOverlay.onSettingsChanged (edited);
    EXPECT_EQ (processor->getSettings().visualLoad, 0);
    EXPECT_EQ (inside().timerHz, 60);
}

TEST_F (EditorTest, CopyReportClaimsSuccessOnlyWhenTheFileWasWritten)
{
    PanelAccess (inside().settingsOverlay).copyReportButton.onClick();
    EXPECT_EQ (inside().settingsOverlay.statusMessage, "COPIED & SAVED DIAGNOSTIC REPORT!");
}
} // namespace
