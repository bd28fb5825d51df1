#include "EditorTestSupport.h"

#include <gtest/gtest.h>

// The controls showing the processor's state, whoever changed it.

using namespace Orvane::Ui;
using namespace OrvaneEditorTest;

namespace
{
TEST_F (EditorTest, ConstructionMirrorsTheProcessor)
{
    EXPECT_EQ (inside().presetBox.getSelectedId(), 0);
    EXPECT_EQ (inside().presetBox.getText(), "");
    EXPECT_FALSE (inside().initButton.getToggleState());
    EXPECT_EQ (inside().glowSlider.getValue(), 100.0);
    EXPECT_TRUE (inside().tipsButton.getToggleState());
    EXPECT_EQ (inside().abButton.getButtonText(), "SLOT A");
    EXPECT_FALSE (inside().undoButton.isEnabled());
    EXPECT_FLOAT_EQ (inside().undoButton.getAlpha(), 0.4f);
    EXPECT_FALSE (inside().redoButton.isEnabled());
    EXPECT_EQ (inside().themeBox.getNumItems(), 16);
    EXPECT_EQ (inside().themeBox.getSelectedId(), 1);
    EXPECT_FALSE (inside().popover.isVisible());
    EXPECT_TRUE (e().isTimerRunning());

    processor->setCurrentProgram (3);
    processor->getLook().setGlowIntensity (0.125f);
    processor->getLook().setThemeIndex (4);
    auto settings = processor->getSettings();
    settings.hoverGuidancePopouts = false;
    processor->setSettings (settings);
    makeEditor();
    EXPECT_EQ (inside().presetBox.getSelectedId(), 4);
    EXPECT_EQ (inside().glowSlider.getValue(), 13.0);
    EXPECT_EQ (inside().themeBox.getSelectedId(), 5);
    EXPECT_EQ (look().themeIndex, 4);
    EXPECT_FALSE (inside().tipsButton.getToggleState());
}

TEST_F (EditorTest, FrameMirrorsProgramThemeColoursAndGlow)
{
    processor->setCurrentProgram (3);
    frame();
    EXPECT_EQ (inside().presetBox.getSelectedId(), 4);
    EXPECT_EQ (inside().lastProgram, 3);

    ProcessorAccess::activePresetIdx (*processor) = -1;
    frame();
    EXPECT_EQ (inside().presetBox.getSelectedId(), 4);

    processor->applyInitPreset();
    frame();
    EXPECT_EQ (inside().presetBox.getSelectedId(), 0);

    processor->getLook().setThemeIndex (7);
    processor->getLook().setGlowArgb (0xff22ccff);
    processor->getLook().setLogoStyle (1);
    processor->getLook().setOrvaTextArgb (0xff123456);
    frame();
    EXPECT_EQ (look().themeIndex, 7);
    EXPECT_EQ (look().glowColour, juce::Colour (0xff22ccff));
    EXPECT_EQ (inside().themeBox.getSelectedId(), 8);
    EXPECT_EQ (inside().logoButton.style, 1);
    EXPECT_EQ (inside().wordmark.textColour, juce::Colour (0xff123456));

    processor->getLook().setGlowIntensity (1.004f);
    frame();
    EXPECT_EQ (inside().glowSlider.getValue(), 100.0);
    processor->getLook().setGlowIntensity (1.5f);
    frame();
    EXPECT_EQ (inside().glowSlider.getValue(), 150.0);
    EXPECT_FLOAT_EQ (look().glowAmount, 1.5f);
}

TEST_F (EditorTest, HostKnobChangesRepaintButCommitNothing)
{
    frame();
    const auto entries = ProcessorAccess::undoHistory (*processor).size();
    setParameter (Orvane::Param::sharpness, 0.9f);
    frame();
    EXPECT_NEAR (inside().lastKnobValues[1], 0.9, 1e-6);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries);

    // The end of a drag commits once.
    inside().knobs[1].onDragEnd();
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries + 1);
    EXPECT_TRUE (inside().undoButton.isEnabled());
}

TEST_F (EditorTest, ModeChangesFromHostAndPresetsRecordNoEditOfTheirOwn)
{
    // Automation of the mode parameters reaches the buttons as clicks; none is an edit.
    for (const auto* id : { "hardMode", "deltaListen", "autoGain", "bypass" })
        setParameter (id, 1.0f);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 1u);
    EXPECT_TRUE (inside().bypassButton.getToggleState());
    for (const auto* id : { "hardMode", "deltaListen", "autoGain", "bypass" })
        setParameter (id, 0.0f);

    // A preset that switches modes is one entry, never a half-loaded one before it.
    for (int program = 0; program < 6; ++program)
    {
        const auto before = ProcessorAccess::undoHistory (*processor).size();
        inside().presetBox.setSelectedId (program + 1, juce::sendNotificationSync);
        EXPECT_LE (ProcessorAccess::undoHistory (*processor).size(), before + 1) << program;
    }
}
} // namespace
