#pragma once

#include "engine/EngineRecords.h"
#include "engine/SpectralResonanceEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class OrvaneAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int kNumParameters = 22;
    static constexpr int kNumPrograms = 7;
    static constexpr int kLatencySamples = SpectralResonanceEngine::kLatency;
    static constexpr double kMinimumSampleRate = 8000.0;

    // Host order of the parameters, which is also the order of rawParams.
    enum ParameterIndex
    {
        kDepth, kSharpness, kSelectivity, kCurveSmooth, kTransientGuard, kAttackMs, kReleaseMs,
        kStereoLink, kMsBalance, kMix, kHardMode, kDeltaListen, kAutoGain, kBypass, kHostBypass,
        kLowCutHz, kBell1Freq, kBell1Gain, kBell2Freq, kBell2Gain, kHighShelfHz, kHighShelfGain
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
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState apvts;
    SpectralResonanceEngine engine;
    int activePresetIdx = 6;
    int uiThemeIndex = 0;
    juce::uint32 uiGlowArgb = 0xFFFFA024;
    juce::uint32 uiOrvaTextArgb = 0xFFFF4200;
    juce::uint32 uiLogoArgb = 0xFFFFA024;
    float uiGlowIntensity = 1.0f;
    int uiLogoStyle = 0;
    std::atomic<bool> dspSub500AdaptiveFocus { true };
    std::atomic<float> dspAdaptiveCeilingDb { -14.0f };
    std::atomic<bool> dspNotchAuditionInvert { false };
    std::atomic<float> dspAuditionBlendAmount { 0.75f };
    std::atomic<int> dspDepthOverdrive { 0 };
    std::atomic<int> dspMixTelemetry { 0 };
    std::array<Orvane::EqNodeArray, 2> audioNodes {};
    std::atomic<int> audioNodesIndex { 0 };
    Orvane::EqNodeArray eqNodes {};
    double currentSampleRate = SpectralResonanceEngine::kDefaultSampleRate;

private:
    // Builds the engine's record for one block from the parameters, the engine-facing
    // settings and the published node bank. Runs on the audio thread.
    Orvane::Parameters makeBlockParameters() const noexcept;

    std::array<std::atomic<float>*, kNumParameters> rawParams {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessor)
};
