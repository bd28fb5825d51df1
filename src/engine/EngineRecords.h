#pragma once

#include <array>
#include <cstdint>

namespace Orvane
{
// One EQ target node. The editing clamps belong to the processor; the engine accepts any
// values and applies its own floors.
struct EqTargetNode
{
    bool active = false;
    bool bypassed = false;
    bool solo = false;
    int type = 1; // 0 low cut, 1 bell, 2 high shelf; other values are ignored by the engine
    float freq = 1000.0f;
    float gain = 0.0f;
    float q = 1.2f;
};

// An active node of the given type (0 low cut, 1 bell, 2 high shelf), neither bypassed nor
// soloed.
inline EqTargetNode makeActiveNode (int type, float freq, float gain, float q) noexcept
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

// Everything the engine needs for one audio block. Built on the stack by the processor for
// every block and by the analyzer view for its EQ curve; the engine only reads it.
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
    int depthOverdrive = 0;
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
