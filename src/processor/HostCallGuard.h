#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>

namespace Orvane
{
// Hosts may change the program and save or restore the state from a thread of their own,
// while the window, the node follower and undo read and write the same nodes, settings and
// members on the message thread. A host call made on another thread therefore first holds
// the message thread between two of its messages and keeps it there until the call is done,
// so every non-audio reader and writer is serialised; the audio thread takes no lock.
//
// The wait for the message thread is bounded: a message thread that does not answer within
// kAnswerTimeoutMs is not running any of our code (nothing pumps it, as in some hosts once the
// window has closed, or it waits for the calling thread), and the call goes ahead rather than
// hang the host. Host calls among themselves are serialised by the processor's own mutex,
// taken before the message thread is asked, so that a second host thread queues behind the
// first instead of timing out while the first holds the message thread.
class MessageThreadHold
{
public:
    static constexpr int kAnswerTimeoutMs = 500;

    MessageThreadHold();
    ~MessageThreadHold();

    // Whether the message thread is parked for this call (false on the message thread itself,
    // without a message manager, or when it did not answer in time).
    bool isHolding() const noexcept { return rendezvous != nullptr; }

    MessageThreadHold (const MessageThreadHold&) = delete;
    MessageThreadHold& operator= (const MessageThreadHold&) = delete;

private:
    struct Rendezvous;
    std::shared_ptr<Rendezvous> rendezvous;
};

// What each host call takes first: the processor's mutex for host calls, then the hold.
class HostCallGuard
{
public:
    explicit HostCallGuard (std::recursive_mutex& hostCalls) : hostCallLock (hostCalls) {}

private:
    std::unique_lock<std::recursive_mutex> hostCallLock;
    MessageThreadHold messageThread;
};
} // namespace Orvane
