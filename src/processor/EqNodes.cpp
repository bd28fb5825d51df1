#include "processor/EqNodeLimits.h"
#include "processor/PluginProcessor.h"

#include <optional>

namespace Orvane
{
namespace
{
// How often the message thread looks for automation of the EQ parameters: well inside one
// display frame.
constexpr int kCoreFollowIntervalMs = 10;

// The four fixed nodes and the parameters they mirror.
struct CoreSlot
{
    Orvane::EqNodeType type;
    Orvane::Param freqParameter;
    std::optional<Orvane::Param> gainParameter;
    float q;
};

constexpr CoreSlot kCoreSlots[OrvaneAudioProcessor::kNumCoreNodes] = {
    { Orvane::EqNodeType::lowCut, Orvane::Param::lowCutHz, std::nullopt, 1.0f },
    { Orvane::EqNodeType::bell, Orvane::Param::bell1Freq, Orvane::Param::bell1Gain, 1.2f },
    { Orvane::EqNodeType::bell, Orvane::Param::bell2Freq, Orvane::Param::bell2Gain, 1.1f },
    { Orvane::EqNodeType::highShelf, Orvane::Param::highShelfHz, Orvane::Param::highShelfGain, 1.0f },
};

// The followed values are kept for the run of EQ parameters that closes the table.
constexpr auto kFirstCoreParameter = Orvane::Param::lowCutHz;
static_assert (Orvane::parameterIndex (Orvane::Param::highShelfGain) - Orvane::parameterIndex (kFirstCoreParameter) + 1
                   == OrvaneAudioProcessor::kNumCoreParameters,
               "the EQ parameters are one run in the table");

size_t followedIndex (Orvane::Param parameter)
{
    return Orvane::parameterIndex (parameter) - Orvane::parameterIndex (kFirstCoreParameter);
}
} // namespace

float OrvaneAudioProcessor::rawValue (Orvane::Param parameter) const noexcept
{
    const auto* value = rawParams[Orvane::parameterIndex (parameter)];
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

Orvane::EqTargetNode OrvaneAudioProcessor::makeCoreNode (int slot) const
{
    const auto& core = kCoreSlots[slot];
    Orvane::EqTargetNode node;
    node.active = true;
    node.type = core.type;
    node.freq = rawValue (core.freqParameter);
    node.gain = core.gainParameter.has_value() ? rawValue (*core.gainParameter) : 0.0f;
    node.q = core.q;
    return node;
}

void OrvaneAudioProcessor::resetNodesFromCoreApvts()
{
    const auto lock = lockState();
    eqNodes.fill (Orvane::EqTargetNode {});
    for (int slot = 0; slot < kNumCoreNodes; ++slot)
        eqNodes[static_cast<size_t> (slot)] = makeCoreNode (slot);

    publishNodes();
    rememberAllCoreParameterValues();
}

void OrvaneAudioProcessor::replaceEqNodes (const Orvane::EqNodeArray& nodes)
{
    const auto lock = lockState();
    eqNodes = nodes;
    publishNodes();
}

void OrvaneAudioProcessor::applyLoadedNodes (const Orvane::EqNodeArray& nodes)
{
    const auto lock = lockState();
    replaceEqNodes (nodes);
    rememberAllCoreParameterValues();
}

void OrvaneAudioProcessor::updateEqNode (int index, const Orvane::EqTargetNode& node, bool syncParameters)
{
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (Orvane::kNumEqNodes))
        return;

    const auto lock = lockState();
    auto stored = node;
    // The state reader maps unknown types to a shelf too, so a save and reload keeps the sound.
    stored.type = static_cast<Orvane::EqNodeType> (juce::jlimit (static_cast<int> (Orvane::EqNodeType::lowCut),
                                                                 static_cast<int> (Orvane::EqNodeType::highShelf),
                                                                 static_cast<int> (node.type)));
    stored.freq = juce::jlimit (Orvane::kMinNodeHz, Orvane::kMaxNodeHz, node.freq);
    stored.gain = stored.type == Orvane::EqNodeType::lowCut ? 0.0f
                                                            : juce::jlimit (-Orvane::kMaxNodeGainDb, Orvane::kMaxNodeGainDb, node.gain);
    stored.q = juce::jlimit (Orvane::kMinNodeQ, Orvane::kMaxNodeQ, node.q);

    if (stored.solo)
        for (auto& other : eqNodes)
            other.solo = false;

    eqNodes[static_cast<size_t> (index)] = stored;
    publishNodes();

    if (! syncParameters || ! stored.active || index >= kNumCoreNodes)
        return;

    const auto& core = kCoreSlots[index];
    if (stored.type != core.type)
        return;

    // The parameter takes the nearest value it can hold; the node keeps its own frequency.
    if (auto* freqParameter = apvts.getParameter (Orvane::parameterId (core.freqParameter)))
        writeParameterPlain (core.freqParameter, freqParameter->getNormalisableRange().getRange().clipValue (stored.freq));
    if (core.gainParameter.has_value())
        writeParameterPlain (*core.gainParameter, stored.gain);

    // These parameter changes came from the node, so they must not move it again.
    rememberCoreParameterValues (index);
}

void OrvaneAudioProcessor::publishNodes() { nodeExchange.publish (eqNodes); }

Orvane::EqNodeArray OrvaneAudioProcessor::getEqNodes() const
{
    const auto lock = lockState();
    return eqNodes;
}

Orvane::EqNodeArray OrvaneAudioProcessor::getPublishedNodes() const
{
    const auto lock = lockState();
    return nodeExchange.getPublished();
}

const Orvane::EqNodeArray& OrvaneAudioProcessor::readAudioNodes() noexcept { return nodeExchange.read(); }

void OrvaneAudioProcessor::writeParameterPlain (Orvane::Param parameter, float plainValue)
{
    writeParameterPlain (Orvane::parameterId (parameter), plainValue);
}

void OrvaneAudioProcessor::writeParameterPlain (const char* parameterId, float plainValue)
{
    if (auto* parameter = apvts.getParameter (parameterId))
    {
        const auto normalised = parameter->convertTo0to1 (plainValue);
        parameter->setValue (normalised);
        parameter->sendValueChangedMessageToListeners (normalised);
    }
}

void OrvaneAudioProcessor::rememberCoreParameterValues (int slot)
{
    const auto& core = kCoreSlots[slot];
    followedCoreValues[followedIndex (core.freqParameter)] = rawValue (core.freqParameter);
    if (core.gainParameter.has_value())
        followedCoreValues[followedIndex (*core.gainParameter)] = rawValue (*core.gainParameter);
}

void OrvaneAudioProcessor::rememberAllCoreParameterValues()
{
    for (int slot = 0; slot < kNumCoreNodes; ++slot)
        rememberCoreParameterValues (slot);
}

void OrvaneAudioProcessor::followCoreParameters()
{
    // A host may load a state on its own thread meanwhile: the followed values and the nodes
    // move together with it, never half way.
    const auto lock = lockState();
    bool moved = false;

    for (int slot = 0; slot < kNumCoreNodes; ++slot)
    {
        const auto& core = kCoreSlots[slot];
        const auto changed = [this] (std::optional<Orvane::Param> parameter) {
            return parameter.has_value() && rawValue (*parameter) != followedCoreValues[followedIndex (*parameter)];
        };

        if (! changed (core.freqParameter) && ! changed (core.gainParameter))
            continue;

        rememberCoreParameterValues (slot);

        // A live node of the slot's own kind keeps the shape the user gave it; anything else
        // becomes the node the parameters describe.
        auto& node = eqNodes[static_cast<size_t> (slot)];
        const auto target = makeCoreNode (slot);
        if (node.active && node.type == target.type)
        {
            node.freq = target.freq;
            node.gain = target.gain;
        }
        else
        {
            node = target;
        }
        moved = true;
    }

    if (moved)
        publishNodes();
}

void OrvaneAudioProcessor::CoreParameterFollower::start() { startTimer (kCoreFollowIntervalMs); }

void OrvaneAudioProcessor::CoreParameterFollower::timerCallback() { processor.followCoreParameters(); }
} // namespace Orvane
