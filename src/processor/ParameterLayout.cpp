/*
 * Builds the host parameters from the parameter table, and snaps switch parameters back to exactly
 * off or on after a state restore.
 */
#include "processor/PluginProcessor.h"

namespace Orvane
{
namespace
{
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const Orvane::ParameterSpec& spec)
{
    const juce::ParameterID id { spec.id, Orvane::kParameterVersion };

    if (spec.kind == Orvane::ParamKind::onOff)
        return std::make_unique<juce::AudioParameterBool> (id, spec.name, spec.defaultValue > 0.5f);

    return std::make_unique<juce::AudioParameterFloat> (
        id, spec.name, juce::NormalisableRange<float> (spec.minimum, spec.maximum, spec.interval, spec.skew), spec.defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout OrvaneAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : Orvane::kParameterTable)
        layout.add (makeParameter (spec));

    return layout;
}

void OrvaneAudioProcessor::settleSwitchParameters()
{
    for (const auto& spec : Orvane::kParameterTable)
    {
        if (spec.kind != Orvane::ParamKind::onOff)
            continue;

        auto* parameter = apvts.getParameter (spec.id);
        if (parameter == nullptr)
            continue;

        // The parameter's own range snaps to the value its raw atomic, the saved state and the
        // audio blocks already hold.
        const auto current = parameter->getValue();
        // A round trip through the parameter's own range, which has interval 1. A value of 0.7
        // comes back as 1, so only in-between values differ and get written to the host.
        const auto settled = parameter->convertTo0to1 (parameter->convertFrom0to1 (current));
        if (current != settled)
            parameter->setValueNotifyingHost (settled);
    }
}
} // namespace Orvane
