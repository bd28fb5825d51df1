#include "ProcessorTestSupport.h"

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

using namespace Orvane;

namespace
{
constexpr int kHostRounds = 40;
// Well past any wait for the message thread a host call might once have made.
constexpr auto kBusyMessageThread = std::chrono::seconds (2);
// Only a hang would come near this: a bound, so a broken build fails instead of running on.
constexpr auto kHangLimit = std::chrono::seconds (60);

// Two whole states a host switches between: each with its own program, look, settings and
// nodes beyond the four core ones, so that a saved state can tell one from a mixture.
struct HostState
{
    juce::MemoryBlock blob;
    int program = 0;
    int fontIndex = 0;
    float uncoupledFreq = 0.0f;
};

HostState makeHostState (int program, int fontIndex, float uncoupledFreq)
{
    OrvaneAudioProcessor source;
    source.setCurrentProgram (program);
    for (int slot = OrvaneAudioProcessor::kNumCoreNodes; slot < Orvane::kNumEqNodes; ++slot)
        source.updateEqNode (slot, OrvaneTest::makeNode (1, uncoupledFreq, 3.0f), false);
    auto settings = source.getSettings();
    settings.fontIndex = fontIndex;
    source.setSettings (settings);
    source.getLook().setThemeIndex (fontIndex % 16);

    HostState state;
    state.program = program;
    state.fontIndex = fontIndex;
    state.uncoupledFreq = uncoupledFreq;
    source.getStateInformation (state.blob);
    return state;
}

const std::array<HostState, 2>& hostStates()
{
    static const std::array<HostState, 2> states { makeHostState (1, 7, 300.0f), makeHostState (4, 23, 7000.0f) };
    return states;
}

// The host state a host thread loads in its last round.
constexpr int kLastHostState = (kHostRounds - 1) % 2;

// Which of the host states a processor holds as a whole, or -1 for none (a mixture of two).
int wholeHostStateOf (OrvaneAudioProcessor& processor)
{
    const auto nodes = processor.getEqNodes();
    const auto settings = processor.getSettings();
    const auto program = processor.getCurrentProgram();
    for (size_t i = 0; i < hostStates().size(); ++i)
    {
        const auto& state = hostStates()[i];
        auto matches = program == state.program && settings.fontIndex == state.fontIndex
                    && processor.getLook().getThemeIndex() == state.fontIndex % 16;
        for (int slot = OrvaneAudioProcessor::kNumCoreNodes; slot < Orvane::kNumEqNodes; ++slot)
            matches = matches && nodes[static_cast<size_t> (slot)].freq == state.uncoupledFreq;
        if (matches)
            return static_cast<int> (i);
    }
    return -1;
}

int wholeHostStateOf (const juce::MemoryBlock& saved)
{
    OrvaneAudioProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    return wholeHostStateOf (reloaded);
}

// A host on a thread of its own: loads each state in turn, saves, changes the program and
// reads it back, as hosts do when they restore a session or step through programs. Records
// whether every saved state and every program read back was whole and as expected.
struct HostThread
{
    explicit HostThread (OrvaneAudioProcessor& p) : processor (p) {}

    void start()
    {
        thread = std::thread ([this] {
            for (int round = 0; round < kHostRounds; ++round)
            {
                const auto& state = hostStates()[static_cast<size_t> (round) % hostStates().size()];
                processor.setStateInformation (state.blob.getData(), static_cast<int> (state.blob.getSize()));
                juce::MemoryBlock saved;
                processor.getStateInformation (saved);
                if (saved.isEmpty())
                    ++faults;
                lastSaved = std::move (saved);

                const auto program = round % OrvaneAudioProcessor::kNumPrograms;
                processor.setCurrentProgram (program);
                const auto shown = processor.getCurrentProgram();
                if (shown < -1 || shown >= OrvaneAudioProcessor::kNumPrograms)
                    ++faults;
                // A refused blob changes nothing but must not wait for anyone either.
                processor.setStateInformation ("VC2!", 4);
            }
            done = true;
        });
    }

    void join() { thread.join(); }

