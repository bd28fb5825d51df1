/*
 * Tests the processor's EQ node bank. updateEqNode clamps and stores a node, keeps at most one
 * solo, writes the four core nodes back to their parameters when asked, and publishes the working
 * array for the audio side. resetNodesFromCoreApvts rebuilds the bank from the parameters, and
 * parameter changes reach their nodes only later, on the message thread. Two more tests race
 * publication against block processing to show that the audio side reads only whole sets, and that
 * processing allocates nothing. The fixture reads the seven core parameters as one array so a test
 * can tell whether any of them was written.
 */
#include "ProcessorTestSupport.h"
#include "support/AllocationCounter.h"

#include <atomic>
#include <thread>

using namespace Orvane;

namespace
{
using OrvaneTest::makeNode;
using OrvaneTest::sameNode;
using OrvaneTest::sameNodes;

// Node type codes passed to makeNode.
constexpr int kLowCut = 0, kBell = 1, kShelf = 2;

// Indexed in step with CoreValues: entry i is read into values[i], so this list must hold exactly
// kNumCoreParameters ids in that order.
const char* const kCoreParameterIds[] = { "lowCutHz", "bell1Freq", "bell1Gain", "bell2Freq",
                                          "bell2Gain", "highShelfHz", "highShelfGain" };

struct EqNodeTest : OrvaneTest::ProcessorTest
{
    using CoreValues = std::array<float, OrvaneAudioProcessor::kNumCoreParameters>;

    // Snapshots every core parameter's plain value, so a test can tell whether an edit wrote
    // anything back.
    CoreValues coreParameterValues() const
    {
        CoreValues values {};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = plain (kCoreParameterIds[i]);
        return values;
    }

