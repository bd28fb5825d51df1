#pragma once

#include "engine/EngineRecords.h"
#include "engine/FrameControls.h"
#include "engine/FrameLayout.h"

#include <tuple>

struct SpectralResonanceEngineTestAccess;

namespace Orvane::Engine
{
// Gain ballistics, solo audition and gain application: each bin's applied cut follows its
// shaped target (attack as it deepens, release otherwise), and both channels' spectra take
// the applied gains, or the audition band while a node is soloed.
class OutputStage
{
public:
    using Curves = float[2][kNumBins];

    // Nothing to build ahead of audio: the audition band follows the soloed node frame by frame.
    void prepare() noexcept {}
    // No cut applied.
    void reset() noexcept;
    // Moves the applied cuts towards the targets and applies them to the channels' spectra;
    // returns the frame's deepest applied cut in dB (positive).
    float process (const Orvane::Parameters& parameters, const FrameControls& controls, const Curves& targetGainDb, const float* binFreq,
                   float* const (&re)[2], float* const (&im)[2]) noexcept;

    // The applied cut per channel and bin, in dB.
    const Curves& appliedGainDb() const noexcept { return smoothGainDb; }

private:
    friend struct ::SpectralResonanceEngineTestAccess;

    struct BallisticsCoefficients
    {
        float attack = 0.0f, release = 0.0f;
    };

    // What the knobs' coefficients follow.
    struct BallisticsKey
    {
        float attackMs = 0.0f, releaseMs = 0.0f, curveSmooth = 0.0f, frameRate = 0.0f;
        auto tie() const noexcept { return std::tie (attackMs, releaseMs, curveSmooth, frameRate); }
        bool operator== (const BallisticsKey& other) const noexcept { return tie() == other.tie(); }
    };

    static BallisticsKey ballisticsKeyOf (const Orvane::Parameters& parameters, const FrameControls& controls) noexcept
    {
        return { parameters.attackMs, parameters.releaseMs, parameters.curveSmooth, controls.frameRate };
    }
    static BallisticsCoefficients knobBallistics (const BallisticsKey& key) noexcept;
    static BallisticsCoefficients guardedBallistics (BallisticsCoefficients coefficients, const FrameControls& controls) noexcept;
    static BallisticsCoefficients computeBallistics (const Orvane::Parameters& parameters, const FrameControls& controls) noexcept;
    BallisticsCoefficients currentBallistics (const Orvane::Parameters& parameters, const FrameControls& controls) noexcept;
    void updateAuditionBand (const Orvane::Parameters& parameters, int soloIndex, const float* binFreq) noexcept;
    float applyBallistics (const float* target, int channel, const BallisticsCoefficients& coefficients) noexcept;
    void applyGains (const float* gains, float* re, float* im) noexcept;

    float gainLin[kNumBins] {};
    float smoothGainDb[2][kNumBins] {};
    float auditionGain[kNumBins] {};
    BallisticsCoefficients keptBallistics {};
    BallisticsKey keptBallisticsKey {};
    bool keptBallisticsValid = false;
};
} // namespace Orvane::Engine
