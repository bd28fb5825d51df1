#include "processor/PluginProcessor.h"

namespace
{
constexpr int kParameterVersion = 1;

struct FloatParameterSpec
{
    const char* id;
    const char* name;
    float minimum, maximum, interval, skew, defaultValue;
};

struct BoolParameterSpec
{
    const char* id;
    const char* name;
};

// Host order: ten continuous controls, five switches, then the seven values of the four
// fixed EQ target nodes.
constexpr FloatParameterSpec kControlParameters[] = {
    { "depth", "Depth", 0.0f, 2.0f, 0.005f, 1.0f, 0.0f },
    { "sharpness", "Sharpness", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f },
    { "selectivity", "Selectivity", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f },
    { "curveSmooth", "EQ Smooth", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "transientGuard", "Transient Suppress", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "attackMs", "Attack", 0.5f, 60.0f, 0.1f, 0.45f, 6.0f },
    { "releaseMs", "Release", 15.0f, 350.0f, 1.0f, 0.5f, 85.0f },
    { "stereoLink", "Stereo Link", 0.0f, 1.0f, 0.01f, 1.0f, 0.75f },
    { "msBalance", "M/S Focus", -1.0f, 1.0f, 0.01f, 1.0f, 0.0f },
    { "mix", "Mix", 0.0f, 1.0f, 0.01f, 1.0f, 1.0f },
};

constexpr BoolParameterSpec kSwitchParameters[] = {
    { "hardMode", "Hard Mode" },
    { "deltaListen", "Delta Listen" },
    { "autoGain", "Auto Gain" },
    { "bypass", "Bypass" },
    { "hostBypass", "Power Bypass" },
};

constexpr FloatParameterSpec kEqParameters[] = {
    { "lowCutHz", "Sub Protect Hz", 20.0f, 500.0f, 1.0f, 0.35f, 20.0f },
    { "bell1Freq", "Focus 1 Freq", 120.0f, 2500.0f, 1.0f, 0.35f, 500.0f },
    { "bell1Gain", "Focus 1 Gain", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f },
    { "bell2Freq", "Focus 2 Freq", 1000.0f, 11000.0f, 1.0f, 0.35f, 3400.0f },
    { "bell2Gain", "Focus 2 Gain", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f },
    { "highShelfHz", "Air Orva Hz", 4000.0f, 18000.0f, 10.0f, 0.45f, 9500.0f },
    { "highShelfGain", "Air Orva Gain", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f },
};

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const FloatParameterSpec& spec)
{
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { spec.id, kParameterVersion }, spec.name,
        juce::NormalisableRange<float> (spec.minimum, spec.maximum, spec.interval, spec.skew), spec.defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout OrvaneAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : kControlParameters)
        layout.add (makeFloatParameter (spec));

    for (const auto& spec : kSwitchParameters)
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { spec.id, kParameterVersion }, spec.name, false));

    for (const auto& spec : kEqParameters)
        layout.add (makeFloatParameter (spec));

    return layout;
}

void OrvaneAudioProcessor::settleSwitchParameters()
{
    for (const auto& spec : kSwitchParameters)
    {
        auto* parameter = apvts.getParameter (spec.id);
        if (parameter == nullptr)
            continue;

        // The parameter's own range snaps to the value its raw atomic, the saved state and the
        // audio blocks already hold.
        const auto current = parameter->getValue();
        const auto settled = parameter->convertTo0to1 (parameter->convertFrom0to1 (current));
        if (current != settled)
            parameter->setValueNotifyingHost (settled);
    }
}