    // After an edit, the set published for the audio side must equal the working array node for
    // node.
    void expectPublishedIsWorkingArray()
    {
        EXPECT_TRUE (sameNodes (processor->getPublishedNodes(), processor->getEqNodes()));
    }
};

// -1, 12 and 1000 all lie outside the bank. Even with sync on, no node, published set, exchange
// state or parameter may change.
TEST_F (EqNodeTest, SlotsOutsideTheBankChangeNothingAndPublishNothing)
{
    const auto nodesBefore = processor->getEqNodes();
    const auto publishedBefore = processor->getPublishedNodes();
    const auto exchangeBefore = ProcessorAccess::nodeExchangeState (*processor);
    const auto parametersBefore = coreParameterValues();

    for (const int index : { -1, 12, 1000 })
    {
        processor->updateEqNode (index, makeNode (kBell, 800.0f, 6.0f, 2.0f), true);
        EXPECT_TRUE (sameNodes (processor->getEqNodes(), nodesBefore)) << index;
        EXPECT_TRUE (sameNodes (processor->getPublishedNodes(), publishedBefore)) << index;
        EXPECT_EQ (ProcessorAccess::nodeExchangeState (*processor), exchangeBefore) << index;
        EXPECT_EQ (coreParameterValues(), parametersBefore) << index;
    }
}

TEST_F (EqNodeTest, EditedNodesAreClampedToTheEditingRanges)
{
    struct ClampCase
    {
        const char* what;
        Orvane::EqTargetNode given, stored;
    };
    // Gain is clamped to -12..12 dB, Q to 0.3..8 and frequency to 20 Hz..20 kHz. A low cut has its
    // gain set to zero, a type code above shelf becomes a shelf, and a negative one becomes a low
    // cut.
    const ClampCase cases[] = {
        { "low cut drops its gain", makeNode (kLowCut, 100.0f, 5.0f, 1.0f), makeNode (kLowCut, 100.0f, 0.0f, 1.0f) },
        { "gain floor", makeNode (kBell, 1000.0f, -20.0f), makeNode (kBell, 1000.0f, -12.0f) },
        { "gain ceiling", makeNode (kShelf, 9000.0f, 30.0f), makeNode (kShelf, 9000.0f, 12.0f) },
        { "q floor", makeNode (kBell, 1000.0f, 0.0f, 0.1f), makeNode (kBell, 1000.0f, 0.0f, 0.3f) },
        { "q ceiling", makeNode (kBell, 1000.0f, 0.0f, 9.0f), makeNode (kBell, 1000.0f, 0.0f, 8.0f) },
        { "frequency floor", makeNode (kBell, 10.0f), makeNode (kBell, 20.0f) },
        { "frequency ceiling", makeNode (kBell, 30000.0f), makeNode (kBell, 20000.0f) },
        { "unknown type becomes a shelf", makeNode (5, 5000.0f, 4.0f), makeNode (kShelf, 5000.0f, 4.0f) },
        { "negative type becomes a low cut", makeNode (-3, 300.0f, 4.0f), makeNode (kLowCut, 300.0f, 0.0f) },
    };

    for (const auto& c : cases)
    {
        // Slot 6 is reused by every case; each update overwrites it in full, so no case depends on
        // the one before.
        processor->updateEqNode (6, c.given, true);
        EXPECT_TRUE (sameNode (processor->getEqNodes()[6], c.stored)) << c.what;
        expectPublishedIsWorkingArray();
    }
}

// A non-solo update elsewhere leaves the existing solo in place; soloing slot 5 then clears it
// from slot 2 and from every other slot.
TEST_F (EqNodeTest, OnlyOneNodeIsSoloed)
{
    auto soloed = makeNode (kBell, 2000.0f);
    soloed.solo = true;
    processor->updateEqNode (2, soloed, false);

    processor->updateEqNode (5, makeNode (kBell, 4000.0f), false);
    EXPECT_TRUE (processor->getEqNodes()[2].solo);

    auto otherSolo = makeNode (kBell, 4000.0f);
    otherSolo.solo = true;
    processor->updateEqNode (5, otherSolo, false);

    for (int i = 0; i < Orvane::kNumEqNodes; ++i)
        EXPECT_EQ (processor->getEqNodes()[static_cast<size_t> (i)].solo, i == 5) << i;
    expectPublishedIsWorkingArray();
}

TEST_F (EqNodeTest, CoreNodesWriteBackToTheirParametersWithinTheirRanges)
{
    struct WriteBackCase
    {
        const char* what;
        int index;
        Orvane::EqTargetNode node;
        bool sync;
        std::vector<std::pair<const char*, float>> written;
    };
    // Only slots 0 to 3, still of their original type and active, write back, and only when sync
    // is true. A written frequency is clamped to its parameter's range, so bell 1 at 4000 Hz
    // writes 2500 and the low cut at 800 Hz writes 500.
    const WriteBackCase cases[] = {
        { "bell 1 beyond its range", 1, makeNode (kBell, 4000.0f, 3.0f), true, { { "bell1Freq", 2500.0f }, { "bell1Gain", 3.0f } } },
        { "low cut beyond its range", 0, makeNode (kLowCut, 800.0f), true, { { "lowCutHz", 500.0f } } },
        { "bell 2 inside its range", 2, makeNode (kBell, 5000.0f, -4.0f), true, { { "bell2Freq", 5000.0f }, { "bell2Gain", -4.0f } } },
        { "shelf", 3, makeNode (kShelf, 12000.0f, -5.0f), true, { { "highShelfHz", 12000.0f }, { "highShelfGain", -5.0f } } },
        { "bell 1 turned into a shelf", 1, makeNode (kShelf, 900.0f, 2.0f), true, {} },
        { "inactive shelf", 3, makeNode (kShelf, 6000.0f, 2.0f, 1.0f, false), true, {} },
        { "user slot", 7, makeNode (kBell, 700.0f, 2.0f), true, {} },
        { "no sync", 2, makeNode (kBell, 7000.0f, 6.0f), false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Expected values start from the current parameters, because the cases run in order on one
        // processor and earlier cases may already have written some of them.
        auto expected = coreParameterValues();
        for (const auto& [id, value] : c.written)
            for (size_t i = 0; i < expected.size(); ++i)
                if (juce::String (kCoreParameterIds[i]) == id)
                    expected[i] = value;

        processor->updateEqNode (c.index, c.node, c.sync);

        const auto actual = coreParameterValues();
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1.0e-3f) << kCoreParameterIds[i];
        // The node keeps the frequency it was given, even where the parameter took a clamped
        // value.
        EXPECT_EQ (processor->getEqNodes()[static_cast<size_t> (c.index)].freq, c.node.freq);
    }
}

TEST_F (EqNodeTest, RebuildTakesTheCoreNodesFromTheParametersAndClearsTheRest)
{
    const auto defaults = processor->getEqNodes();
    // The defaults are a low cut at 20 Hz, bells at 500 and 3400 Hz, and a shelf at 9500 Hz, all
    // flat.
    EXPECT_TRUE (sameNode (defaults[0], makeNode (kLowCut, 20.0f, 0.0f, 1.0f)));
    EXPECT_TRUE (sameNode (defaults[1], makeNode (kBell, 500.0f, 0.0f, 1.2f)));
    EXPECT_TRUE (sameNode (defaults[2], makeNode (kBell, 3400.0f, 0.0f, 1.1f)));
    EXPECT_TRUE (sameNode (defaults[3], makeNode (kShelf, 9500.0f, 0.0f, 1.0f)));

    setParameter (Orvane::Param::lowCutHz, 150.0f);
    setParameter (Orvane::Param::bell1Freq, 900.0f);
    setParameter (Orvane::Param::bell1Gain, -1.5f);
    setParameter (Orvane::Param::bell2Freq, 3800.0f);
    setParameter (Orvane::Param::bell2Gain, -4.5f);
    setParameter (Orvane::Param::highShelfHz, 9000.0f);
    setParameter (Orvane::Param::highShelfGain, -3.0f);
    auto user = makeNode (kBell, 700.0f, 5.0f);
    user.solo = true;
    processor->updateEqNode (6, user, false);
    auto bypassed = makeNode (kBell, 1500.0f, 2.0f, 3.0f);
    bypassed.bypassed = true;
    processor->updateEqNode (1, bypassed, false);

    // The rebuild takes frequency and gain from the parameters and each slot's default Q, which
    // undoes the bypass and Q 3 set on slot 1. Every slot from 4 on goes back to a default node,
    // solo included.
    processor->resetNodesFromCoreApvts();

    const auto& nodes = processor->getEqNodes();
    EXPECT_TRUE (sameNode (nodes[0], makeNode (kLowCut, 150.0f, 0.0f, 1.0f)));
    EXPECT_TRUE (sameNode (nodes[1], makeNode (kBell, 900.0f, -1.5f, 1.2f)));
    EXPECT_TRUE (sameNode (nodes[2], makeNode (kBell, 3800.0f, -4.5f, 1.1f)));
    EXPECT_TRUE (sameNode (nodes[3], makeNode (kShelf, 9000.0f, -3.0f, 1.0f)));
    for (size_t i = 4; i < nodes.size(); ++i)
        EXPECT_TRUE (sameNode (nodes[i], Orvane::EqTargetNode {})) << i;
    expectPublishedIsWorkingArray();
}

// The audio thread must only ever see whole node sets, however often the message thread
// publishes during one block.
TEST_F (EqNodeTest, BlocksNeverSeeAMixedNodeSet)
{
    constexpr int kPublications = 200000;
    processor->prepareToPlay (48000.0, 64);

    // Writes one generation into every node of the working array and publishes it. A set read
    // whole has the same freq and gain in every node, so any mismatch means a torn read.
    const auto publishGeneration = [this] (int generation) {
        for (auto& node : ProcessorAccess::eqNodes (*processor))
        {
            node.active = true;
            node.freq = static_cast<float> (generation);
            node.gain = static_cast<float> (generation % 24 - 12);
        }
        ProcessorAccess::publishNodes (*processor);
    };
    publishGeneration (0);

    std::atomic<bool> readerRunning { false }, writerDone { false };
    std::atomic<int> mixedSets { 0 }, backwardSteps { 0 }, distinctSets { 0 }, reads { 0 };
    // Only the audio thread reads and writes this, so it needs no atomic.
    float lastSeen = 0.0f;

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        readerRunning = true;
        for (int iteration = 0;; ++iteration)
        {
            // A block is processed only on every 16th read, so reads and publications overlap
            // often while processBlock still runs against the exchange.
            if (iteration % 16 == 0)
            {
                buffer.clear();
                processor->processBlock (buffer, midi);
            }

            const auto nodes = ProcessorAccess::readAudioNodes (*processor);
            for (const auto& node : nodes)
                if (node.freq != nodes[0].freq || node.gain != nodes[0].gain)
                    ++mixedSets;

            // Generations only rise, so a lower frequency after a higher one means an older set
            // came back.
            if (nodes[0].freq < lastSeen)
                ++backwardSteps;
            if (nodes[0].freq != lastSeen)
                ++distinctSets;
            lastSeen = nodes[0].freq;
            ++reads;

            // Stops only after the writer is done and the last generation has been seen, so the
            // loop cannot exit before the final publication is read.
            if (writerDone.load() && lastSeen == static_cast<float> (kPublications))
                break;
        }
    });

    while (! readerRunning.load())
        std::this_thread::yield();

    // Publications come in bursts, each one waiting for the audio side to have read once, so
    // that the two really overlap even on a busy machine.
    constexpr int kBurst = 1000;
    for (int generation = 1; generation <= kPublications; ++generation)
    {
        publishGeneration (generation);
        if (generation % kBurst == 0)
            for (const auto readsBefore = reads.load(); reads.load() == readsBefore;)
                std::this_thread::yield();
    }
    writerDone = true;
    audio.join();

    EXPECT_EQ (mixedSets.load(), 0);
    EXPECT_EQ (backwardSteps.load(), 0);
    // More than one distinct set shows that the reader really followed publications, rather than
    // only seeing the first set.
    EXPECT_GT (distinctSets.load(), 1);
}

