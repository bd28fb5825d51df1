#pragma once

#include "engine/EngineRecords.h"

#include <array>
#include <atomic>
#include <cstddef>

struct OrvaneAudioProcessorTestAccess;

namespace Orvane
{
// Hands whole EQ node sets from the message thread to the audio thread without a lock.
// Three sets rotate between the two: one the audio thread reads, one waiting in the
// exchange, and one the message thread fills. A publication swaps its filled set into the
// exchange; a read swaps the waiting set out when it is newer. Neither side can see a set
// that the other is still writing, however many publications happen during one block.
class NodeExchange
{
public:
    // Message thread: hands over a copy of the set.
    void publish (const EqNodeArray& nodes) noexcept;

    // Message thread: the set last handed over.
    const EqNodeArray& getPublished() const noexcept;

    // Audio thread, one caller at a time: the newest complete set. Never blocks, never
    // allocates.
    const EqNodeArray& read() noexcept;

private:
    friend struct ::OrvaneAudioProcessorTestAccess;

    static constexpr int kNumSets = 3;
    static constexpr int kSetMask = 3;
    static constexpr int kSetFresh = 4;

    std::array<EqNodeArray, kNumSets> sets {};
    // The set waiting in the exchange, with kSetFresh while the audio thread has not taken it.
    std::atomic<int> waitingSet { 1 };
    int readSet = 0;          // audio thread
    int fillSet = 2;          // message thread
    int lastPublishedSet = 1; // message thread
};
} // namespace Orvane
