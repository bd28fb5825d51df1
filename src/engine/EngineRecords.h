#pragma once

#include <array>
#include <cstdint>
#include <tuple>

namespace Orvane
{
// The kind of an EQ target node, by the integer saved states and preset files hold. A node
// may still carry another value (from a caller that skipped the editing rule); the engine
// ignores such a node.
enum class EqNodeType : int
{
    lowCut = 0,
    bell = 1,
    highShelf = 2
};

constexpr bool isKnownNodeType (EqNodeType type) noexcept
{
    return static_cast<int> (type) >= static_cast<int> (EqNodeType::lowCut)
        && static_cast<int> (type) <= static_cast<int> (EqNodeType::highShelf);
}

// One EQ target node. The editing clamps belong to the processor; the engine accepts any
// values and applies its own floors.
struct EqTargetNode
{
    bool active = false;
    bool bypassed = false;
    bool solo = false;
    EqNodeType type = EqNodeType::bell;
    float freq = 1000.0f;
    float gain = 0.0f;
    float q = 1.2f;

    // Every field, for equality and cache keys: a new field belongs here too.
    auto tie() const noexcept { return std::tie (active, bypassed, solo, type, freq, gain, q); }
    bool operator== (const EqTargetNode& other) const noexcept { return tie() == other.tie(); }
    bool operator!= (const EqTargetNode& other) const noexcept { return ! (*this == other); }
};

// What a node's curve depends on: everything but solo, which only chooses the audition.
inline EqTargetNode shapeOf (EqTargetNode node) noexcept
{
    node.solo = false;
    return node;
}

inline bool sameShape (const EqTargetNode& a, const EqTargetNode& b) noexcept { return shapeOf (a) == shapeOf (b); }

// An active node of the given type, neither bypassed nor soloed.
inline EqTargetNode makeActiveNode (EqNodeType type, float freq, float gain, float q) noexcept
{
    EqTargetNode node;
    node.active = true;
    node.type = type;
    node.freq = freq;
    node.gain = gain;
    node.q = q;
    return node;
}

constexpr int kNumEqNodes = 12;
using EqNodeArray = std::array<EqTargetNode, kNumEqNodes>;

// How depth above 100 % turns into cut depth, by the integer the settings hold.
enum class DepthOverdriveMode : int
{
    unlock2x = 0,
    ceilingCap = 1,
    early2x = 2
};

// Everything the engine needs for one audio block. Built on the stack by the processor for
// every block and by the analyzer view for its EQ curve; the engine only reads it.
// The defaults are a working setting near the factory programs' (depth, sharpness, curve
// smoothing, guard and automatic gain differ from the host's transparent defaults), for code
// that drives the engine directly; the processor writes every field, so they never reach the
// audio.
struct Parameters
{
    float depth = 0.45f;
    float sharpness = 0.55f;
    float selectivity = 0.5f;
    float curveSmooth = 0.35f;
    float transientGuard = 0.55f;
    float attackMs = 6.0f;
    float releaseMs = 85.0f;
    float stereoLink = 0.75f;
    float msBalance = 0.0f;
    float mix = 1.0f;
    bool hardMode = false;
    bool deltaListen = false;
    bool autoGain = true;
    bool bypass = false;
    bool sub500AdaptiveFocus = true;
    float adaptiveCeilingDb = -14.0f;
    bool notchAuditionInvert = false;
    float auditionBlendAmount = 0.75f;
    DepthOverdriveMode depthOverdrive = DepthOverdriveMode::unlock2x;
    int mixTelemetry = 0;
    EqNodeArray nodes {};
};
} // namespace Orvane

constexpr int kUiDisplayPoints = 128;
constexpr int kUiDetectorPeaks = 8;

struct DetectorPeak
{
    std::uint8_t active = 0;
    float freqHz = 0.0f;
    float levelDb = -90.0f;
    float strength = 0.0f;
};

// What one analysis frame publishes for the window.
struct UiSnapshot
{
    std::array<float, kUiDisplayPoints> inputDb {};
    std::array<float, kUiDisplayPoints> outputDb {};
    std::array<float, kUiDisplayPoints> reductionDb {};
    DetectorPeak peaks[kUiDetectorPeaks] {};
};