    OrvaneAudioProcessor& processor;
    std::thread thread;
    std::atomic<bool> done { false };
    int faults = 0;
    juce::MemoryBlock lastSaved;
};

// What the window does on the message thread while a host works: node edits with undo
// points, settings, the glow, undo and redo, and a copy into the comparison slots. None of it
// touches what tells the host states apart (program, font, theme, the nodes beyond the core
// ones), so every state a host saves meanwhile is one of them, whole.
void windowEdits (OrvaneAudioProcessor& processor, juce::Random& random)
{
    const auto stateLock = processor.lockState();
    const auto slot = random.nextInt (OrvaneAudioProcessor::kNumCoreNodes);
    auto node = processor.getEqNodes()[static_cast<size_t> (slot)];
    node.gain = random.nextFloat() * 12.0f;
    processor.updateEqNode (slot, node, true);
    processor.commitUndoPoint();

    auto settings = processor.getSettings();
    settings.visualLoad = random.nextInt (3);
    processor.setSettings (settings);

    processor.getLook().setGlowIntensity (random.nextFloat());
    (void) processor.getShownComparisonSlot();
    if (processor.getUndoPosition().canUndo && random.nextBool())
        processor.undoStep();
    else if (processor.getUndoPosition().canRedo)
        processor.redoStep();
    else
        processor.copyToBothComparisonSlots();
}

bool allDone (const std::vector<HostThread*>& hosts)
{
    for (auto* host : hosts)
        if (! host->done.load())
            return false;
    return true;
}

// Occupies the message thread with one long message of window edits that lasts until every
// host is done and the busy time has passed: no host call may need the message thread
// meanwhile. Returns whether the hosts finished while the message thread was still busy.
bool runBusyMessageThread (std::vector<OrvaneAudioProcessor*> processors, const std::vector<HostThread*>& hosts)
{
    std::atomic<bool> busyOver { false };
    bool hostsDoneWhileBusy = false;
    juce::MessageManager::callAsync ([&] {
        juce::Random random (17);
        const auto start = std::chrono::steady_clock::now();
        for (;;)
        {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            const auto hostsDone = allDone (hosts);
            if ((hostsDone && elapsed >= kBusyMessageThread) || elapsed >= kHangLimit)
            {
                hostsDoneWhileBusy = hostsDone;
                break;
            }
            for (auto* processor : processors)
                windowEdits (*processor, random);
        }
        busyOver = true;
    });
    const auto limitMs = static_cast<int> (std::chrono::duration_cast<std::chrono::milliseconds> (kHangLimit).count()) * 2;
    EXPECT_TRUE (OrvaneTest::runMessageLoopUntil ([&] { return busyOver.load(); }, limitMs));
    return hostsDoneWhileBusy;
}

// Host calls on a worker thread while the message thread is busy in one long message of the
// window's own edits: every call completes without it, and every saved state is whole.
TEST (HostThreadState, CompletesWhileTheMessageThreadIsBusy)
{
    OrvaneAudioProcessor processor;
    HostThread host (processor);
    host.start();

    EXPECT_TRUE (runBusyMessageThread ({ &processor }, { &host }));
    host.join();

    EXPECT_EQ (host.faults, 0);
    EXPECT_EQ (wholeHostStateOf (host.lastSaved), kLastHostState);
    const auto position = processor.getUndoPosition();
    EXPECT_TRUE (position.index >= 0 && position.index < position.numEntries);

    // The follower's timer catches up afterwards with nothing left to move.
    OrvaneTest::runMessageLoopFor (30);
    EXPECT_EQ (processor.getPublishedNodes(), processor.getEqNodes());
}

// A message thread that nothing pumps at all (a host that stopped driving it, or one that
// waits for the calling thread): the calls complete and leave the processor in the state last
// loaded, and nothing is left for the message thread to do for them.
TEST (HostThreadState, CompletesWithNoMessageThreadPumping)
{
    OrvaneAudioProcessor processor;
    HostThread host (processor);
    host.start();
    host.join(); // this thread, the message thread, dispatches nothing meanwhile

    EXPECT_EQ (host.faults, 0);
    EXPECT_EQ (wholeHostStateOf (host.lastSaved), kLastHostState);
    EXPECT_EQ (processor.getCurrentProgram(), (kHostRounds - 1) % OrvaneAudioProcessor::kNumPrograms);
    EXPECT_EQ (processor.getPublishedNodes(), processor.getEqNodes());
}

// Two instances, each with its host thread, while the message thread is busy with both
// windows' edits: the instances share only the diagnostics, and neither sees the other's state.
TEST (HostThreadState, TwoInstancesAtOnce)
{
    OrvaneAudioProcessor first, second;
    HostThread firstHost (first), secondHost (second);
    firstHost.start();
    secondHost.start();

    EXPECT_TRUE (runBusyMessageThread ({ &first, &second }, { &firstHost, &secondHost }));
    firstHost.join();
    secondHost.join();

    for (auto* host : { &firstHost, &secondHost })
    {
        EXPECT_EQ (host->faults, 0);
        EXPECT_EQ (wholeHostStateOf (host->lastSaved), kLastHostState);
    }

    // Two loads at once, one per instance: each holds its own, whole.
    const auto load = [] (OrvaneAudioProcessor& processor, const HostState& state) {
        return std::thread ([&processor, &state] {
            processor.setStateInformation (state.blob.getData(), static_cast<int> (state.blob.getSize()));
        });
    };
    auto firstLoad = load (first, hostStates()[0]);
    auto secondLoad = load (second, hostStates()[1]);
    firstLoad.join();
    secondLoad.join();
    EXPECT_EQ (wholeHostStateOf (first), 0);
    EXPECT_EQ (wholeHostStateOf (second), 1);
}

// Each host call that changes the state tells a window once, by the change count; a refused
// blob and the window's own edits do not.
TEST (HostThreadState, HostChangesAreCountedForTheWindow)
{
    OrvaneAudioProcessor processor;
    const auto& state = hostStates()[1];
    auto count = processor.getHostChangeCount();

    const auto countsOneChange = [&] (const std::function<void()>& call) {
        std::thread worker (call);
        worker.join();
        const auto now = processor.getHostChangeCount();
        const auto changes = now - count;
        count = now;
        return changes;
    };

    EXPECT_EQ (countsOneChange ([&] { processor.setStateInformation (state.blob.getData(), static_cast<int> (state.blob.getSize())); }), 1u);
    EXPECT_EQ (countsOneChange ([&] { processor.setCurrentProgram (3); }), 1u);
    EXPECT_EQ (countsOneChange ([&] { processor.setStateInformation ("VC2!", 4); }), 0u);
    EXPECT_EQ (countsOneChange ([&] {
                   juce::MemoryBlock saved;
                   processor.getStateInformation (saved);
                   (void) processor.getCurrentProgram();
               }),
               0u);

    processor.applyStudioPreset (2);
    processor.commitUndoPoint();
    processor.setSettings (processor.getSettings());
    EXPECT_EQ (processor.getHostChangeCount(), count);
}
} // namespace
