#include "processor/PluginProcessor.h"

namespace
{
// Within these, a commit counts as the same state: knob and node noise below what anyone
// can hear or see must not fill the history.
constexpr float kParameterTolerance = 0.0001f;
constexpr float kNodeFreqToleranceHz = 0.05f;
constexpr float kNodeGainToleranceDb = 0.01f;
constexpr float kNodeQTolerance = 0.005f;

const juce::Identifier kIdProperty { "id" };
const juce::Identifier kValueProperty { "value" };
const juce::Identifier kParameterType { "PARAM" };

bool sameNodeForUndo (const Orvane::EqTargetNode& stored, const Orvane::EqTargetNode& candidate)
{
    if (stored.active != candidate.active || stored.bypassed != candidate.bypassed || stored.type != candidate.type)
        return false;

    // An inactive node is not heard, so only its kind matters.
    if (! stored.active)
        return true;

    return std::abs (stored.freq - candidate.freq) <= kNodeFreqToleranceHz
        && std::abs (stored.gain - candidate.gain) <= kNodeGainToleranceDb
        && std::abs (stored.q - candidate.q) <= kNodeQTolerance;
}

float storedParameterValue (const juce::ValueTree& parameter)
{
    return static_cast<float> (parameter.getProperty (kValueProperty, 0.0f));
}

int countParameters (const juce::ValueTree& state)
{
    int count = 0;
    for (const auto& child : state)
        if (child.hasProperty (kIdProperty))
            ++count;
    return count;
}

// Parameters are paired by id: a tree from another source may hold them in another order,
// and a loaded state carries further children after them.
bool sameParametersForUndo (const juce::ValueTree& stored, const juce::ValueTree& candidate)
{
    if (countParameters (stored) != countParameters (candidate))
        return false;

    for (const auto& parameter : stored)
    {
        const auto id = parameter.getProperty (kIdProperty).toString();
        if (id.isEmpty() || id == OrvaneAudioProcessor::kPowerBypassId)
            continue;

        const auto other = candidate.getChildWithProperty (kIdProperty, id);
        if (std::abs (storedParameterValue (parameter) - storedParameterValue (other)) > kParameterTolerance)
            return false;
    }
    return true;
}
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

bool OrvaneAudioProcessor::matchesUndoEntry (const UndoSnapshot& entry, const UndoSnapshot& candidate) const
{
    for (size_t i = 0; i < entry.nodes.size(); ++i)
        if (! sameNodeForUndo (entry.nodes[i], candidate.nodes[i]))
            return false;

    // The program index alone is not an edit: loading a program that changes nothing adds nothing.
    return sameParametersForUndo (entry.state, candidate.state);
}

void OrvaneAudioProcessor::commitUndoPoint()
{
    // Controls that react to restored values must not record the restore as an edit.
    if (isRestoringUndo)
        return;

    auto snapshot = captureUndoSnapshot();
    const auto size = static_cast<int> (undoHistory.size());

    if (size > 0 && undoIndex >= 0 && undoIndex < size)
    {
        if (matchesUndoEntry (undoHistory[static_cast<size_t> (undoIndex)], snapshot))
            return;

        undoHistory.erase (undoHistory.begin() + undoIndex + 1, undoHistory.end());
    }

    undoHistory.push_back (std::move (snapshot));

    // Wheel steps and automation-driven commits would otherwise grow it for the whole session.
    if (undoHistory.size() > kMaxUndoEntries)
        undoHistory.erase (undoHistory.begin(), undoHistory.end() - static_cast<std::ptrdiff_t> (kMaxUndoEntries));

    undoIndex = static_cast<int> (undoHistory.size()) - 1;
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

bool OrvaneAudioProcessor::undoStep()
{
    if (undoIndex < 1 || undoHistory.empty())
        return false;

    undoIndex -= 1;
    restoreUndoSnapshot (undoHistory[static_cast<size_t> (undoIndex)]);
    return true;
}

bool OrvaneAudioProcessor::redoStep()
{
    if (undoIndex < 0 || static_cast<size_t> (undoIndex + 1) >= undoHistory.size())
        return false;

    undoIndex += 1;
    restoreUndoSnapshot (undoHistory[static_cast<size_t> (undoIndex)]);
    return true;
}

void OrvaneAudioProcessor::switchComparisonSlot()
{
    const auto shown = static_cast<size_t> (juce::jlimit (0, 1, abActiveSlot));
    const auto other = 1 - shown;

    abSlots[shown] = captureUndoSnapshot();
    abSlotValid[shown] = true;
    if (! abSlotValid[other])
    {
        abSlots[other] = captureUndoSnapshot();
        abSlotValid[other] = true;
    }

    abActiveSlot = static_cast<int> (other);
    restoreUndoSnapshot (abSlots[other]);
    commitUndoPoint();
}

void OrvaneAudioProcessor::copyToBothComparisonSlots()
{
    const auto snapshot = captureUndoSnapshot();
    abSlots = { snapshot, snapshot };
    abSlotValid = { true, true };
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
    undoHistory.clear();
    undoHistory.push_back (captureUndoSnapshot());
    undoIndex = 0;
}
