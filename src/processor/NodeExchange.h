#pragma once

#include "engine/EngineRecords.h"

#include <array>
#include <atomic>
#include <cstddef>

struct OrvaneAudioProcessorTestAccess;

namespace Orvane
{
// Hands whole EQ node sets from one producer to the audio thread without a lock. The
// producer may be any thread, one at a time (the processor publishes only under its state
// lock, whose release and acquire carry the producer's own indices from one holder to the
// next). Three sets rotate: one the audio thread reads, one waiting in the exchange, and one
// the producer fills. A publication swaps its filled set into the
// exchange; a read swaps the waiting set out when it is newer. Neither side can see a set
// that the other is still writing, however many publications happen during one block.
class NodeExchange
{
public:
    // Producer: hands over a copy of the set.
    void publish (const EqNodeArray& nodes) noexcept;

    // Producer side: the set last handed over.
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
    int fillSet = 2;          // producer
    int lastPublishedSet = 1; // producer
};
} // namespace Orvane
