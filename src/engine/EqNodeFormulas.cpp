#include "engine/EqNodeFormulas.h"

#include "engine/EngineMath.h"
#include "simd/LaneMath.h"
#include "simd/Platform.h"

#include <algorithm>
#include <cmath>

namespace Orvane
{
namespace
{
// Below a hundredth of a dB a node is treated as flat.
constexpr float kFlatGainDb = 0.01f;
constexpr float kLowestShapeHz = 10.0f;
constexpr float kLowestShelfHz = 40.0f;
// A low cut at or below this frequency lets everything through.
constexpr float kLowCutOpenHz = 22.0f;

float bellWidthOctaves (const EqTargetNode& node) noexcept { return std::clamp (1.0f / std::max (node.q, 0.25f), 0.1f, 3.5f); }
float shelfSteepness (const EqTargetNode& node) noexcept { return std::clamp (2.4f * node.q, 1.0f, 9.0f); }

// The shapes for one frequency or eight, from the frequency's log2 and what depends only on
// the node: the same operations either way, so the engine's lanes and a single value agree to
// the last bit.
template <typename Value>
[[gnu::always_inline]] inline Value bellShape (const Value& log2Hz, float gain, float centreLog2, float inverseWidth) noexcept
{
    const Value x = (log2Hz - centreLog2) * inverseWidth;
    return gain * LaneMath::exp (-0.5f * x * x);
}

template <typename Value>
[[gnu::always_inline]] inline Value shelfShape (const Value& log2Hz, float gain, float cornerLog2, float steepness) noexcept
{
    return gain / (1.0f + LaneMath::exp (-steepness * (log2Hz - cornerLog2)));
}

// Runs a shape over many frequencies, eight at a time, the rest one by one. Each shape is a
// long chain of dependent operations: two vectors per step keep the arithmetic units busy.
template <typename Shape>
[[gnu::always_inline]] inline void shapeAll (const float* log2Hz, float* out, int count, Shape&& shape) noexcept
{
    int k = 0;
    for (; k + 2 * Lanes::kWidth <= count; k += 2 * Lanes::kWidth)
    {
        const Lanes::Float8 first = shape (Lanes::load (log2Hz + k));
        const Lanes::Float8 second = shape (Lanes::load (log2Hz + k + Lanes::kWidth));
        Lanes::store (out + k, first);
        Lanes::store (out + k + Lanes::kWidth, second);
    }
    for (; k + Lanes::kWidth <= count; k += Lanes::kWidth)
        Lanes::store (out + k, shape (Lanes::load (log2Hz + k)));
    for (; k < count; ++k)
        out[k] = shape (log2Hz[k]);
}
} // namespace

float shapeLog2Hz (float f) noexcept
{
    return LaneMath::log2 (std::max (f, kLowestShapeHz));
}

float bellBiasDb (float f, const EqTargetNode& node) noexcept
{
    if (std::abs (node.gain) < kFlatGainDb)
        return 0.0f;
    return bellShape (shapeLog2Hz (f), node.gain, shapeLog2Hz (node.freq), 1.0f / bellWidthOctaves (node));
}

float shelfBiasDb (float f, const EqTargetNode& node) noexcept
{
    if (std::abs (node.gain) < kFlatGainDb)
        return 0.0f;
    return shelfShape (shapeLog2Hz (f), node.gain, LaneMath::log2 (std::max (node.freq, kLowestShelfHz)), shelfSteepness (node));
}

ORVANE_LANE_CLONES
void bellBiasDb (const float* log2Hz, const EqTargetNode& node, float* biasDb, int count) noexcept
{
    if (std::abs (node.gain) < kFlatGainDb)
    {
        std::fill_n (biasDb, count, 0.0f);
        return;
    }

    const float centreLog2 = shapeLog2Hz (node.freq);
    const float inverseWidth = 1.0f / bellWidthOctaves (node);
    shapeAll (log2Hz, biasDb, count, [&] (const auto& l) { return bellShape (l, node.gain, centreLog2, inverseWidth); });
}

ORVANE_LANE_CLONES
void shelfBiasDb (const float* log2Hz, const EqTargetNode& node, float* biasDb, int count) noexcept
{
    if (std::abs (node.gain) < kFlatGainDb)
    {
        std::fill_n (biasDb, count, 0.0f);
        return;
    }

    const float cornerLog2 = LaneMath::log2 (std::max (node.freq, kLowestShelfHz));
    const float steepness = shelfSteepness (node);
    shapeAll (log2Hz, biasDb, count, [&] (const auto& l) { return shelfShape (l, node.gain, cornerLog2, steepness); });
}

float lowCutGate (float f, const EqTargetNode& node) noexcept
{
    if (node.freq <= kLowCutOpenHz)
        return 1.0f;
    if (f <= node.freq)
        return 0.0f;

    const float spanOctaves = std::clamp (0.75f / std::max (node.q, 0.35f), 0.18f, 1.8f);
    return EngineMath::smoothstep (EngineMath::clamp01 (LaneMath::log2 (f / node.freq) / spanOctaves));
}
} // namespace Orvane
