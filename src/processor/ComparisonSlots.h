#pragma once

#include "processor/UndoHistory.h"

#include <array>

namespace Orvane
{
// The two comparison slots A and B: whole-plug-in states the user flips between. Used only
// under the processor's state lock; never saved.
class ComparisonSlots
{
public:
    static constexpr int kNumSlots = 2;

    int getShownSlot() const noexcept { return shownSlot; }

    // Keeps the current state in the shown slot (and in the other one while that is still
    // empty), then shows the other slot and returns its state, to be restored.
    const UndoSnapshot& showOther (const UndoSnapshot& current);

    // Keeps the current state in both slots; the shown slot stays.
    void storeInBoth (const UndoSnapshot& current);

private:
    friend struct ::OrvaneAudioProcessorTestAccess;

    int shownSlot = 0;
    std::array<UndoSnapshot, kNumSlots> slots {};
    std::array<bool, kNumSlots> stored { false, false };
};
} // namespace Orvane