TEST_F (EqNodeTest, ProcessingAllocatesNothingWhileNodesArePublished)
{
    processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    // One block is processed before the loop, so the first counted block is never the first block
    // run.
    processor->processBlock (buffer, midi);

    for (int block = 0; block < 16; ++block)
    {
        // Each block edits a user slot, 5 to 10, without sync, so a new set is published before
        // each counted call.
        processor->updateEqNode (5 + block % 6, makeNode (kBell, 200.0f + 100.0f * static_cast<float> (block), 6.0f), false);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (block % 2, i, std::sin (0.03f * static_cast<float> (block * 512 + i)));

        // Only the processing call is counted; the edit and the sample writes above lie outside
        // the counter's scope.
        OrvaneTest::ScopedAllocationCounter allocations;
        // Every fourth block goes through the bypassed path, which must allocate nothing either.
        if (block % 4 == 3)
            processor->processBlockBypassed (buffer, midi);
        else
            processor->processBlock (buffer, midi);
        EXPECT_EQ (allocations.count(), 0u) << block;
    }
}

TEST_F (EqNodeTest, AutomationMovesItsCoreNodeOnTheMessageThread)
{
    setParameter (Orvane::Param::bell1Freq, 1500.0f);
    // Nothing happens where the change is made: hosts make it on the audio thread.
    EXPECT_EQ (processor->getEqNodes()[1].freq, 500.0f);

    // The node follows once the message loop runs; its Q is the slot's default 1.2, and the
    // published set matches.
    ASSERT_TRUE (OrvaneTest::runMessageLoopUntil ([this] { return processor->getEqNodes()[1].freq == 1500.0f; }));
    EXPECT_TRUE (sameNode (processor->getEqNodes()[1], makeNode (kBell, 1500.0f, 0.0f, 1.2f)));
    expectPublishedIsWorkingArray();
}

