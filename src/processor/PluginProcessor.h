#pragma once

#include "engine/EngineRecords.h"
#include "engine/SpectralResonanceEngine.h"
#include "processor/ComparisonSlots.h"
#include "processor/EngineSettingsBridge.h"
#include "processor/InterfaceLook.h"
#include "processor/NodeExchange.h"
#include "processor/UndoHistory.h"
#include "processor/ParameterIds.h"
#include "processor/UserSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>

struct OrvaneAudioProcessorTestAccess;

namespace Orvane
{
class OrvaneAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int kNumParameters = Orvane::kNumParameters;
    static constexpr int kNumPrograms = 7;
    static constexpr int kLatencySamples = SpectralResonanceEngine::kLatency;
    static constexpr double kMinimumSampleRate = 8000.0;
    static constexpr int kNumCoreNodes = 4;
    static constexpr int kNumCoreParameters = 7;
    static constexpr int kInitProgram = Orvane::kInitProgramIndex;
    static constexpr std::size_t kMaxUndoEntries = Orvane::UndoHistory::kMaxEntries;
    static constexpr const char* kStateType = "OrvaneState";
    // The host's bypass: programs, undo and the comparison slots never change it.
    static constexpr const char* kPowerBypassId = Orvane::parameterId (Orvane::Param::hostBypass);

    using UndoSnapshot = Orvane::UndoSnapshot;

    OrvaneAudioProcessor();
    ~OrvaneAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    // The program and state calls may come from any thread of the host, also while the message
    // thread is busy or not running at all: each runs under the state lock (lockState), and
    // none of them waits for the message thread.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // The state lock. Every reader and writer of the plug-in's state outside the audio thread
    // holds it: the host's program and state calls on whatever thread they come from, and the
    // message thread's edits, undo, comparison slots, settings and node follower. The members
    // below take it themselves; a caller holds it around a read-modify-write of its own (a
    // node edit of the view, a user preset load) so that no host call lands in between.
    // Recursive, so a holder may call the members that take it too. Never taken on the audio
    // thread, which shares only atomics and the node exchange.
    using StateLock = std::unique_lock<std::recursive_mutex>;
    [[nodiscard]] StateLock lockState() const { return StateLock (stateMutex); }

    // Grows by one for every change of the state that a host call made (a state load or a
    // program change), so that a window learns of it on its next frame instead of being called
    // from the host's thread. Any thread.
    juce::uint32 getHostChangeCount() const noexcept { return hostChangeCount.load (std::memory_order_acquire); }

    //==============================================================================
    // What the window, its views and its overlays reach, message thread (the engine's meters
    // and snapshots are read under the engine's own rules).
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return apvts; }
    const juce::AudioProcessorValueTreeState& getValueTreeState() const noexcept { return apvts; }
    SpectralResonanceEngine& getEngine() noexcept { return engine; }
    // The engine fills the analyzer snapshot only while a window (or another reader) is
    // attached; any thread, each attach matched by one detach.
    void attachSnapshotReader() noexcept { engine.attachSnapshotReader(); }
    void detachSnapshotReader() noexcept { engine.detachSnapshotReader(); }
    // Atomics: the window reads them every frame without the lock.
    Orvane::InterfaceLook& getLook() noexcept { return look; }
    const Orvane::InterfaceLook& getLook() const noexcept { return look; }
    // A copy: a host call may replace the record at any time.
    Orvane::Settings getSettings() const;
    // The engine-facing settings as the audio blocks take them; any thread.
    Orvane::EngineSettingValues loadEngineSettings() const noexcept { return engineSettings.load(); }
    // Where the undo history stands, and the comparison slot shown, as values of this moment.
    struct UndoPosition
    {
        int index = 0;
        int numEntries = 0;
        bool canUndo = false;
        bool canRedo = false;
    };
    UndoPosition getUndoPosition() const;
    int getShownComparisonSlot() const;
    // The program the state stands on: a factory program, or -1 once a user preset is loaded.
    void setActivePresetIndex (int index);

    //==============================================================================
    // EQ target nodes: the window's thread, or any but the audio thread (each takes the lock).
    // A copy of the working node set, which every edit changes and then publishes.
    Orvane::EqNodeArray getEqNodes() const;
    // Takes a node set edited directly, without the editing rule of updateEqNode, and
    // publishes it.
    void replaceEqNodes (const Orvane::EqNodeArray& nodes);
    void resetNodesFromCoreApvts();
    void updateEqNode (int index, const Orvane::EqTargetNode& node, bool syncParameters);
    // Takes a whole loaded node set (state, preset or undo): publishes it, and the EQ
    // parameters' current values count as followed, so the loaded core nodes stay as loaded.
    void applyLoadedNodes (const Orvane::EqNodeArray& nodes);
    // A copy of the node set last handed to the audio thread, for message-thread readers such
    // as the analyzer's curve.
    Orvane::EqNodeArray getPublishedNodes() const;
    // Whether a switch parameter is on, as the audio blocks read it.
    bool isSwitchOn (Orvane::Param parameter) const noexcept;
    void writeParameterPlain (const char* parameterId, float plainValue);
    void writeParameterPlain (Orvane::Param parameter, float plainValue);

    // The engine's record from the parameters and the engine-facing settings as they are now,
    // with the given node set: the audio blocks and the analyzer's EQ curve read the same.
    Orvane::Parameters makeEngineParameters (const Orvane::EqNodeArray& nodes) const noexcept;

    //==============================================================================
    // User settings, message thread.
    void setSettings (const Orvane::Settings& newSettings);

    //==============================================================================
    // Undo history and comparison slots, message thread. Callers commit; setters never do.
    void commitUndoPoint();
    // One step back or forward through the history; false when there is none.
    bool undoStep();
    bool redoStep();
    // Shows the other comparison slot (the shown one keeps the current state; an empty other
    // slot starts as a copy of it), and copies the current state into both slots.
    void switchComparisonSlot();
    void copyToBothComparisonSlots();
    // Replaces the parameter tree's state with the given tree (which it takes over), except
    // that Power Bypass keeps its current value: it is put into the tree first, so it never
    // changes, not even for one block.
    void replaceStateKeepingPowerBypass (juce::ValueTree newState);

    //==============================================================================
    // Factory programs, message thread.
    void applyStudioPreset (int index);
    void applyInitPreset();

    //==============================================================================
    // Saved state. The node element format is shared with user preset files.
    static void serializeNodesToValueTree (juce::ValueTree& state, const Orvane::EqNodeArray& nodes);
    static bool deserializeNodesFromValueTree (const juce::ValueTree& state, Orvane::EqNodeArray& nodes);
    // The state tree of an XML document in UTF-8 text, holding only the elements and
    // attributes of the state format, or an invalid tree when the text is not a complete
    // document of the kind this plug-in writes (see BoundedStateReader). Shared by the state
    // blob and the user preset files.
    static juce::ValueTree readStateDocument (const char* utf8Text, size_t numBytes);
    // A fresh state tree holding one clean PARAM per known parameter of the loaded tree, in
    // the loaded tree's order: unknown ids, duplicates and values that are not finite numbers
    // never reach the parameters (a missing value takes the parameter's default).
    juce::ValueTree copyKnownParameters (const juce::ValueTree& loaded) const;

    //==============================================================================
    // User preset folder: created with its parents when missing (a failed creation is ignored);
    // an empty File, and nothing created, when the user has no usable home.
    static constexpr const char* kUserPresetExtension = ".orvapreset";
    juce::File getUserPresetsDirectory() const;

