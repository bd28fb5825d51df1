/*
 * Checks that the editor's controls show the processor's state whether that state changed before
 * the editor was built, between frames, or through host automation. Tests change the processor,
 * then either rebuild with makeEditor() or run frame(). They compare the menus, buttons, glow
 * slider and look fields against the processor. The undo history size, read through
 * ProcessorAccess, shows which changes count as edits.
 */
#include "EditorTestSupport.h"

#include "support/RepaintRecorder.h"

#include <gtest/gtest.h>

// The controls showing the processor's state, whoever changed it.

using namespace Orvane::Ui;
using namespace OrvaneEditorTest;

namespace
{
TEST_F (EditorTest, ConstructionMirrorsTheProcessor)
{
    // Defaults: no preset (id 0, blank text), glow 100, tips on, slot A, undo and redo disabled
    // with undo dimmed to 0.4 alpha, and 16 themes with theme 0 at id 1.
    EXPECT_EQ (ui().presetMenu().getSelectedId(), 0);
    EXPECT_EQ (ui().presetMenu().getText(), "");
    EXPECT_FALSE (ui().button ("INIT").getToggleState());
    EXPECT_EQ (ui().glowSlider().getValue(), 100.0);
    EXPECT_TRUE (ui().button ("TIPS").getToggleState());
    EXPECT_EQ (ui().slotButton().getButtonText(), "SLOT A");
    EXPECT_FALSE (ui().button ("UNDO").isEnabled());
    EXPECT_FLOAT_EQ (ui().button ("UNDO").getAlpha(), 0.4f);
    EXPECT_FALSE (ui().button ("REDO").isEnabled());
    EXPECT_EQ (ui().themeMenu().getNumItems(), 16);
    EXPECT_EQ (ui().themeMenu().getSelectedId(), 1);
    EXPECT_FALSE (ui().bubble().isVisible());
    EXPECT_TRUE (e().isTimerRunning());

    // State set before makeEditor must appear on the new editor. Program 3 shows as menu id 4,
    // intensity 0.125 (12.5) shows as 13, and theme 4 shows as id 5.
    processor->setCurrentProgram (3);
    processor->getLook().setGlowIntensity (0.125f);
    processor->getLook().setThemeIndex (4);
    auto settings = processor->getSettings();
    settings.hoverGuidancePopouts = false;
    processor->setSettings (settings);
    makeEditor();
    EXPECT_EQ (ui().presetMenu().getSelectedId(), 4);
    EXPECT_EQ (ui().glowSlider().getValue(), 13.0);
    EXPECT_EQ (ui().themeMenu().getSelectedId(), 5);
    EXPECT_EQ (look().themeIndex, 4);
    EXPECT_FALSE (ui().button ("TIPS").getToggleState());
}

TEST_F (EditorTest, FrameMirrorsProgramThemeColoursAndGlow)
{
    processor->setCurrentProgram (3);
    frame();
    EXPECT_EQ (ui().presetMenu().getSelectedId(), 4);

    // Setting the active preset index to -1 leaves the menu at id 4 after a frame. Only
    // applyInitPreset brings the menu back to id 0.
    ProcessorAccess::activePresetIdx (*processor) = -1;
    frame();
    EXPECT_EQ (ui().presetMenu().getSelectedId(), 4);

    processor->applyInitPreset();
    frame();
    EXPECT_EQ (ui().presetMenu().getSelectedId(), 0);

    processor->getLook().setThemeIndex (7);
    processor->getLook().setGlowArgb (0xff22ccff);
    processor->getLook().setLogoStyle (1);
    processor->getLook().setOrvaTextArgb (0xff123456);
    frame();
    EXPECT_EQ (look().themeIndex, 7);
    EXPECT_EQ (look().glowColour, juce::Colour (0xff22ccff));
    EXPECT_EQ (ui().themeMenu().getSelectedId(), 8);
    EXPECT_EQ (ui().logo().style, 1);
    EXPECT_EQ (ui().wordmark().textColour, juce::Colour (0xff123456));

    // A frame copies the intensity into the slider at ×100: 1.004 shows as 100 and 1.5 as 150.
    processor->getLook().setGlowIntensity (1.004f);
    frame();
    EXPECT_EQ (ui().glowSlider().getValue(), 100.0);
    processor->getLook().setGlowIntensity (1.5f);
    frame();
    EXPECT_EQ (ui().glowSlider().getValue(), 150.0);
    EXPECT_FLOAT_EQ (look().glowAmount, 1.5f);
}

TEST_F (EditorTest, HostKnobChangesRepaintButCommitNothing)
{
    // The RepaintRecorder is set as the host's cached image, so it collects the areas repainted in
    // the editor placed inside the host.
    juce::Component host;
    auto* recorder = new RepaintRecorder();
    host.setCachedComponentImage (recorder);
    host.setBounds (e().getLocalBounds());
    host.setVisible (true);
    host.addAndMakeVisible (e());
    frame();
    const auto entries = ProcessorAccess::undoHistory (*processor).size();
    auto& knob = ui().knob (1);
    // A host parameter change moves the knob at once and adds no undo entry.
    setParameter (Orvane::Param::sharpness, 0.9f);
    EXPECT_NEAR (knob.getValue(), 0.9, 1e-6);

    // The knob turns at once; the next frame repaints the value written under it.
    const juce::Rectangle<int> valueRow (knob.getX(), knob.getBottom() + 2, knob.getWidth(), 1);
    // This take discards earlier repaints, so the next take holds only what this frame repainted.
    recorder->take (e().getLocalBounds());
    frame();
    EXPECT_TRUE (recorder->take (e().getLocalBounds()).containsRectangle (valueRow));
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries);

    // The end of a drag commits once.
    ui().knob (1).onDragEnd();
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries + 1);
    EXPECT_TRUE (ui().button ("UNDO").isEnabled());
    // The editor is detached from the local host before the host goes out of scope.
    host.removeChildComponent (&e());
}

TEST_F (EditorTest, ModeChangesFromHostAndPresetsRecordNoEditOfTheirOwn)
{
    // Automation of the mode parameters reaches the buttons as clicks; none is an edit.
    for (const auto* id : { "hardMode", "deltaListen", "autoGain", "bypass" })
        setParameter (id, 1.0f);
    // The history size stays at 1 after all four parameters are set, and bypass is mirrored on its
    // button.
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 1u);
    EXPECT_TRUE (ui().bypass().getToggleState());
    for (const auto* id : { "hardMode", "deltaListen", "autoGain", "bypass" })
        setParameter (id, 0.0f);

    // A preset that switches modes is one entry, never a half-loaded one before it.
    for (int program = 0; program < 6; ++program)
    {
        // A preset picked from the menu may add at most one entry, whatever modes it switches.
        const auto before = ProcessorAccess::undoHistory (*processor).size();
        ui().presetMenu().setSelectedId (program + 1, juce::sendNotificationSync);
        EXPECT_LE (ProcessorAccess::undoHistory (*processor).size(), before + 1) << program;
    }
}
} // namespace
