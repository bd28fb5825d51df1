/*
 * Tests of the processor's undo history and its A/B comparison slots, reading private state such
 * as the entries, the current index and the slots through ProcessorAccess. Each test edits
 * parameters or nodes, then calls commitUndoPoint, undoStep, redoStep or switchComparisonSlot, and
 * checks what was stored or restored. Together they pin down which changes count as an edit, how
 * the history is cut and capped, that restores neither feed commits nor touch Power Bypass, and
 * that stored snapshots stay apart from the live state and reach the audio thread whole.
 */
#include "ProcessorTestSupport.h"

using namespace Orvane;

namespace
{
using OrvaneTest::makeNode;
using OrvaneTest::sameNodes;
using OrvaneTest::storedValue;

// Node type passed as the first argument of makeNode for every node these tests build.
constexpr int kBell = 1;

struct UndoHistoryTest : OrvaneTest::ProcessorTest
{
    size_t historySize() const { return ProcessorAccess::undoHistory (*processor).size(); }

    // Rewrites node slot 6 with the given frequency and the other shape values fixed, so each call
    // changes one value of one node.
    void moveUserNode (float freq, bool active = true)
    {
        processor->updateEqNode (6, makeNode (kBell, freq, 2.0f, 1.5f, active), false);
    }

    // Counts every change a host would hear about on one parameter.
    struct ChangeCounter : juce::AudioProcessorParameter::Listener
    {
        // Incremented on every value change while gesture starts and ends are ignored, so a count
        // of zero means no new value was announced.
        int changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
    };
};

// A new history holds exactly one entry, at index 0, matching the live parameters, nodes and
// program, and neither comparison slot is filled yet.
TEST_F (UndoHistoryTest, ConstructionRecordsTheInitialState)
{
    ASSERT_EQ (historySize(), 1u);
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), 0);
    EXPECT_EQ (storedValue (ProcessorAccess::undoHistory (*processor)[0].state, "bell1Freq"), 500.0f);
    EXPECT_TRUE (sameNodes (ProcessorAccess::undoHistory (*processor)[0].nodes, processor->getEqNodes()));
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor)[0].activePresetIdx, 6);
    EXPECT_FALSE (ProcessorAccess::abSlotValid (*processor)[0]);
    EXPECT_FALSE (ProcessorAccess::abSlotValid (*processor)[1]);
}

TEST_F (UndoHistoryTest, OnlyAudibleChangesAddAnEntry)
{
    // The first commit gives the cases a stored entry with slot 6 at 1000 Hz to compare against.
    moveUserNode (1000.0f);
    processor->commitUndoPoint();
    ASSERT_EQ (historySize(), 2u);

    struct CommitCase
    {
        const char* what;
        std::function<void()> change;
        bool adds;
    };
    // Cases run in order and each change stays in place, so every case is compared with the newest
    // entry left by those before it.
    const CommitCase cases[] = {
        { "nothing", [] {}, false },
        { "node moved by 0.04 Hz", [this] { moveUserNode (1000.04f); }, false },
        { "solo toggled", [this] { auto n = processor->getEqNodes()[6]; n.solo = true; processor->updateEqNode (6, n, false); }, false },
        { "power bypass toggled", [this] { setParameter (Orvane::Param::hostBypass, 1.0f); }, false },
        { "program index alone", [this] { ProcessorAccess::activePresetIdx (*processor) = 2; }, false },
        { "inactive node reshaped", [this] { processor->updateEqNode (9, makeNode (kBell, 300.0f, 5.0f, 3.0f, false), false); }, false },
        { "node moved by 0.06 Hz", [this] { moveUserNode (1000.06f); }, true },
        { "knob moved", [this] { setParameter (Orvane::Param::mix, 0.5f); }, true },
        { "switch flipped", [this] { setParameter (Orvane::Param::hardMode, 1.0f); }, true },
        { "node bypassed", [this] { auto n = processor->getEqNodes()[6]; n.bypassed = true; processor->updateEqNode (6, n, false); }, true },
    };

    // Worked case: the 0.04 Hz move adds nothing, so the newest entry still holds 1000 Hz; the
    // 0.06 Hz move then differs from it by 0.06 Hz and adds one, which puts the tolerance between
    // the two. Power Bypass, once set by its case, stays on for the rest. Whether or not an entry
    // is added, the index must end on the last entry.
    for (const auto& c : cases)
    {
        const auto before = historySize();
        c.change();
        processor->commitUndoPoint();
        EXPECT_EQ (historySize(), before + (c.adds ? 1u : 0u)) << c.what;
        EXPECT_EQ (ProcessorAccess::undoIndex (*processor), static_cast<int> (historySize()) - 1) << c.what;
    }
}

