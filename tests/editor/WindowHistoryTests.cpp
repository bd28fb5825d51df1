/*
 * Drives the window's history controls and reads back what the processor committed. Knob edits
 * become undo points when their drag ends; the undo and redo buttons and keys, the preset menu,
 * INIT and the A/B slot buttons then move or copy state. After each step the tests check the
 * processor's undo index, history size, current program and slot state through ProcessorAccess,
 * alongside what the controls show. undoStep and syncProgramControls are called directly, so the
 * menu and INIT toggle can be checked against the program the step restored.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

// Undo and redo, the comparison slots and INIT, through the window's buttons and keys.

using namespace Orvane::Ui;
using namespace OrvaneEditorTest;

namespace
{
TEST_F (EditorTest, UndoRedoThroughButtonsAndKeys)
{
    const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);
    const juce::KeyPress redoKey ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
    // With only the starting entry in the history there is nothing to step back to, so the key is
    // not consumed.
    EXPECT_FALSE (e().keyPressed (undoKey));

    for (const auto value : { 0.2f, 0.4f, 0.6f })
    {
        setParameter (Orvane::Param::sharpness, value);
        ui().knob (1).onDragEnd();
    }
    // One starting entry plus one per ended drag: 1 + 3 = 4.
    ASSERT_EQ (ProcessorAccess::undoHistory (*processor).size(), 4u);
    EXPECT_TRUE (ui().button ("UNDO").isEnabled());
    EXPECT_FALSE (ui().button ("REDO").isEnabled());

    ui().button ("UNDO").triggerClick();
    // The click reaches the editor through the message loop, so the test waits for the index to
    // move from 3 to 2.
    OrvaneTest::runMessageLoopUntil ([this] { return ProcessorAccess::undoIndex (*processor) == 2; });
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), 2);
    // Index 0 is the start, 1 holds 0.2, 2 holds 0.4 and 3 holds 0.6.
    EXPECT_NEAR (plain (Orvane::Param::sharpness), 0.4f, 1e-4f);
    EXPECT_TRUE (ui().button ("REDO").isEnabled());
    EXPECT_FLOAT_EQ (ui().button ("REDO").getAlpha(), 1.0f);

    EXPECT_TRUE (e().keyPressed (redoKey));
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), 3);
    // Already at the newest entry, a second redo is refused and the key reports false.
    EXPECT_FALSE (e().keyPressed (redoKey));
    // Command-Alt with a capital Z is a second undo shortcut, back to index 2.
    EXPECT_TRUE (e().keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 0)));
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), 2);
    EXPECT_FALSE (e().keyPressed (juce::KeyPress ('z')));
    // Stepping back and forth only moves the index; no entry is added or dropped.
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 4u);
}

TEST_F (EditorTest, UndoMirrorsTheRestoredProgram)
{
    // Menu ids are the program index plus one, so id 4 selects program 3.
    ui().presetMenu().setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (processor->getCurrentProgram(), 3);
    setParameter (Orvane::Param::sharpness, 0.9f);
    ui().knob (1).onDragEnd();

    auto sawProgram3 = false;
    // Each pass first sets a wrong menu id and turns INIT on, so the checks show the step itself
    // rewrote both from the restored program.
    while (ProcessorAccess::undoIndex (*processor) > 0)
    {
        ui().presetMenu().setSelectedId (2, juce::dontSendNotification);
        ui().button ("INIT").setToggleState (true, juce::dontSendNotification);
        ASSERT_TRUE (e().undoStep());
        const auto program = processor->getCurrentProgram();
        // Program 6, the one INIT applies, shows as no selection (id 0); any other program shows
        // as its index plus one.
        EXPECT_EQ (ui().presetMenu().getSelectedId(), program == 6 ? 0 : program + 1);
        EXPECT_FALSE (ui().button ("INIT").getToggleState());
        sawProgram3 = sawProgram3 || program == 3;
    }
    EXPECT_TRUE (sawProgram3);
    EXPECT_EQ (ui().presetMenu().getSelectedId(), 0);

    // A user preset (program -1) leaves the menu as it is.
    ProcessorAccess::activePresetIdx (*processor) = -1;
    ui().presetMenu().setSelectedId (2, juce::dontSendNotification);
    e().syncProgramControls();
    EXPECT_EQ (ui().presetMenu().getSelectedId(), 2);
}

TEST_F (EditorTest, ComparisonSlotsSwitchAndCopy)
{
    ui().slotButton().setToggleState (true, juce::dontSendNotification);
    // Switching to slot B fills both slots but adds no undo entry, so the history keeps its single
    // starting entry.
    e().switchComparisonSlot();
    EXPECT_EQ (ProcessorAccess::abActiveSlot (*processor), 1);
    EXPECT_TRUE (ProcessorAccess::abSlotValid (*processor)[0] && ProcessorAccess::abSlotValid (*processor)[1]);
    EXPECT_EQ (ui().slotButton().getButtonText(), "SLOT B");
    EXPECT_EQ (ui().copySlotButton().getButtonText(), "B>A");
    EXPECT_TRUE (ui().slotButton().getToggleState());
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 1u);

    // An edit in slot B survives a round trip through slot A.
    setParameter (Orvane::Param::sharpness, 0.9f);
    e().switchComparisonSlot();
    EXPECT_NEAR (plain (Orvane::Param::sharpness), 0.5f, 1e-4f);
    EXPECT_EQ (ui().slotButton().getButtonText(), "SLOT A");
    EXPECT_EQ (ui().copySlotButton().getButtonText(), "A>B");
    e().switchComparisonSlot();
    EXPECT_NEAR (plain (Orvane::Param::sharpness), 0.9f, 1e-4f);

    // Copy, then switch: the other slot shows the same state; copying commits nothing.
    const auto entries = ProcessorAccess::undoHistory (*processor).size();
    e().copyComparisonSlot();
    // The copy leaves the history at the size it had.
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries);
    e().switchComparisonSlot();
    EXPECT_NEAR (plain (Orvane::Param::sharpness), 0.9f, 1e-4f);

    // Power bypass is never carried by a slot.
    setParameter (Orvane::Param::hostBypass, 1.0f);
    e().switchComparisonSlot();
    EXPECT_EQ (plain (Orvane::Param::hostBypass), 1.0f);
}

TEST_F (EditorTest, ModeTogglesAndInitCommitUndoPoints)
{
    // A click on HARD is an undo point: the history grows from 1 to 2.
    userClick (ui().button ("HARD"));
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 2u);
    EXPECT_EQ (plain (Orvane::Param::hardMode), 1.0f);
    userClick (ui().button ("HARD"));
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 3u);
    EXPECT_EQ (plain (Orvane::Param::hardMode), 0.0f);
    ASSERT_TRUE (e().undoStep());
    EXPECT_EQ (plain (Orvane::Param::hardMode), 1.0f);

    ui().presetMenu().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (processor->getCurrentProgram(), 1);
    // INIT loads program 6, clears the menu to id 0 and leaves its own toggle off.
    e().applyInitialPreset();
    EXPECT_EQ (processor->getCurrentProgram(), 6);
    EXPECT_EQ (ui().presetMenu().getSelectedId(), 0);
    EXPECT_FALSE (ui().button ("INIT").getToggleState());

    // INIT again changes nothing and so adds no entry.
    const auto entries = ProcessorAccess::undoHistory (*processor).size();
    e().applyInitialPreset();
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries);
}
} // namespace
