#pragma once

#include "engine/EngineRecords.h"
#include "engine/SpectralResonanceEngine.h"
#include "processor/HostCallGuard.h"
#include "processor/ParameterIds.h"
#include "processor/UserSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

class OrvaneAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int kNumParameters = Orvane::kNumParameters;
    static constexpr int kNumPrograms = 7;
    static constexpr int kLatencySamples = SpectralResonanceEngine::kLatency;
    static constexpr double kMinimumSampleRate = 8000.0;
    static constexpr int kNumCoreNodes = 4;
    static constexpr int kNumCoreParameters = 7;
    static constexpr int kInitProgram = 6;
    static constexpr std::size_t kMaxUndoEntries = 256;
    static constexpr const char* kStateType = "OrvaneState";
    // The host's bypass: programs, undo and the comparison slots never change it.
    static constexpr const char* kPowerBypassId = Orvane::parameterId (Orvane::Param::hostBypass);

    // A whole-plug-in state for undo and the comparison slots. Stored snapshots are never
    // modified: the tree is a deep copy taken at capture.
    struct UndoSnapshot
    {
        juce::ValueTree state;
        Orvane::EqNodeArray nodes {};
        int activePresetIdx = kInitProgram;
    };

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
    // setCurrentProgram, getStateInformation and setStateInformation may come from any thread
    // of the host: each runs under a HostCallGuard, serialised with the message thread.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // EQ target nodes, message thread.
    void resetNodesFromCoreApvts();
    void updateEqNode (int index, const Orvane::EqTargetNode& node, bool syncParameters);
    void publishNodes();
    // Takes a whole loaded node set (state, preset or undo): publishes it, and the EQ
    // parameters' current values count as followed, so the loaded core nodes stay as loaded.
    void applyLoadedNodes (const Orvane::EqNodeArray& nodes);
    // The node set last handed to the audio thread, for message-thread readers such as the
    // analyzer's curve.
    const Orvane::EqNodeArray& getPublishedNodes() const noexcept;
    // Whether a switch parameter is on, as the audio blocks read it.
    bool isSwitchOn (Orvane::Param parameter) const noexcept;
    void writeParameterPlain (const char* parameterId, float plainValue);
    void writeParameterPlain (Orvane::Param parameter, float plainValue);

    // The engine's record from the parameters and the engine-facing settings as they are now,
    // with the given node set: the audio blocks and the analyzer's EQ curve read the same.
    Orvane::Parameters makeEngineParameters (const Orvane::EqNodeArray& nodes) const noexcept;

    // The node set for one block: audio thread only, one caller at a time. Never blocks,
    // never allocates, and always returns a complete set.
    const Orvane::EqNodeArray& readAudioNodes() noexcept;

    //==============================================================================
    // User settings, message thread.
    void setSettings (const Orvane::Settings& newSettings);

    //==============================================================================
    // Undo history and comparison slots, message thread. Callers commit; setters never do.
    UndoSnapshot captureUndoSnapshot();
    void commitUndoPoint();
    void restoreUndoSnapshot (const UndoSnapshot& snapshot);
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
    // The XML document in UTF-8 text (cut at the first NUL), or nothing when it is not a
    // complete document of the kind this plug-in writes: invalid text, entity declarations,
    // runaway nesting and cut-off documents are refused before the parser sees them. Shared by
    // the state blob and the user preset files.
    static std::unique_ptr<juce::XmlElement> parseStateDocument (const char* utf8Text, size_t numBytes);
    // A fresh state tree holding one clean PARAM per known parameter of the loaded tree, in
    // the loaded tree's order: unknown ids, duplicates and values that are not finite numbers
    // never reach the parameters (a missing value takes the parameter's default).
    juce::ValueTree copyKnownParameters (const juce::ValueTree& loaded) const;

    //==============================================================================
    // User preset folder: created with its parents when missing (a failed creation is ignored);
    // an empty File, and nothing created, when the user has no usable home.
    static constexpr const char* kUserPresetExtension = ".orvapreset";
    juce::File getUserPresetsDirectory() const;

    //==============================================================================
    juce::AudioProcessorValueTreeState apvts;
    SpectralResonanceEngine engine;
    int activePresetIdx = kInitProgram;
    int uiThemeIndex = 0;
    juce::uint32 uiGlowArgb = 0xFFFFA024;
    juce::uint32 uiOrvaTextArgb = 0xFFFF4200;
    juce::uint32 uiLogoArgb = 0xFFFFA024;
    float uiGlowIntensity = 1.0f;
    int uiLogoStyle = 0;
    Orvane::Settings settings;
    std::atomic<bool> dspSub500AdaptiveFocus { true };
    std::atomic<float> dspAdaptiveCeilingDb { -14.0f };
    std::atomic<bool> dspNotchAuditionInvert { false };
    std::atomic<float> dspAuditionBlendAmount { 0.75f };
    std::atomic<int> dspDepthOverdrive { 0 };
    std::atomic<int> dspMixTelemetry { 0 };
    int abActiveSlot = 0;
    std::array<UndoSnapshot, 2> abSlots {};
    std::array<bool, 2> abSlotValid { false, false };

    // Three node sets rotate between the message thread and the audio thread: one the audio
    // thread reads, one waiting in the exchange, and one the message thread fills. A
    // publication swaps its filled set into the exchange; a block swaps the waiting set out
    // when it is newer. Neither side can see a set that the other is still writing, however
    // many publications happen during one block.
    static constexpr int kNumNodeSets = 3;
    static constexpr int kNodeSetMask = 3;
    static constexpr int kNodeSetFresh = 4;
    std::array<Orvane::EqNodeArray, kNumNodeSets> audioNodes {};
    // The set waiting in the exchange, with kNodeSetFresh while the audio thread has not taken it.
    std::atomic<int> audioNodesIndex { 1 };
private:
    int audioReadSet = 0;       // audio thread
    int nodeFillSet = 2;        // message thread
    int lastPublishedSet = 1;   // message thread
public:
    Orvane::EqNodeArray eqNodes {};
    double currentSampleRate = SpectralResonanceEngine::kDefaultSampleRate;
    std::vector<UndoSnapshot> undoHistory;
    int undoIndex = 0;

private:
    bool isRestoringUndo = false;

    // Every restore (state, program, undo, comparison slot, user preset) ends here: a host may
    // have left a switch at an in-between value that the restore did not touch, or a stored
    // tree may hold one. Each switch then holds exactly off or on, as the audio blocks read it,
    // and the host is told of each one that moved.
    void settleSwitchParameters();

    void resetUndoHistory();
    bool matchesUndoEntry (const UndoSnapshot& entry, const UndoSnapshot& candidate) const;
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

    // Taken by every host call that may come from a thread of the host's own (HostCallGuard).
    std::recursive_mutex hostCallMutex;
    std::array<std::atomic<float>*, kNumParameters> rawParams {};
    std::array<float, kNumCoreParameters> followedCoreValues {};
    CoreParameterFollower coreParameterFollower { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessor)
};
