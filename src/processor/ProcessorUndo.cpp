/*
 * Implements the undo history and the comparison slots over one snapshot type: a copy of the
 * parameter tree, the node set with solo cleared, and the preset index. Every restore goes through
 * restoreUndoSnapshot. It raises isRestoringUndo so that commits triggered during it are dropped,
 * then replaces the tree while keeping Power Bypass, then applies the nodes. Every member takes
 * the recursive state lock, so they can call one another while it is held.
 */
#include "processor/PluginProcessor.h"

namespace Orvane
{
namespace
{
const juce::Identifier kIdProperty { "id" };
const juce::Identifier kValueProperty { "value" };
const juce::Identifier kParameterType { "PARAM" };
} // namespace

OrvaneAudioProcessor::UndoSnapshot OrvaneAudioProcessor::captureUndoSnapshot()
{
    const auto lock = lockState();
    UndoSnapshot snapshot;
    snapshot.state = apvts.copyState();
    snapshot.nodes = eqNodes;
    for (auto& node : snapshot.nodes)
        node.solo = false;
    snapshot.activePresetIdx = activePresetIdx;
    return snapshot;
}

void OrvaneAudioProcessor::commitUndoPoint()
{
    const auto lock = lockState();
    // Controls that react to restored values must not record the restore as an edit.
    if (isRestoringUndo)
        return;

    // Only edits made outside a restore reach the history.
    undoHistory.commit (captureUndoSnapshot());
}

void OrvaneAudioProcessor::restoreUndoSnapshot (const UndoSnapshot& snapshot)
{
    const auto lock = lockState();
    const juce::ScopedValueSetter<bool> restoring (isRestoringUndo, true);

    // An empty slot holds no parameter tree; its parameters stay as they are.
    if (snapshot.state.isValid())
        replaceStateKeepingPowerBypass (snapshot.state.createCopy());

    // Set before the nodes are applied, so both the preset index and the nodes come from the same
    // snapshot.
    activePresetIdx = snapshot.activePresetIdx;
    applyLoadedNodes (snapshot.nodes);
}

bool OrvaneAudioProcessor::restoreHistoryEntry (const UndoSnapshot* entry)
{
    if (entry == nullptr)
        return false;

    restoreUndoSnapshot (*entry);
    return true;
}

bool OrvaneAudioProcessor::undoStep()
{
    const auto lock = lockState();
    return restoreHistoryEntry (undoHistory.stepBack());
}

bool OrvaneAudioProcessor::redoStep()
{
    const auto lock = lockState();
    return restoreHistoryEntry (undoHistory.stepForward());
}

OrvaneAudioProcessor::UndoPosition OrvaneAudioProcessor::getUndoPosition() const
{
    const auto lock = lockState();
    return { undoHistory.getIndex(), undoHistory.getNumEntries(), undoHistory.canUndo(), undoHistory.canRedo() };
}

int OrvaneAudioProcessor::getShownComparisonSlot() const
{
    const auto lock = lockState();
    return comparisonSlots.getShownSlot();
}

void OrvaneAudioProcessor::switchComparisonSlot()
{
    const auto lock = lockState();
    restoreUndoSnapshot (comparisonSlots.showOther (captureUndoSnapshot()));
    // Runs after restoreUndoSnapshot has returned, when isRestoringUndo is false again, so the
    // switch is recorded as one history entry.
    commitUndoPoint();
}

void OrvaneAudioProcessor::copyToBothComparisonSlots()
{
    const auto lock = lockState();
    comparisonSlots.storeInBoth (captureUndoSnapshot());
}

void OrvaneAudioProcessor::replaceStateKeepingPowerBypass (juce::ValueTree newState)
{
    const auto lock = lockState();
    // Looks for the PARAM child whose id is the Power Bypass id; a tree without one gets a new
    // child appended.
    auto powerBypass = newState.getChildWithProperty (kIdProperty, kPowerBypassId);
    if (! powerBypass.isValid())
    {
        powerBypass = juce::ValueTree (kParameterType);
        powerBypass.setProperty (kIdProperty, kPowerBypassId, nullptr);
        newState.appendChild (powerBypass, nullptr);
    }
    // The current raw value is written into the tree, so replaceState leaves Power Bypass where
    // the host has it.
    powerBypass.setProperty (kValueProperty, rawValue (Orvane::Param::hostBypass), nullptr);

    apvts.replaceState (newState);
    // After the replace, any switch left at an in-between value in the tree is snapped to off or
    // on.
    settleSwitchParameters();
}

void OrvaneAudioProcessor::resetUndoHistory()
{
    const auto lock = lockState();
    // The history restarts from a snapshot of the state as it is now.
    undoHistory.reset (captureUndoSnapshot());
}
} // namespace Orvane