TEST_F (UndoHistoryTest, ParametersArePairedByIdNotByPosition)
{
    // The same values in another order, as a tree from another source may hold them.
    auto reordered = ProcessorAccess::undoHistory (*processor)[0];
    // The edit is made on the copy and written back as entry 0, so the live state is untouched and
    // only the order of the stored children differs.
    auto& tree = reordered.state;
    const auto first = tree.getChild (0);
    tree.removeChild (0, nullptr);
    tree.appendChild (first, nullptr);
    ProcessorAccess::undoHistory (*processor)[0] = reordered;

    // No entry is added, so the commit matched each parameter by its id despite the moved child.
    processor->commitUndoPoint();
    EXPECT_EQ (historySize(), 1u);
}

TEST_F (UndoHistoryTest, ASlotStoredBeforeAStateLoadComparesByItsParameters)
{
    // This first switch fills the slots before the save and load; after the load the history still
    // holds its one entry.
    processor->switchComparisonSlot();
    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    processor->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_EQ (historySize(), 1u);

    // The loaded tree carries the node and settings elements; the slot's tree does not.
    processor->switchComparisonSlot();
    // Switching back restores the slot's tree, and no entry is added even though it lacks elements
    // the loaded tree has.
    EXPECT_EQ (historySize(), 1u);
}

TEST_F (UndoHistoryTest, UndoAndRedoRestoreEntriesAndACommitCutsTheRedoBranch)
{
    // Three commits on top of the initial entry give four entries, holding mix at its start value,
    // 0.2, 0.4 and 0.6.
    for (const float mix : { 0.2f, 0.4f, 0.6f })
    {
        setParameter (Orvane::Param::mix, mix);
        processor->commitUndoPoint();
    }
    ASSERT_EQ (historySize(), 4u);

    ASSERT_TRUE (processor->undoStep());
    ASSERT_TRUE (processor->undoStep());
    // Two undos move the index from 3 to 1, the entry holding mix 0.2.
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), 1);
    EXPECT_NEAR (plain (Orvane::Param::mix), 0.2f, 1.0e-6f);

    // A commit of what is already shown keeps both redo steps.
    processor->commitUndoPoint();
    EXPECT_EQ (historySize(), 4u);
    ASSERT_TRUE (processor->redoStep());
    EXPECT_NEAR (plain (Orvane::Param::mix), 0.4f, 1.0e-6f);
    ASSERT_TRUE (processor->undoStep());

    // After the redo to index 2 and the undo back to 1, a new value commits past index 1: entries
    // 2 and 3 are dropped and 0.9 becomes entry 2, so three entries remain and nothing is left to
    // redo.
    setParameter (Orvane::Param::mix, 0.9f);
    processor->commitUndoPoint();
    EXPECT_EQ (historySize(), 3u);
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), 2);
    EXPECT_NEAR (storedValue (ProcessorAccess::undoHistory (*processor).back().state, "mix"), 0.9f, 1.0e-6f);
    EXPECT_FALSE (processor->redoStep());
}

// The undo's restore changes mix, which calls the control's commit; that commit must neither add
// an entry nor move the index, or the undo would record itself.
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

    setParameter (Orvane::Param::mix, 0.3f);
    processor->commitUndoPoint();
    ASSERT_EQ (historySize(), 2u);

    CommittingControl control (*processor);
    auto* mix = processor->getValueTreeState().getParameter ("mix");
    mix->addListener (&control);
    ASSERT_TRUE (processor->undoStep());
    // Removed while control is still in scope, since the parameter would otherwise keep a pointer
    // to a destroyed listener.
    mix->removeListener (&control);

    EXPECT_EQ (historySize(), 2u);
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), 0);
    // mix is back at 1.0, the value held by entry 0 before the test set 0.3.
    EXPECT_NEAR (plain (Orvane::Param::mix), 1.0f, 1.0e-6f);
}