private:
    friend struct ::OrvaneAudioProcessorTestAccess;

    juce::AudioProcessorValueTreeState apvts;
    SpectralResonanceEngine engine;
    int activePresetIdx = kInitProgram;
    Orvane::InterfaceLook look;
    Orvane::Settings settings;
    Orvane::EngineSettingsBridge engineSettings;
    Orvane::ComparisonSlots comparisonSlots;
    Orvane::NodeExchange nodeExchange;
    Orvane::EqNodeArray eqNodes {};
    double currentSampleRate = SpectralResonanceEngine::kDefaultSampleRate;
    Orvane::UndoHistory undoHistory;
    bool isRestoringUndo = false;

    // Every restore (state, program, undo, comparison slot, user preset) ends here: a host may
    // have left a switch at an in-between value that the restore did not touch, or a stored
    // tree may hold one. Each switch then holds exactly off or on, as the audio blocks read it,
    // and the host is told of each one that moved.
    void settleSwitchParameters();

    UndoSnapshot captureUndoSnapshot();
    void restoreUndoSnapshot (const UndoSnapshot& snapshot);
    // Restores the entry a step through the history landed on; false when there was none.
    bool restoreHistoryEntry (const UndoSnapshot* entry);
    void resetUndoHistory();
    // Hands the working node set to the audio thread. Called only under the state lock, which
    // makes the lock holder the node exchange's one producer.
    void publishNodes();
    // A host call changed the state: the window catches up on its next frame.
    void noteHostChange() noexcept;
    // The node set for one block: audio thread only, one caller at a time. Never blocks,
    // never allocates, and always returns a complete set.
    const Orvane::EqNodeArray& readAudioNodes() noexcept;
    // The engine's record for one block, with the node set the audio thread holds. Runs on the
    // audio thread.
    Orvane::Parameters makeBlockParameters() noexcept;

    // Host automation of the seven EQ parameters moves their core nodes. The values are
    // polled on the message thread, so nothing of it runs on the audio thread, where hosts
    // deliver automation.
    void followCoreParameters();
    void rememberCoreParameterValues (int slot);
    void rememberAllCoreParameterValues();
    Orvane::EqTargetNode makeCoreNode (int slot) const;
    float rawValue (Orvane::Param parameter) const noexcept;

    class CoreParameterFollower : private juce::Timer
    {
    public:
        explicit CoreParameterFollower (OrvaneAudioProcessor& owner) : processor (owner) {}
        ~CoreParameterFollower() override { stopTimer(); }
        void start();

    private:
        void timerCallback() override;
        OrvaneAudioProcessor& processor;
    };

    mutable std::recursive_mutex stateMutex;
    std::atomic<juce::uint32> hostChangeCount { 0 };
    std::array<std::atomic<float>*, kNumParameters> rawParams {};
    std::array<float, kNumCoreParameters> followedCoreValues {};
    CoreParameterFollower coreParameterFollower { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessor)
};
} // namespace Orvane
