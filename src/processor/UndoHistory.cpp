#include "processor/UndoHistory.h"

#include "processor/PluginProcessor.h"

namespace Orvane
{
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

bool sameNodeForUndo (const EqTargetNode& stored, const EqTargetNode& candidate)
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

bool matchesUndoEntry (const UndoSnapshot& entry, const UndoSnapshot& candidate)
{
    for (size_t i = 0; i < entry.nodes.size(); ++i)
        if (! sameNodeForUndo (entry.nodes[i], candidate.nodes[i]))
            return false;

    // The program index alone is not an edit: loading a program that changes nothing adds nothing.
    return sameParametersForUndo (entry.state, candidate.state);
}
} // namespace

void UndoHistory::reset (UndoSnapshot current)
{
    entries.clear();
    entries.push_back (std::move (current));
    index = 0;
}

void UndoHistory::commit (UndoSnapshot candidate)
{
    const auto size = static_cast<int> (entries.size());

    if (size > 0 && index >= 0 && index < size)
    {
        if (matchesUndoEntry (entries[static_cast<size_t> (index)], candidate))
            return;

        entries.erase (entries.begin() + index + 1, entries.end());
    }

    entries.push_back (std::move (candidate));

    if (entries.size() > kMaxEntries)
        entries.erase (entries.begin(), entries.end() - static_cast<std::ptrdiff_t> (kMaxEntries));

    index = static_cast<int> (entries.size()) - 1;
}

bool UndoHistory::canUndo() const noexcept { return index >= 1 && ! entries.empty(); }

bool UndoHistory::canRedo() const noexcept
{
    return index >= 0 && static_cast<size_t> (index + 1) < entries.size();
}

const UndoSnapshot* UndoHistory::stepBack() noexcept
{
    if (! canUndo())
        return nullptr;

    index -= 1;
    return &entries[static_cast<size_t> (index)];
}

const UndoSnapshot* UndoHistory::stepForward() noexcept
{
    if (! canRedo())
        return nullptr;

    index += 1;
    return &entries[static_cast<size_t> (index)];
}
} // namespace Orvane
