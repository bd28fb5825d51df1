/*
 * Holds the factory programs as tables and applies them to the parameters. Each studio preset
 * writes the common values, then one row of sixteen values. The transparent program resets every
 * parameter but Power Bypass to its layout default. Both paths end by settling the switch
 * parameters and rebuilding the EQ nodes from the core parameters, all under the state lock.
 */
#include "processor/PluginProcessor.h"

namespace Orvane
{
namespace
{
// The first six names match the rows of kPresetValues by index, the same index applyStudioPreset
// uses.
constexpr const char* kPresetNames[OrvaneAudioProcessor::kNumPrograms] = {
    "Master Orva",
    "Vocal Velvet",
    "Harsh Synth",
    "Cymbal Smooth",
    "Mud Cleaner",
    "Acoustic Polish",
    "Init (Transparent)",
};

// Rows in kPresetValues; a studio index above the last row is clamped to it.
constexpr int kNumFactoryPresets = 6;
constexpr float kOn = 1.0f;
constexpr float kOff = 0.0f;

using Orvane::Param;

struct PresetValue
{
    Param parameter;
    float value;
};

// Written first by every factory preset.
constexpr PresetValue kCommonPresetValues[] = {
    { Param::curveSmooth, 0.35f },
    { Param::autoGain, kOn },
    { Param::deltaListen, kOff },
    { Param::bypass, kOff },
    { Param::mix, 1.0f },
};

constexpr Param kPresetParameters[] = {
    Param::depth,
    Param::sharpness,
    Param::selectivity,
    Param::transientGuard,
    Param::attackMs,
    Param::releaseMs,
    Param::stereoLink,
    Param::msBalance,
    Param::hardMode,
    Param::lowCutHz,
    Param::bell1Freq,
    Param::bell1Gain,
    Param::bell2Freq,
    Param::bell2Gain,
    Param::highShelfHz,
    Param::highShelfGain,
};
// The width of each kPresetValues row, sixteen, one column per listed parameter.
constexpr int kNumPresetParameters = static_cast<int> (std::size (kPresetParameters));

// One row per preset, in the order of kPresetParameters; switches as kOn / kOff.
constexpr float kPresetValues[kNumFactoryPresets][kNumPresetParameters] = {
    { 0.36f, 0.52f, 0.58f, 0.18f, 8.0f, 95.0f, 0.85f, 0.00f, kOff, 130.0f, 480.0f, -0.5f, 3400.0f, -2.5f, 9500.0f, -1.5f },
    { 0.54f, 0.68f, 0.52f, 0.58f, 2.5f, 60.0f, 1.00f, -0.35f, kOff, 190.0f, 680.0f, 1.5f, 3100.0f, -3.5f, 6800.0f, -4.5f },
    { 0.62f, 0.62f, 0.44f, 0.52f, 4.0f, 80.0f, 0.60f, 0.25f, kOn, 150.0f, 900.0f, -1.5f, 3800.0f, -4.5f, 9000.0f, -3.0f },
    { 0.58f, 0.72f, 0.48f, 0.20f, 5.0f, 110.0f, 0.45f, 0.30f, kOff, 420.0f, 1200.0f, 3.0f, 5200.0f, -4.0f, 9800.0f, -5.0f },
    { 0.56f, 0.46f, 0.50f, 0.25f, 12.0f, 125.0f, 0.90f, -0.20f, kOff, 85.0f, 340.0f, -6.0f, 3200.0f, 3.5f, 9500.0f, 4.0f },
    { 0.48f, 0.78f, 0.64f, 0.16f, 6.5f, 90.0f, 0.70f, 0.00f, kOff, 95.0f, 260.0f, -3.5f, 2900.0f, -2.8f, 8500.0f, -1.0f },
};
} // namespace

void OrvaneAudioProcessor::setCurrentProgram (int index)
{
    const auto lock = lockState();
    // Any index other than kInitProgram goes to the studio path and is clamped there, so a host
    // index of 9 plays the last studio preset.
    if (index == kInitProgram)
        applyInitPreset();
    else
        applyStudioPreset (index);
    noteHostChange();
}

const juce::String OrvaneAudioProcessor::getProgramName (int index)
{
    // Clamped so a host asking for an index out of range gets the first or last name instead of
    // reading past the table.
    return kPresetNames[juce::jlimit (0, kNumPrograms - 1, index)];
}

void OrvaneAudioProcessor::applyStudioPreset (int index)
{
    const auto preset = juce::jlimit (0, kNumFactoryPresets - 1, index);
    const auto lock = lockState();
    activePresetIdx = preset;

    // The common values go first, then the row in kPresetParameters order: preset 0 writes depth
    // 0.36 first and highShelfGain -1.5 last.
    for (const auto& common : kCommonPresetValues)
        writeParameterPlain (common.parameter, common.value);

    for (int i = 0; i < kNumPresetParameters; ++i)
        writeParameterPlain (kPresetParameters[i], kPresetValues[preset][i]);

    // Runs only after every write, so the rebuilt nodes take this preset's EQ frequencies and
    // gains, not the earlier ones.
    settleSwitchParameters();
    resetNodesFromCoreApvts();
}

void OrvaneAudioProcessor::applyInitPreset()
{
    const auto lock = lockState();
    activePresetIdx = kInitProgram;

    // The transparent program is the layout's own defaults, in host order; Power Bypass is
    // the host's and stays as it is.
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->paramID != kPowerBypassId)
            writeParameterPlain (ranged->paramID.toRawUTF8(), ranged->convertFrom0to1 (ranged->getDefaultValue()));

    settleSwitchParameters();
    resetNodesFromCoreApvts();
}
} // namespace Orvane
