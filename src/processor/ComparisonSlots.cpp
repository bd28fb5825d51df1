/*
 * Flips between the two comparison slots; a slot still empty gets the current state too, so the
 * first flip shows an unchanged state.
 */
#include "processor/ComparisonSlots.h"

namespace Orvane
{
const UndoSnapshot& ComparisonSlots::showOther (const UndoSnapshot& current)
{
    const auto shown = static_cast<std::size_t> (juce::jlimit (0, kNumSlots - 1, shownSlot));
    // With two slots, 1 - shown picks the other: 0 gives 1, 1 gives 0.
    const auto other = 1 - shown;

    slots[shown] = current;
    stored[shown] = true;
    if (! stored[other])
    {
        slots[other] = current;
        stored[other] = true;
    }

    shownSlot = static_cast<int> (other);
    return slots[other];
}

void ComparisonSlots::storeInBoth (const UndoSnapshot& current)
{
    slots = { current, current };
    stored = { true, true };
}
} // namespace Orvane