TEST_F (UndoHistoryTest, TheHistoryKeepsTheNewestEntries)
{
    // Each commit moves slot 6 to a new frequency, 101 Hz up to 400 Hz, so every one adds an entry
    // and 301 entries would result without a cap.
    constexpr int kCommits = 300;
    for (int commit = 1; commit <= kCommits; ++commit)
    {
        moveUserNode (100.0f + static_cast<float> (commit));
        processor->commitUndoPoint();
    }

    ASSERT_EQ (historySize(), OrvaneAudioProcessor::kMaxUndoEntries);
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), static_cast<int> (OrvaneAudioProcessor::kMaxUndoEntries) - 1);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).back().nodes[6].freq, 100.0f + kCommits);
    // With a cap of N entries the kept commits are numbers 301 - N to 300, so the front holds 100
    // + 301 - N Hz; the initial entry and the earliest commits are gone.
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).front().nodes[6].freq,
               100.0f + static_cast<float> (kCommits + 1 - static_cast<int> (OrvaneAudioProcessor::kMaxUndoEntries)));

    // One undo from the newest entry restores the 399 Hz of commit 299.
    ASSERT_TRUE (processor->undoStep());
    EXPECT_EQ (processor->getEqNodes()[6].freq, 100.0f + kCommits - 1);
}

TEST_F (UndoHistoryTest, PowerBypassNeverChangesThroughRestoresOrPrograms)
{
    // Every stored state has Power Bypass off; then it is switched on.
    setParameter (Orvane::Param::depth, 1.2f);
    processor->commitUndoPoint();
    processor->switchComparisonSlot();
    setParameter (Orvane::Param::depth, 0.4f);
    processor->commitUndoPoint();
    setParameter (Orvane::Param::hostBypass, 1.0f);

    // Attached after Power Bypass is switched on, so only changes caused by the restores below are
    // counted.
    ChangeCounter counter;
    auto* powerBypass = processor->getValueTreeState().getParameter ("hostBypass");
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
        EXPECT_EQ (plain (Orvane::Param::hostBypass), 1.0f) << step.what;
    }
    // Programs from -1 to 7 are each selected, and none of them may change Power Bypass.
    for (int program = -1; program <= 7; ++program)
    {
        processor->setCurrentProgram (program);
        EXPECT_EQ (plain (Orvane::Param::hostBypass), 1.0f) << program;
    }

    powerBypass->removeListener (&counter);
    EXPECT_EQ (counter.changes, 0);
}

TEST_F (UndoHistoryTest, TheFirstSwitchFillsBothSlotsAndLaterSwitchesTrade)
{
    setParameter (Orvane::Param::depth, 0.8f);
    moveUserNode (700.0f);
    processor->commitUndoPoint();
    const auto historyBefore = historySize();

    // The first switch stores the same live state into both slots, makes slot 1 active and adds no
    // history entry.
    processor->switchComparisonSlot();
    EXPECT_TRUE (ProcessorAccess::abSlotValid (*processor)[0]);
    EXPECT_TRUE (ProcessorAccess::abSlotValid (*processor)[1]);
    EXPECT_EQ (ProcessorAccess::abActiveSlot (*processor), 1);
    for (const auto& slot : ProcessorAccess::abSlots (*processor))
    {
        EXPECT_NEAR (storedValue (slot.state, "depth"), 0.8f, 1.0e-6f);
        EXPECT_EQ (slot.nodes[6].freq, 700.0f);
    }
    EXPECT_EQ (historySize(), historyBefore);

    // An edit on B, then back to A and to B again.
    setParameter (Orvane::Param::depth, 1.5f);
    moveUserNode (2000.0f);
    // Leaving B stores its edits; A brings back depth 0.8 and 700 Hz in both the editor's nodes
    // and the published nodes, and switching once more returns B's edits.
    processor->switchComparisonSlot();
    EXPECT_EQ (ProcessorAccess::abActiveSlot (*processor), 0);
    EXPECT_NEAR (plain (Orvane::Param::depth), 0.8f, 1.0e-6f);
    EXPECT_EQ (processor->getEqNodes()[6].freq, 700.0f);
    EXPECT_EQ (processor->getPublishedNodes()[6].freq, 700.0f);

    processor->switchComparisonSlot();
    EXPECT_NEAR (plain (Orvane::Param::depth), 1.5f, 1.0e-6f);
    EXPECT_EQ (processor->getEqNodes()[6].freq, 2000.0f);
}

