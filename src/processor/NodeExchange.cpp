/*
 * Implements the three-set rotation. A publish copies into the producer's set and swaps it into
 * the exchange, flagged fresh. A read swaps the waiting set out only when it is flagged.
 */
#include "processor/NodeExchange.h"

namespace Orvane
{
void NodeExchange::publish (const EqNodeArray& nodes) noexcept
{
    sets[static_cast<std::size_t> (fillSet)] = nodes;
    const int previous = waitingSet.exchange (fillSet | kSetFresh, std::memory_order_acq_rel);
    lastPublishedSet = fillSet;
    // The set that was waiting, whether read or not, becomes the producer's next set to fill.
    fillSet = previous & kSetMask;
}

const EqNodeArray& NodeExchange::getPublished() const noexcept
{
    return sets[static_cast<std::size_t> (lastPublishedSet)];
}

const EqNodeArray& NodeExchange::read() noexcept
{
    if ((waitingSet.load (std::memory_order_relaxed) & kSetFresh) != 0)
        readSet = waitingSet.exchange (readSet, std::memory_order_acq_rel) & kSetMask;

    return sets[static_cast<std::size_t> (readSet)];
}
} // namespace Orvane
