/*
 * Parks the message thread for as long as a hold lives. The constructor posts a callback that
 * waits on a shared rendezvous, and the destructor releases it. The rendezvous is shared by both
 * sides, so a callback that runs after the constructor has stopped waiting finds it abandoned and
 * returns at once.
 */
#include "processor/HostCallGuard.h"

#include <chrono>
#include <condition_variable>

namespace Orvane
{
struct MessageThreadHold::Rendezvous
{
    enum class Stage
    {
        asked,
        parked,
        released,
        abandoned
    };

    std::mutex mutex;
    std::condition_variable changed;
    Stage stage = Stage::asked;
};

MessageThreadHold::MessageThreadHold()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // No hold is taken on the message thread itself, without a message manager, or when this
    // thread already holds the message manager's lock.
    if (messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager())
        return;

    using Stage = Rendezvous::Stage;
    auto shared = std::make_shared<Rendezvous>();

    // Runs on the message thread: parks it until the host call is done, unless the call has
    // given up waiting already.
    const auto posted = juce::MessageManager::callAsync ([shared] {
        std::unique_lock<std::mutex> lock (shared->mutex);
        if (shared->stage == Stage::abandoned)
            return;
        shared->stage = Stage::parked;
        shared->changed.notify_all();
        shared->changed.wait (lock, [&shared] { return shared->stage == Stage::released; });
    });
    if (! posted)
        return;

    std::unique_lock<std::mutex> lock (shared->mutex);
    const auto parked = shared->changed.wait_for (lock, std::chrono::milliseconds (kAnswerTimeoutMs),
                                                  [&shared] { return shared->stage == Stage::parked; });
    if (parked)
        rendezvous = std::move (shared);
    else
        shared->stage = Stage::abandoned;
}

MessageThreadHold::~MessageThreadHold()
{
    if (rendezvous == nullptr)
        return;

    const std::lock_guard<std::mutex> lock (rendezvous->mutex);
    rendezvous->stage = Rendezvous::Stage::released;
    rendezvous->changed.notify_all();
}
} // namespace Orvane
