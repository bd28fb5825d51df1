// Gain ballistics, solo audition and gain application.

#include "engine/OutputStage.h"

#include "engine/EngineMath.h"
#include "engine/VectorLevels.h"
#include "simd/LaneVectors.h"
#include "simd/Platform.h"

#include <algorithm>
#include <cmath>

using namespace Orvane::EngineMath;

namespace Orvane::Engine
{
namespace
{
// Attack knob 0.5..60 ms maps to time constants of 3..148 ms; the lowest 0.8 % is instant.
constexpr float kAttackKnobMinimumMs = 0.5f;
constexpr float kAttackKnobSpanMs = 59.5f;
constexpr float kInstantAttack = 0.008f;
constexpr float kAttackBaseSeconds = 0.003f;
constexpr float kAttackSpanSeconds = 0.145f;
constexpr float kAttackCurve = 1.35f;
constexpr float kShortestTimeSeconds = 0.00001f;
// Release knob 15..350 ms maps to 7..687 ms, lengthened by curve smoothing.
constexpr float kReleaseKnobMinimumMs = 15.0f;
constexpr float kReleaseKnobSpanMs = 335.0f;
constexpr float kReleaseBaseSeconds = 0.007f;
constexpr float kReleaseSpanSeconds = 0.68f;
constexpr float kReleaseCurve = 1.45f;
constexpr float kReleaseSmoothStretch = 0.35f;
constexpr float kShortestReleaseFrames = 0.18f;
constexpr float kPushThreshold = 0.01f;
constexpr float kSlowestProtectedAttack = 0.99f;

// Audition band around the soloed node.
constexpr float kAuditionFloor = 0.04f;
constexpr float kAuditionInvertDepth = 0.94f;
constexpr float kLowestAuditionHz = 10.0f;
} // namespace


void OutputStage::reset() noexcept
{
    for (auto& channel : smoothGainDb)
        std::fill (std::begin (channel), std::end (channel), 0.0f);
}

float OutputStage::process (const Orvane::Parameters& parameters, const FrameControls& controls, const Curves& targetGainDb, const float* binFreq,
                            float* const (&re)[2], float* const (&im)[2]) noexcept
{
    const BallisticsCoefficients coefficients = currentBallistics (parameters, controls);
    if (controls.soloIndex >= 0)
        updateAuditionBand (parameters, controls.soloIndex, binFreq);
    // The audition band replaces the suppression gains for the audio only; the ballistics
    // keep following the suppression for the meters and the analyzer.
    const float* audioGains = controls.soloIndex >= 0 ? auditionGain : gainLin;

    float frameReduction = 0.0f;
    for (int c = 0; c < 2; ++c)
    {
        const float channelReduction = applyBallistics (targetGainDb[c], c, coefficients);
        frameReduction = std::max (frameReduction, channelReduction);
        // Gains of exactly 1 would leave the spectrum as it is.
        if (controls.soloIndex >= 0 || channelReduction > 0.0f)
            applyGains (audioGains, re[c], im[c]);
    }
    return frameReduction;
}

// The coefficients the attack and release knobs give at this frame rate, before the transient
// guard adjusts them.
OutputStage::BallisticsCoefficients OutputStage::knobBallistics (const BallisticsKey& key) noexcept
{
    BallisticsCoefficients coefficients;

    const float a = clamp01 ((key.attackMs - kAttackKnobMinimumMs) / kAttackKnobSpanMs);
    if (a > kInstantAttack)
    {
        const float attackSeconds = kAttackBaseSeconds + kAttackSpanSeconds * std::pow (a, kAttackCurve);
        if (attackSeconds > kShortestTimeSeconds)
            coefficients.attack = std::exp (-1.0f / (attackSeconds * key.frameRate));
    }

    const float r = (key.releaseMs - kReleaseKnobMinimumMs) / kReleaseKnobSpanMs;
    const float releaseSeconds = r < 0.0f ? kReleaseBaseSeconds : kReleaseBaseSeconds + kReleaseSpanSeconds * std::pow (std::min (r, 1.0f), kReleaseCurve);
    const float releaseFrames = (1.0f + kReleaseSmoothStretch * clamp01 (key.curveSmooth)) * releaseSeconds * key.frameRate;
    coefficients.release = std::exp (-1.0f / std::max (releaseFrames, kShortestReleaseFrames));
    return coefficients;
}

// A pushed guard speeds the attack during transients; a protecting guard slows the attack and
// speeds the release so that transients pass.
OutputStage::BallisticsCoefficients OutputStage::guardedBallistics (BallisticsCoefficients coefficients, const FrameControls& fc) noexcept
{
    const float T = fc.transient;
    if (fc.push > kPushThreshold)
        coefficients.attack *= 1.0f - 0.96f * fc.push * T;
    else
        coefficients.attack = std::clamp (coefficients.attack + 0.95f * fc.protect * T * (1.0f - coefficients.attack), 0.0f, kSlowestProtectedAttack);
    coefficients.release *= 1.0f - 0.97f * fc.protect * T;
    return coefficients;
}

OutputStage::BallisticsCoefficients OutputStage::computeBallistics (const Orvane::Parameters& parameters, const FrameControls& fc) noexcept
{
    return guardedBallistics (knobBallistics (ballisticsKeyOf (parameters, fc)), fc);
}

// The knobs' coefficients are kept while the knobs and the frame rate stay the same: their
// powers and exponentials would otherwise run every frame.
OutputStage::BallisticsCoefficients OutputStage::currentBallistics (const Orvane::Parameters& parameters, const FrameControls& fc) noexcept
{
    const BallisticsKey key = ballisticsKeyOf (parameters, fc);
    if (! (keptBallisticsValid && key == keptBallisticsKey))
    {
        keptBallistics = knobBallistics (key);
        keptBallisticsKey = key;
        keptBallisticsValid = true;
    }
    return guardedBallistics (keptBallistics, fc);
}

void OutputStage::updateAuditionBand (const Orvane::Parameters& parameters, int soloIndex, const float* binFreq) noexcept
{
    const auto& node = parameters.nodes[static_cast<size_t> (soloIndex)];
    const float blend = std::clamp (parameters.auditionBlendAmount, 0.1f, 1.0f);
    const float width = std::clamp (0.85f / std::max (node.q, 0.3f), 0.08f, 1.8f);
    const float centre = std::max (node.freq, kLowestAuditionHz);

    auditionGain[0] = 1.0f;
    for (int k = 1; k < kNumBins; ++k)
    {
        const float x = std::log2 (std::max (binFreq[k], kLowestAuditionHz) / centre) / width;
        const float g = std::exp (-0.5f * x * x);
        const float band = parameters.notchAuditionInvert ? 1.0f - kAuditionInvertDepth * g : kAuditionFloor + (1.0f - kAuditionFloor) * g;
        auditionGain[k] = 1.0f + (band - 1.0f) * blend;
    }
}

// Moves each bin's applied gain towards its target (attack when the cut deepens, release
// otherwise) and converts it to a linear gain. Returns the channel's deepest cut in dB.
ORVANE_LANE_CLONES
float OutputStage::applyBallistics (const float* target, int channel, const BallisticsCoefficients& coefficients) noexcept
{
    float* current = smoothGainDb[channel];

    for (int k = 1; k < kNumBins; ++k)
    {
        const float coef = target[k] < current[k] ? coefficients.attack : coefficients.release;
        current[k] = coef * current[k] + (1.0f - coef) * target[k];
    }

    // The deepest cut, as the most negative gain: a minimum is the same in any order, so it
    // runs on vector lanes (the compiler keeps a minimum's order and would not).
    using namespace Orvane::Lanes;
    Float8 deepestLanes {};
    int k = 1;
    for (; k + kWidth <= kNumBins; k += kWidth)
        deepestLanes = min (deepestLanes, load (current + k));
    float deepest = 0.0f;
    for (int lane = 0; lane < kWidth; ++lane)
        deepest = min (deepest, deepestLanes[lane]);
    for (; k < kNumBins; ++k)
        deepest = min (deepest, current[k]);

    // Cuts are never positive, so with no cut anywhere every gain is exactly 1.
    gainLin[0] = 1.0f;
    if (deepest < 0.0f)
        Orvane::EngineMath::decibelsToGains (current + 1, gainLin + 1, kNumBins - 1);
    else
        std::fill (gainLin + 1, gainLin + kNumBins, 1.0f);
    return -deepest;
}

// The real parts, then the imaginary ones. Both arrays lie a multiple of 4 KiB apart, and the
// processor first matches a load with the stores before it by the address's low 12 bits: a
// load of im[k] just after a store to re[k] would wait for that store.
ORVANE_LANE_CLONES
void OutputStage::applyGains (const float* gains, float* re, float* im) noexcept
{
    for (int k = 0; k < kNumBins; ++k)
        re[k] *= gains[k];
    for (int k = 0; k < kNumBins; ++k)
        im[k] *= gains[k];
}
} // namespace Orvane::Engine
