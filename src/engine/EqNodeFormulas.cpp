#include "engine/EqNodeFormulas.h"

#include "engine/EngineMath.h"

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
} // namespace

float bellBiasDb (float f, const EqTargetNode& node) noexcept
{
    if (std::abs (node.gain) < kFlatGainDb)
        return 0.0f;

    const float widthOctaves = bellWidthOctaves (node);
    const float x = std::log2 (std::max (f, kLowestShapeHz) / std::max (node.freq, kLowestShapeHz)) / widthOctaves;
    return node.gain * std::exp (-0.5f * x * x);
}

float shelfBiasDb (float f, const EqTargetNode& node) noexcept
{
    if (std::abs (node.gain) < kFlatGainDb)
        return 0.0f;

    const float steepness = shelfSteepness (node);
    const float octaves = std::log2 (std::max (f, kLowestShapeHz) / std::max (node.freq, kLowestShelfHz));
    return node.gain / (1.0f + std::exp (-steepness * octaves));
}

void bellBiasDb (const float* f, const EqTargetNode& node, float* biasDb, int count) noexcept
{
    if (std::abs (node.gain) < kFlatGainDb)
    {
        std::fill_n (biasDb, count, 0.0f);
        return;
    }

    const float widthOctaves = bellWidthOctaves (node);
    const float centre = std::max (node.freq, kLowestShapeHz);
    for (int k = 0; k < count; ++k)
    {
        const float x = std::log2 (std::max (f[k], kLowestShapeHz) / centre) / widthOctaves;
        biasDb[k] = node.gain * std::exp (-0.5f * x * x);
    }
}

void shelfBiasDb (const float* f, const EqTargetNode& node, float* biasDb, int count) noexcept
{
    if (std::abs (node.gain) < kFlatGainDb)
    {
        std::fill_n (biasDb, count, 0.0f);
        return;
    }

    const float steepness = shelfSteepness (node);
    const float corner = std::max (node.freq, kLowestShelfHz);
    for (int k = 0; k < count; ++k)
    {
        const float octaves = std::log2 (std::max (f[k], kLowestShapeHz) / corner);
        biasDb[k] = node.gain / (1.0f + std::exp (-steepness * octaves));
    }
}

float lowCutGate (float f, const EqTargetNode& node) noexcept
{
    if (node.freq <= kLowCutOpenHz)
        return 1.0f;
    if (f <= node.freq)
        return 0.0f;

    const float spanOctaves = std::clamp (0.75f / std::max (node.q, 0.35f), 0.18f, 1.8f);
    return EngineMath::smoothstep (EngineMath::clamp01 (std::log2 (f / node.freq) / spanOctaves));
}
} // namespace Orvane
