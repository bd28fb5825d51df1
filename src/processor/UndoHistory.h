#pragma once

#include "engine/EngineRecords.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <vector>

struct OrvaneAudioProcessorTestAccess;

namespace Orvane
{
// The transparent program, which a fresh plug-in and an empty snapshot stand on.
constexpr int kInitProgramIndex = 6;

// A whole-plug-in state for undo and the comparison slots. Stored snapshots are never
// modified: the tree is a deep copy taken at capture.
struct UndoSnapshot
{
    juce::ValueTree state;
    EqNodeArray nodes {};
    int activePresetIdx = kInitProgramIndex;
};

// A linear history of whole-plug-in states with the entry that matches the current state.
// It lives as long as the plug-in, so it outlives every window; it is not saved. Used only
// under the processor's state lock.
class UndoHistory
{
public:
    // Wheel steps and automation-driven commits would otherwise grow it for the whole session.
    static constexpr std::size_t kMaxEntries = 256;

    // Starts over with the given state as the only entry.
    void reset (UndoSnapshot current);

    // Appends the state as the new current entry, unless it matches the current entry within
    // what anyone can hear or see; a new entry discards the redo branch.
    void commit (UndoSnapshot candidate);

    // Moves one entry back or forward and returns it, to be restored; null when there is none.
    const UndoSnapshot* stepBack() noexcept;
    const UndoSnapshot* stepForward() noexcept;

    bool canUndo() const noexcept;
    bool canRedo() const noexcept;
    int getIndex() const noexcept { return index; }
    int getNumEntries() const noexcept { return static_cast<int> (entries.size()); }

private:
    friend struct ::OrvaneAudioProcessorTestAccess;

    std::vector<UndoSnapshot> entries;
    int index = 0;
};
} // namespace Orvane