// A parameter change moves only its own node. The user slot and the other core nodes keep exactly
// what they had.
TEST_F (EqNodeTest, AutomatingTheLowCutLeavesUserNodesAlone)
{
    const auto userNode = makeNode (kBell, 640.0f, -3.0f, 2.5f);
    processor->updateEqNode (5, userNode, true);
    auto shaped = makeNode (kBell, 3400.0f, 2.0f, 4.0f);
    shaped.bypassed = true;
    processor->updateEqNode (2, shaped, false);
    const auto before = processor->getEqNodes();

    setParameter (Orvane::Param::lowCutHz, 240.0f);
    ASSERT_TRUE (OrvaneTest::runMessageLoopUntil ([this] { return processor->getEqNodes()[0].freq == 240.0f; }));

    EXPECT_TRUE (sameNode (processor->getEqNodes()[0], makeNode (kLowCut, 240.0f, 0.0f, 1.0f)));
    for (size_t i = 1; i < before.size(); ++i)
        EXPECT_TRUE (sameNode (processor->getEqNodes()[i], before[i])) << i;
    expectPublishedIsWorkingArray();

    // A gain change moves the shaped bell's value but keeps the shape the user gave it.
    setParameter (Orvane::Param::bell2Gain, -6.0f);
    ASSERT_TRUE (OrvaneTest::runMessageLoopUntil ([this] { return processor->getEqNodes()[2].gain == -6.0f; }));
    // The Q and bypass set by the user survive; only the gain follows the parameter.
    EXPECT_EQ (processor->getEqNodes()[2].q, 4.0f);
    EXPECT_TRUE (processor->getEqNodes()[2].bypassed);
}

// The write-back stores the clamped 2500 Hz in the parameter. Had that change come back as
// automation, the node would move to 2500; after the message loop has run, it still holds 4000 Hz
// and Q 2.
TEST_F (EqNodeTest, AWriteBackDoesNotMoveTheNodeAgain)
{
    processor->updateEqNode (1, makeNode (kBell, 4000.0f, 3.0f, 2.0f), true);
    ASSERT_EQ (plain (Orvane::Param::bell1Freq), 2500.0f);

    OrvaneTest::runMessageLoopFor (60);
    EXPECT_EQ (processor->getEqNodes()[1].freq, 4000.0f);
    EXPECT_EQ (processor->getEqNodes()[1].q, 2.0f);
}
} // namespace
