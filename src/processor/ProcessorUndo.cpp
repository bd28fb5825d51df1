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
    // Controls that react to restored values must not record the restore as an edit.
    if (isRestoringUndo)
        return;

    undoHistory.commit (captureUndoSnapshot());
}

void OrvaneAudioProcessor::restoreUndoSnapshot (const UndoSnapshot& snapshot)
{
    const juce::ScopedValueSetter<bool> restoring (isRestoringUndo, true);

    // An empty slot holds no parameter tree; its parameters stay as they are.
    if (snapshot.state.isValid())
        replaceStateKeepingPowerBypass (snapshot.state.createCopy());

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

bool OrvaneAudioProcessor::undoStep() { return restoreHistoryEntry (undoHistory.stepBack()); }

bool OrvaneAudioProcessor::redoStep() { return restoreHistoryEntry (undoHistory.stepForward()); }

void OrvaneAudioProcessor::switchComparisonSlot()
{
    restoreUndoSnapshot (comparisonSlots.showOther (captureUndoSnapshot()));
    commitUndoPoint();
}

void OrvaneAudioProcessor::copyToBothComparisonSlots()
{
    comparisonSlots.storeInBoth (captureUndoSnapshot());
}

void OrvaneAudioProcessor::replaceStateKeepingPowerBypass (juce::ValueTree newState)
{
    auto powerBypass = newState.getChildWithProperty (kIdProperty, kPowerBypassId);
    if (! powerBypass.isValid())
    {
        powerBypass = juce::ValueTree (kParameterType);
        powerBypass.setProperty (kIdProperty, kPowerBypassId, nullptr);
        newState.appendChild (powerBypass, nullptr);
    }
    powerBypass.setProperty (kValueProperty, rawValue (Orvane::Param::hostBypass), nullptr);

    apvts.replaceState (newState);
    settleSwitchParameters();
}

void OrvaneAudioProcessor::resetUndoHistory()
{
    undoHistory.reset (captureUndoSnapshot());
}
} // namespace Orvane
