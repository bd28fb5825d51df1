#include "processor/PluginProcessor.h"

#include "diagnostics/DiagnosticsEngine.h"
#include "editor/PluginEditor.h"

namespace
{
constexpr float kSwitchThreshold = 0.5f;
constexpr double kTailSeconds = 0.1;

int clampMode (int mode) { return juce::jlimit (0, 2, mode); }
} // namespace

OrvaneAudioProcessor::OrvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, kStateType, createParameterLayout())
{
    int index = 0;
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && index < kNumParameters)
            rawParams[static_cast<size_t> (index++)] = apvts.getRawParameterValue (ranged->getParameterID());

    setLatencySamples (kLatencySamples);
    resetNodesFromCoreApvts();

    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
    diagnostics.installCrashHandler();
    diagnostics.logBreadcrumb ("OrvaneAudioProcessor constructed");

    resetUndoHistory();

    coreParameterFollower.start();
}

OrvaneAudioProcessor::~OrvaneAudioProcessor() = default;

const juce::String OrvaneAudioProcessor::getName() const { return "Orvane"; }

void OrvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = juce::jmax (sampleRate, kMinimumSampleRate);
    engine.prepare (sampleRate);
    engine.reset();
    // Audio is not running here, so the node set is taken as the audio thread takes it.
    engine.prepareTables (makeBlockParameters());
    setLatencySamples (kLatencySamples);

    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
    diagnostics.audioSampleRate.store (sampleRate, std::memory_order_relaxed);
    diagnostics.audioBlockSize.store (maximumExpectedSamplesPerBlock, std::memory_order_relaxed);
    diagnostics.audioNumChannels.store (getTotalNumOutputChannels(), std::memory_order_relaxed);
}

void OrvaneAudioProcessor::releaseResources() { engine.reset(); }

bool OrvaneAudioProcessor::isSwitchOn (const char* parameterId) const noexcept
{
    const auto* value = apvts.getRawParameterValue (parameterId);
    return value != nullptr && value->load (std::memory_order_relaxed) > kSwitchThreshold;
}

Orvane::Parameters OrvaneAudioProcessor::makeBlockParameters() noexcept
{
    const auto isOn = [this] (int index) { return rawValue (index) > kSwitchThreshold; };

    Orvane::Parameters parameters;
    parameters.depth = rawValue (kDepth);
    parameters.sharpness = rawValue (kSharpness);
    parameters.selectivity = rawValue (kSelectivity);
    parameters.curveSmooth = rawValue (kCurveSmooth);
    parameters.transientGuard = rawValue (kTransientGuard);
    parameters.attackMs = rawValue (kAttackMs);
    parameters.releaseMs = rawValue (kReleaseMs);
    parameters.stereoLink = rawValue (kStereoLink);
    parameters.msBalance = rawValue (kMsBalance);
    parameters.mix = rawValue (kMix);
    parameters.hardMode = isOn (kHardMode);
    parameters.deltaListen = isOn (kDeltaListen);
    parameters.autoGain = isOn (kAutoGain);
    parameters.bypass = isOn (kBypass) || isOn (kHostBypass);
    const auto engineFacing = engineSettings.load();
    parameters.sub500AdaptiveFocus = engineFacing.sub500AdaptiveFocus;
    parameters.adaptiveCeilingDb = engineFacing.adaptiveCeilingDb;
    parameters.notchAuditionInvert = engineFacing.notchAuditionInvert;
    parameters.auditionBlendAmount = engineFacing.auditionBlendAmount;
    parameters.depthOverdrive = clampMode (engineFacing.depthOverdrive);
    parameters.mixTelemetry = clampMode (engineFacing.mixTelemetry);
    parameters.nodes = readAudioNodes();
    return parameters;
}

void OrvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const auto parameters = makeBlockParameters();
    engine.processBlock (buffer, parameters);
}

void OrvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    auto parameters = makeBlockParameters();
    parameters.bypass = true;
    engine.processBlock (buffer, parameters);
}

double OrvaneAudioProcessor::getTailLengthSeconds() const { return kTailSeconds; }
bool OrvaneAudioProcessor::acceptsMidi() const { return false; }
bool OrvaneAudioProcessor::producesMidi() const { return false; }
bool OrvaneAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorParameter* OrvaneAudioProcessor::getBypassParameter() const
{
    return apvts.getParameter (kPowerBypassId);
}

juce::AudioProcessorEditor* OrvaneAudioProcessor::createEditor()
{
    return new OrvaneAudioProcessorEditor (*this);
}

bool OrvaneAudioProcessor::hasEditor() const { return true; }

int OrvaneAudioProcessor::getNumPrograms() { return kNumPrograms; }
int OrvaneAudioProcessor::getCurrentProgram() { return activePresetIdx; }
void OrvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

bool OrvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    const bool monoOrStereo = output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
    return input == output && monoOrStereo;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvaneAudioProcessor();
}
