#include "ProcessorTestSupport.h"

#include <array>
#include <atomic>
#include <thread>

using namespace Orvane;

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;
constexpr int kStateRounds = 200;
constexpr int kFirstUncoupledSlot = OrvaneAudioProcessor::kNumCoreNodes;

// A saved state whose nodes beyond the four core ones all sit at one frequency, so that a
// block can tell a complete node set from one mixed out of two.
juce::MemoryBlock stateWithUncoupledNodesAt (float freq)
{
    OrvaneAudioProcessor source;
    for (int slot = kFirstUncoupledSlot; slot < Orvane::kNumEqNodes; ++slot)
        source.updateEqNode (slot, OrvaneTest::makeNode (1, freq, 3.0f), false);
    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    return blob;
}

bool uncoupledNodesAgree (const Orvane::EqNodeArray& nodes)
{
    for (int slot = kFirstUncoupledSlot + 1; slot < Orvane::kNumEqNodes; ++slot)
        if (nodes[static_cast<size_t> (slot)].freq != nodes[static_cast<size_t> (kFirstUncoupledSlot)].freq)
            return false;
    return true;
}

// A host saving and restoring on a worker thread, while audio runs on its own thread (with
// automation of an EQ parameter, which the node follower picks up on the message thread) and
// the window edits nodes and settings on the message thread. Under ThreadSanitizer this shows
// that every non-audio access is serialised by the state lock and that the audio thread shares
// only atomics and the node exchange; everywhere it shows that no block sees a half-written
// node set.
TEST (StateFromAWorkerThread, IsSerialisedWithTheMessageThreadWhileAudioRuns)
{
    const juce::MemoryBlock states[] = { stateWithUncoupledNodesAt (300.0f), stateWithUncoupledNodesAt (7000.0f) };

    OrvaneAudioProcessor processor;
    processor.setStateInformation (states[0].getData(), static_cast<int> (states[0].getSize()));
    processor.prepareToPlay (kSampleRate, kBlockSize);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<int> mixedSets { 0 };
    std::atomic<bool> workerDone { false };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        juce::Random random (7);
        auto* bellFreq = processor.getValueTreeState().getParameter ("bell1Freq");
        while (! stop.load())
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < kBlockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);
            bellFreq->setValueNotifyingHost (random.nextFloat());
            processor.processBlock (buffer, midi);
            if (! uncoupledNodesAgree (ProcessorAccess::readAudioNodes (processor)))
                ++mixedSets;
            ++blocks;
        }
    });

    // Two host threads, each saving and restoring, so that host calls also meet each other.
    std::array<juce::MemoryBlock, 2> lastSaved;
    std::atomic<int> workersDone { 0 };
    const auto hostThread = [&] (size_t index) {
        for (int round = 0; round < kStateRounds; ++round)
        {
            const auto& state = states[(static_cast<size_t> (round) + index) % 2];
            processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            processor.getStateInformation (lastSaved[index]);
        }
        if (++workersDone == 2)
            workerDone = true;
    };
    std::thread worker (hostThread, size_t { 0 });
    std::thread secondWorker (hostThread, size_t { 1 });

    // The message thread: node edits of the window, a settings change, and the messages that
    // carry the follower's timer and the worker's turns.
    juce::Random random (11);
    Orvane::Settings settings;
    while (! workerDone.load())
    {
        const auto slot = random.nextInt (OrvaneAudioProcessor::kNumCoreNodes);
        auto node = processor.getEqNodes()[static_cast<size_t> (slot)];
        node.gain = random.nextFloat() * 12.0f;
        processor.updateEqNode (slot, node, true);
        settings.fontIndex = random.nextInt (Orvane::kMaxFontIndex);
        processor.setSettings (settings);
        OrvaneTest::runMessageLoopFor (1);
    }

    worker.join();
    secondWorker.join();
    // Let audio run on past the last restore, so that blocks see its node set too.
    const auto blocksAtEnd = blocks.load();
    OrvaneTest::runMessageLoopUntil ([&] { return blocks.load() > blocksAtEnd + 2; });
    stop = true;
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (mixedSets.load(), 0);

    // Every save holds one whole restored node set.
    for (const auto& saved : lastSaved)
    {
        OrvaneAudioProcessor reloaded;
        reloaded.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        const auto freq = reloaded.getEqNodes()[kFirstUncoupledSlot].freq;
        EXPECT_TRUE (freq == 300.0f || freq == 7000.0f) << freq;
        EXPECT_TRUE (uncoupledNodesAgree (reloaded.getEqNodes()));
    }
}

// A message thread that nothing pumps (as in a host that stops driving it once the window has
// closed, or one that waits for the calling thread) is never waited for: the host's call
// completes and leaves nothing behind for the message thread to do.
TEST (StateFromAWorkerThread, CompletesWhenNothingPumpsTheMessageThread)
{
    OrvaneAudioProcessor processor;
    const auto state = stateWithUncoupledNodesAt (7000.0f);

    juce::MemoryBlock saved;
    std::thread worker ([&] {
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        processor.getStateInformation (saved);
    });
    worker.join(); // the message thread (this one) dispatches nothing meanwhile

    EXPECT_EQ (processor.getEqNodes()[kFirstUncoupledSlot].freq, 7000.0f);
    EXPECT_GT (saved.getSize(), 0u);
}
} // namespace
