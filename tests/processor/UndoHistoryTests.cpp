#include "ProcessorTestSupport.h"

namespace
{
using OrvaneTest::makeNode;
using OrvaneTest::sameNodes;
using OrvaneTest::storedValue;

constexpr int kBell = 1;

struct UndoHistoryTest : OrvaneTest::ProcessorTest
{
    size_t historySize() const { return processor->undoHistory.size(); }

    void moveUserNode (float freq, bool active = true)
    {
        processor->updateEqNode (6, makeNode (kBell, freq, 2.0f, 1.5f, active), false);
    }

    // Counts every change a host would hear about on one parameter.
    struct ChangeCounter : juce::AudioProcessorParameter::Listener
    {
        int changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
    };
};

TEST_F (UndoHistoryTest, ConstructionRecordsTheInitialState)
{
    ASSERT_EQ (historySize(), 1u);
    EXPECT_EQ (processor->undoIndex, 0);
    EXPECT_EQ (storedValue (processor->undoHistory[0].state, "bell1Freq"), 500.0f);
    EXPECT_TRUE (sameNodes (processor->undoHistory[0].nodes, processor->eqNodes));
    EXPECT_EQ (processor->undoHistory[0].activePresetIdx, 6);
    EXPECT_FALSE (processor->abSlotValid[0]);
    EXPECT_FALSE (processor->abSlotValid[1]);
}

TEST_F (UndoHistoryTest, OnlyAudibleChangesAddAnEntry)
{
    moveUserNode (1000.0f);
    processor->commitUndoPoint();
    ASSERT_EQ (historySize(), 2u);

    struct CommitCase
    {
        const char* what;
        std::function<void()> change;
        bool adds;
    };
    const CommitCase cases[] = {
        { "nothing", [] {}, false },
        { "node moved by 0.04 Hz", [this] { moveUserNode (1000.04f); }, false },
        { "solo toggled", [this] { auto n = processor->eqNodes[6]; n.solo = true; processor->updateEqNode (6, n, false); }, false },
        { "power bypass toggled", [this] { setParameter ("hostBypass", 1.0f); }, false },
        { "program index alone", [this] { processor->activePresetIdx = 2; }, false },
        { "inactive node reshaped", [this] { processor->updateEqNode (9, makeNode (kBell, 300.0f, 5.0f, 3.0f, false), false); }, false },
        { "node moved by 0.06 Hz", [this] { moveUserNode (1000.06f); }, true },
        { "knob moved", [this] { setParameter ("mix", 0.5f); }, true },
        { "switch flipped", [this] { setParameter ("hardMode", 1.0f); }, true },
        { "node bypassed", [this] { auto n = processor->eqNodes[6]; n.bypassed = true; processor->updateEqNode (6, n, false); }, true },
    };

    for (const auto& c : cases)
    {
        const auto before = historySize();
        c.change();
        processor->commitUndoPoint();
        EXPECT_EQ (historySize(), before + (c.adds ? 1u : 0u)) << c.what;
        EXPECT_EQ (processor->undoIndex, static_cast<int> (historySize()) - 1) << c.what;
    }
}

TEST_F (UndoHistoryTest, ParametersArePairedByIdNotByPosition)
{
    // The same values in another order, as a tree from another source may hold them.
    auto reordered = processor->undoHistory[0];
    auto& tree = reordered.state;
    const auto first = tree.getChild (0);
    tree.removeChild (0, nullptr);
    tree.appendChild (first, nullptr);
    processor->undoHistory[0] = reordered;

    processor->commitUndoPoint();
    EXPECT_EQ (historySize(), 1u);
}

TEST_F (UndoHistoryTest, ASlotStoredBeforeAStateLoadComparesByItsParameters)
{
    processor->switchComparisonSlot();
    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    processor->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_EQ (historySize(), 1u);

    // The loaded tree carries the node and settings elements; the slot's tree does not.
    processor->switchComparisonSlot();
    EXPECT_EQ (historySize(), 1u);
}

TEST_F (UndoHistoryTest, UndoAndRedoRestoreEntriesAndACommitCutsTheRedoBranch)
{
    for (const float mix : { 0.2f, 0.4f, 0.6f })
    {
        setParameter ("mix", mix);
        processor->commitUndoPoint();
    }
    ASSERT_EQ (historySize(), 4u);

    ASSERT_TRUE (processor->undoStep());
    ASSERT_TRUE (processor->undoStep());
    EXPECT_EQ (processor->undoIndex, 1);
    EXPECT_NEAR (plain ("mix"), 0.2f, 1.0e-6f);

    // A commit of what is already shown keeps both redo steps.
    processor->commitUndoPoint();
    EXPECT_EQ (historySize(), 4u);
    ASSERT_TRUE (processor->redoStep());
    EXPECT_NEAR (plain ("mix"), 0.4f, 1.0e-6f);
    ASSERT_TRUE (processor->undoStep());

    setParameter ("mix", 0.9f);
    processor->commitUndoPoint();
    EXPECT_EQ (historySize(), 3u);
    EXPECT_EQ (processor->undoIndex, 2);
    EXPECT_NEAR (storedValue (processor->undoHistory.back().state, "mix"), 0.9f, 1.0e-6f);
    EXPECT_FALSE (processor->redoStep());
}

TEST_F (UndoHistoryTest, ACommitDuringARestoreIsIgnored)
{
    // A control that commits when it sees its parameter change, as a knob without a held
    // button does.
    struct CommittingControl : juce::AudioProcessorParameter::Listener
    {
        OrvaneAudioProcessor& processor;
        explicit CommittingControl (OrvaneAudioProcessor& p) : processor (p) {}
        void parameterValueChanged (int, float) override { processor.commitUndoPoint(); }
        void parameterGestureChanged (int, bool) override {}
    };

    setParameter ("mix", 0.3f);
    processor->commitUndoPoint();
    ASSERT_EQ (historySize(), 2u);

    CommittingControl control (*processor);
    auto* mix = processor->apvts.getParameter ("mix");
    mix->addListener (&control);
    ASSERT_TRUE (processor->undoStep());
    mix->removeListener (&control);

    EXPECT_EQ (historySize(), 2u);
    EXPECT_EQ (processor->undoIndex, 0);
    EXPECT_NEAR (plain ("mix"), 1.0f, 1.0e-6f);
}

TEST_F (UndoHistoryTest, TheHistoryKeepsTheNewestEntries)
{
    constexpr int kCommits = 300;
    for (int commit = 1; commit <= kCommits; ++commit)
    {
        moveUserNode (100.0f + static_cast<float> (commit));
        processor->commitUndoPoint();
    }

    ASSERT_EQ (historySize(), OrvaneAudioProcessor::kMaxUndoEntries);
    EXPECT_EQ (processor->undoIndex, static_cast<int> (OrvaneAudioProcessor::kMaxUndoEntries) - 1);
    EXPECT_EQ (processor->undoHistory.back().nodes[6].freq, 100.0f + kCommits);
    EXPECT_EQ (processor->undoHistory.front().nodes[6].freq,
               100.0f + static_cast<float> (kCommits + 1 - static_cast<int> (OrvaneAudioProcessor::kMaxUndoEntries)));

    ASSERT_TRUE (processor->undoStep());
    EXPECT_EQ (processor->eqNodes[6].freq, 100.0f + kCommits - 1);
}

TEST_F (UndoHistoryTest, PowerBypassNeverChangesThroughRestoresOrPrograms)
{
    // Every stored state has Power Bypass off; then it is switched on.
    setParameter ("depth", 1.2f);
    processor->commitUndoPoint();
    processor->switchComparisonSlot();
    setParameter ("depth", 0.4f);
    processor->commitUndoPoint();
    setParameter ("hostBypass", 1.0f);

    ChangeCounter counter;
    auto* powerBypass = processor->apvts.getParameter ("hostBypass");
    powerBypass->addListener (&counter);

    struct Step
    {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        { "undo", [this] { processor->undoStep(); } },
        { "redo", [this] { processor->redoStep(); } },
        { "A/B", [this] { processor->switchComparisonSlot(); } },
        { "B/A", [this] { processor->switchComparisonSlot(); } },
        { "INIT", [this] { processor->applyInitPreset(); } },
    };
    for (const auto& step : steps)
    {
        step.run();
        EXPECT_EQ (plain ("hostBypass"), 1.0f) << step.what;
    }
    for (int program = -1; program <= 7; ++program)
    {
        processor->setCurrentProgram (program);
        EXPECT_EQ (plain ("hostBypass"), 1.0f) << program;
    }

    powerBypass->removeListener (&counter);
    EXPECT_EQ (counter.changes, 0);
}

TEST_F (UndoHistoryTest, TheFirstSwitchFillsBothSlotsAndLaterSwitchesTrade)
{
    setParameter ("depth", 0.8f);
    moveUserNode (700.0f);
    processor->commitUndoPoint();
    const auto historyBefore = historySize();

    processor->switchComparisonSlot();
    EXPECT_TRUE (processor->abSlotValid[0]);
    EXPECT_TRUE (processor->abSlotValid[1]);
    EXPECT_EQ (processor->abActiveSlot, 1);
    for (const auto& slot : processor->abSlots)
    {
        EXPECT_NEAR (storedValue (slot.state, "depth"), 0.8f, 1.0e-6f);
        EXPECT_EQ (slot.nodes[6].freq, 700.0f);
    }
    EXPECT_EQ (historySize(), historyBefore);

    // An edit on B, then back to A and to B again.
    setParameter ("depth", 1.5f);
    moveUserNode (2000.0f);
    processor->switchComparisonSlot();
    EXPECT_EQ (processor->abActiveSlot, 0);
    EXPECT_NEAR (plain ("depth"), 0.8f, 1.0e-6f);
    EXPECT_EQ (processor->eqNodes[6].freq, 700.0f);
    EXPECT_EQ (processor->getPublishedNodes()[6].freq, 700.0f);

    processor->switchComparisonSlot();
    EXPECT_NEAR (plain ("depth"), 1.5f, 1.0e-6f);
    EXPECT_EQ (processor->eqNodes[6].freq, 2000.0f);
}

TEST_F (UndoHistoryTest, CopyingToTheOtherSlotCommitsNothing)
{
    processor->switchComparisonSlot();
    setParameter ("selectivity", 0.9f);
    const auto historyBefore = historySize();
    const auto indexBefore = processor->undoIndex;

    processor->copyToBothComparisonSlots();
    EXPECT_EQ (historySize(), historyBefore);
    EXPECT_EQ (processor->undoIndex, indexBefore);

    processor->switchComparisonSlot();
    EXPECT_NEAR (plain ("selectivity"), 0.9f, 1.0e-6f);
}

TEST_F (UndoHistoryTest, StoredSnapshotsAreDeepCopies)
{
    setParameter ("sharpness", 0.3f);
    processor->commitUndoPoint();
    processor->switchComparisonSlot();

    // Edits after storing, and after restoring from a slot, leave every stored copy alone.
    setParameter ("sharpness", 0.9f);
    moveUserNode (5000.0f);
    processor->apvts.copyState(); // flushes the live values into the live tree
    processor->switchComparisonSlot();
    setParameter ("sharpness", 0.1f);
    processor->apvts.copyState();

    EXPECT_NEAR (storedValue (processor->undoHistory[1].state, "sharpness"), 0.3f, 1.0e-6f);
    EXPECT_NEAR (storedValue (processor->abSlots[0].state, "sharpness"), 0.3f, 1.0e-6f);
    EXPECT_NEAR (storedValue (processor->abSlots[1].state, "sharpness"), 0.9f, 1.0e-6f);
    EXPECT_FALSE (processor->undoHistory[1].nodes[6].active);
}

TEST_F (UndoHistoryTest, RestoredNodesReachTheAudioThreadWithoutSolo)
{
    auto soloed = makeNode (kBell, 1200.0f, 4.0f);
    soloed.solo = true;
    processor->updateEqNode (8, soloed, false);
    processor->commitUndoPoint();
    EXPECT_FALSE (processor->undoHistory.back().nodes[8].solo);

    processor->updateEqNode (8, makeNode (kBell, 4000.0f), false);
    processor->commitUndoPoint();
    ASSERT_TRUE (processor->undoStep());

    EXPECT_EQ (processor->eqNodes[8].freq, 1200.0f);
    EXPECT_FALSE (processor->eqNodes[8].solo);
    EXPECT_TRUE (sameNodes (processor->getPublishedNodes(), processor->eqNodes));
    EXPECT_TRUE (sameNodes (processor->readAudioNodes(), processor->eqNodes));
}
} // namespace
