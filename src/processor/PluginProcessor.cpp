/*
 * Implements the processor's host-facing side. Construction wires up the parameter tree, the raw
 * value pointers, diagnostics, the node set and the undo history. Each audio block builds one
 * engine record from the raw parameter atomics, the engine-facing settings and the node set the
 * audio thread reads, and hands it to the engine with the buffer. The host's bypass path builds
 * the same record with bypass forced on, so the engine handles both paths. Reads and writes of the
 * program index take the state lock.
 */
#include "processor/PluginProcessor.h"

#include "diagnostics/DiagnosticsEngine.h"
#include "editor/PluginEditor.h"

namespace Orvane
{
namespace
{
// Strictly above: a switch sitting at exactly 0.5 reads as off.
constexpr float kSwitchThreshold = 0.5f;
constexpr double kTailSeconds = 0.1;

// Keeps stored settings modes in 0..kMaxSettingsMode, so a stored -3 becomes 0 and a value above
// the top becomes the top.
int clampMode (int mode) { return juce::jlimit (0, Orvane::kMaxSettingsMode, mode); }
} // namespace

OrvaneAudioProcessor::OrvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, kStateType, createParameterLayout())
{
    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
    engine.setDiagnostics (&diagnostics);

    // rawValue reads each parameter through these pointers, by enum position, with no lookup by id
    // and no lock.
    for (const auto& spec : Orvane::kParameterTable)
        rawParams[Orvane::parameterIndex (spec.param)] = apvts.getRawParameterValue (spec.id);

    setLatencySamples (kLatencySamples);
    resetNodesFromCoreApvts();

    diagnostics.installCrashHandler();
    diagnostics.logBreadcrumb ("OrvaneAudioProcessor constructed");

    // Runs after the tree and the node set are set up, so the history starts from a snapshot of
    // the state at this point.
    resetUndoHistory();

    // Started last, once everything the follower polls is in place.
    coreParameterFollower.start();
}

OrvaneAudioProcessor::~OrvaneAudioProcessor() = default;

const juce::String OrvaneAudioProcessor::getName() const { return "Orvane"; }

void OrvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Floors only the stored rate: a host reporting 0 leaves 8000 here, while the engine and
    // diagnostics still get the rate exactly as the host gave it.
    currentSampleRate = juce::jmax (sampleRate, kMinimumSampleRate);
    engine.prepare (sampleRate);
    engine.reset();
    // Audio is not running here, so the node set is taken as the audio thread takes it.
    engine.prepareTables (makeBlockParameters());
    // Reported again on each prepare, so the host sees the engine's latency after every restart.
    setLatencySamples (kLatencySamples);

    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
    diagnostics.audioSampleRate.store (sampleRate, std::memory_order_relaxed);
    diagnostics.audioBlockSize.store (maximumExpectedSamplesPerBlock, std::memory_order_relaxed);
    diagnostics.audioNumChannels.store (getTotalNumOutputChannels(), std::memory_order_relaxed);
}

void OrvaneAudioProcessor::releaseResources() { engine.reset(); }

bool OrvaneAudioProcessor::isSwitchOn (Orvane::Param parameter) const noexcept
{
    return rawValue (parameter) > kSwitchThreshold;
}

Orvane::Parameters OrvaneAudioProcessor::makeBlockParameters() noexcept
{
    // Takes the node set from the exchange's reading side. This must be called only where the
    // audio thread would be, which means prepareToPlay or a block.
    return makeEngineParameters (readAudioNodes());
}

Orvane::Parameters OrvaneAudioProcessor::makeEngineParameters (const Orvane::EqNodeArray& nodes) const noexcept
{
    using Orvane::Param;

    Orvane::Parameters parameters;
    parameters.depth = rawValue (Param::depth);
    parameters.sharpness = rawValue (Param::sharpness);
    parameters.selectivity = rawValue (Param::selectivity);
    parameters.curveSmooth = rawValue (Param::curveSmooth);
    parameters.transientGuard = rawValue (Param::transientGuard);
    parameters.attackMs = rawValue (Param::attackMs);
    parameters.releaseMs = rawValue (Param::releaseMs);
    parameters.stereoLink = rawValue (Param::stereoLink);
    parameters.msBalance = rawValue (Param::msBalance);
    parameters.mix = rawValue (Param::mix);
    parameters.hardMode = isSwitchOn (Param::hardMode);
    parameters.deltaListen = isSwitchOn (Param::deltaListen);
    parameters.autoGain = isSwitchOn (Param::autoGain);
    // Either the user's Bypass switch or the host's Power Bypass turns the engine's bypass on.
    parameters.bypass = isSwitchOn (Param::bypass) || isSwitchOn (Param::hostBypass);
    // Loaded once, so all six engine-facing fields below are copied from the same value.
    const auto engineFacing = engineSettings.load();
    parameters.sub500AdaptiveFocus = engineFacing.sub500AdaptiveFocus;
    parameters.adaptiveCeilingDb = engineFacing.adaptiveCeilingDb;
    parameters.notchAuditionInvert = engineFacing.notchAuditionInvert;
    parameters.auditionBlendAmount = engineFacing.auditionBlendAmount;
    // Clamped before the cast, so a stored mode out of range never becomes an enum value beyond
    // kMaxSettingsMode.
    parameters.depthOverdrive = static_cast<Orvane::DepthOverdriveMode> (clampMode (engineFacing.depthOverdrive));
    parameters.mixTelemetry = clampMode (engineFacing.mixTelemetry);
    parameters.nodes = nodes;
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
    // Otherwise the same record as in processBlock, so the engine handles host bypass the same way
    // as the bypass switches.
    parameters.bypass = true;
    engine.processBlock (buffer, parameters);
}

double OrvaneAudioProcessor::getTailLengthSeconds() const { return kTailSeconds; }
bool OrvaneAudioProcessor::acceptsMidi() const { return false; }
bool OrvaneAudioProcessor::producesMidi() const { return false; }
bool OrvaneAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorParameter* OrvaneAudioProcessor::getBypassParameter() const
{
    // The hostBypass parameter. Programs, undo and the comparison slots keep its value, so the
    // host's bypass stays under the host's control.
    return apvts.getParameter (kPowerBypassId);
}

juce::AudioProcessorEditor* OrvaneAudioProcessor::createEditor()
{
    return new Ui::OrvaneAudioProcessorEditor (*this);
}

bool OrvaneAudioProcessor::hasEditor() const { return true; }

int OrvaneAudioProcessor::getNumPrograms() { return kNumPrograms; }
int OrvaneAudioProcessor::getCurrentProgram()
{
    // The host may ask from any thread while the message thread changes the index under the same
    // lock.
    const auto lock = lockState();
    return activePresetIdx;
}

void OrvaneAudioProcessor::setActivePresetIndex (int index)
{
    const auto lock = lockState();
    activePresetIdx = index;
}

// The release pairs with the acquire in getHostChangeCount. The unsigned count wraps, so readers
// should compare for a change rather than for a larger value.
void OrvaneAudioProcessor::noteHostChange() noexcept { hostChangeCount.fetch_add (1, std::memory_order_release); }
void OrvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

bool OrvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    const bool monoOrStereo = output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
    // Input and output must match and be mono or stereo, so mono in with stereo out is rejected.
    return input == output && monoOrStereo;
}
} // namespace Orvane

// The JUCE plug-in entry point; the host wrapper takes ownership of the new processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Orvane::OrvaneAudioProcessor();
}
