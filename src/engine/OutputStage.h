#pragma once

#include "engine/EngineRecords.h"
#include "engine/FrameControls.h"
#include "engine/FrameLayout.h"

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

    static BallisticsCoefficients computeBallistics (const Orvane::Parameters& parameters, const FrameControls& controls) noexcept;
    void updateAuditionBand (const Orvane::Parameters& parameters, int soloIndex, const float* binFreq) noexcept;
    float applyBallistics (const float* target, int channel, const BallisticsCoefficients& coefficients) noexcept;
    void applyGains (const float* gains, float* re, float* im) noexcept;

    float gainLin[kNumBins] {};
    float smoothGainDb[2][kNumBins] {};
    float auditionGain[kNumBins] {};
};
} // namespace Orvane::Engine