TEST_F (UndoHistoryTest, CopyingToTheOtherSlotCommitsNothing)
{
    processor->switchComparisonSlot();
    // With both slots filled, selectivity 0.9 is set on the active slot only.
    setParameter (Orvane::Param::selectivity, 0.9f);
    const auto historyBefore = historySize();
    const auto indexBefore = ProcessorAccess::undoIndex (*processor);

    // The copy adds no history entry and leaves the index alone; switching afterwards shows the
    // other slot now holds the 0.9 too.
    processor->copyToBothComparisonSlots();
    EXPECT_EQ (historySize(), historyBefore);
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), indexBefore);

    processor->switchComparisonSlot();
    EXPECT_NEAR (plain (Orvane::Param::selectivity), 0.9f, 1.0e-6f);
}

TEST_F (UndoHistoryTest, StoredSnapshotsAreDeepCopies)
{
    setParameter (Orvane::Param::sharpness, 0.3f);
    processor->commitUndoPoint();
    processor->switchComparisonSlot();

    // Edits after storing, and after restoring from a slot, leave every stored copy alone.
    setParameter (Orvane::Param::sharpness, 0.9f);
    moveUserNode (5000.0f);
    processor->getValueTreeState().copyState(); // flushes the live values into the live tree
    processor->switchComparisonSlot();
    setParameter (Orvane::Param::sharpness, 0.1f);
    processor->getValueTreeState().copyState();

    EXPECT_NEAR (storedValue (ProcessorAccess::undoHistory (*processor)[1].state, "sharpness"), 0.3f, 1.0e-6f);
    EXPECT_NEAR (storedValue (ProcessorAccess::abSlots (*processor)[0].state, "sharpness"), 0.3f, 1.0e-6f);
    EXPECT_NEAR (storedValue (ProcessorAccess::abSlots (*processor)[1].state, "sharpness"), 0.9f, 1.0e-6f);
    // Node 6 was inactive when entry 1 was stored, and moveUserNode's later activation does not
    // reach it.
    EXPECT_FALSE (ProcessorAccess::undoHistory (*processor)[1].nodes[6].active);
}

TEST_F (UndoHistoryTest, RestoredNodesReachTheAudioThreadWithoutSolo)
{
    auto soloed = makeNode (kBell, 1200.0f, 4.0f);
    soloed.solo = true;
    processor->updateEqNode (8, soloed, false);
    processor->commitUndoPoint();
    // The stored entry drops the solo flag even though the live node had it set at the commit.
    EXPECT_FALSE (ProcessorAccess::undoHistory (*processor).back().nodes[8].solo);

    processor->updateEqNode (8, makeNode (kBell, 4000.0f), false);
    processor->commitUndoPoint();
    // Undo restores the 1200 Hz node without solo, and the editor, published and audio-thread node
    // sets must all match.
    ASSERT_TRUE (processor->undoStep());

    EXPECT_EQ (processor->getEqNodes()[8].freq, 1200.0f);
    EXPECT_FALSE (processor->getEqNodes()[8].solo);
    EXPECT_TRUE (sameNodes (processor->getPublishedNodes(), processor->getEqNodes()));
    EXPECT_TRUE (sameNodes (ProcessorAccess::readAudioNodes (*processor), processor->getEqNodes()));
}
} // namespace
