// Resynthesis and overlap-add, and the block's meters and diagnostics counters.

#include "engine/SpectralResonanceEngine.h"

#include "diagnostics/DiagnosticsEngine.h"
#include "engine/EngineMath.h"
#include "engine/simd/Platform.h"

#include <algorithm>
#include <cmath>

using namespace Orvane::EngineMath;

namespace
{
// 4096 for the transform pair times 2 for the overlap of the squared window at hop 512.
constexpr float kSynthesisScale = 1.0f / 8192.0f;

// A block counts as a CPU overrun when its processing takes more than 85% of its real-time length.
constexpr float kOverrunFraction = 0.85f;
// The block's real-time length is measured at no less than 8000 Hz, so a rate of zero cannot make
// it infinite.
constexpr double kLowestTimingRate = 8000.0;
} // namespace

void SpectralResonanceEngine::publishFrameReduction (float frameReduction, float grScale) noexcept
{
    // The frame's reduction is scaled by grScale, which is 1 or the mix share; it sets the current
    // reading and raises the held peak.
    const float frameGr = frameReduction * grScale;
    raiseToMaximum (grPeak, frameGr);
    grNow.store (frameGr, std::memory_order_relaxed);
}

void SpectralResonanceEngine::resynthesise (bool msMode, bool passThrough) noexcept
{
    if (passThrough)
    {
        // Left and right straight from the input: mid and side would recombine to them.
        gatherFrame (synthA, 0, 1.0f, false, passThroughWindow);
        gatherFrame (synthB, 1, -1.0f, false, passThroughWindow);
        // Pass-through skips the transform pair, so this path works without an inverse transform.
        overlapAdd (synthA, synthB);
        return;
    }

    inverseToSynthesis (splitReA, splitImA, synthA);
    inverseToSynthesis (splitReB, splitImB, synthB);

    // In mid/side mode synthA and synthB hold mid and side: (mid + side) and (mid − side) times
    // root one half give back left and right, so mid 1 and side 0 give 0.707 on each side.
    if (msMode)
    {
        for (int n = 0; n < kFftSize; ++n)
        {
            const float mid = synthA[n];
            const float side = synthB[n];
            synthA[n] = (mid + side) * kSqrtHalf;
            synthB[n] = (mid - side) * kSqrtHalf;
        }
    }

    overlapAdd (synthA, synthB);
}

ORVANE_LANE_CLONES
void SpectralResonanceEngine::inverseToSynthesis (const float* re, const float* im, float* synth) noexcept
{
    fftSetup.inverseToTime (re, im);
    const float* frameTimes4096 = fftSetup.timeSamples();

    // The window is applied again after the inverse transform, with the scale folded into its
    // factor.
    for (int n = 0; n < kFftSize; ++n)
        synth[n] = frameTimes4096[n] * (window[n] * kSynthesisScale);
}

// Adds the new frames from the next sample onward, as two contiguous runs of the ring.
ORVANE_LANE_CLONES
void SpectralResonanceEngine::overlapAdd (const float* synthL, const float* synthR) noexcept
{
    const int start = writeIndex;
    // With start 1000 cells before the ring's end, samples 0..999 fill up to the end and the rest
    // wrap to cell 0.
    const int firstRun = std::min (kFftSize, kRingSize - start);

    for (int j = 0; j < firstRun; ++j)
    {
        outAcc[0][start + j] += synthL[j];
        outAcc[1][start + j] += synthR[j];
    }
    for (int j = firstRun; j < kFftSize; ++j)
    {
        outAcc[0][j - firstRun] += synthL[j];
        outAcc[1][j - firstRun] += synthR[j];
    }
}

void SpectralResonanceEngine::publishBlockMeters (const float inputPeaks[2], const float outputPeaks[2]) noexcept
{
    raiseToMaximum (inPeakL, inputPeaks[0]);
    raiseToMaximum (inPeakR, inputPeaks[1]);
    raiseToMaximum (outPeakL, outputPeaks[0]);
    raiseToMaximum (outPeakR, outputPeaks[1]);
}

void SpectralResonanceEngine::countBlock (std::int64_t elapsedMicros, int numSamples, std::int64_t repairs) noexcept
{
    // Without a diagnostics target, nothing is counted.
    if (diagnostics == nullptr)
        return;

    // For example, 480 samples at 48000 Hz give 10000 µs, so more than 8500 µs counts as an
    // overrun.
    const double blockMicros = static_cast<double> (numSamples) / std::max (sampleRate, kLowestTimingRate) * 1.0e6;

    diagnostics->blocksRun.fetch_add (1, std::memory_order_relaxed);
    raiseToMaximum (diagnostics->peakDspMicros, elapsedMicros);
    if (blockMicros > 0.0 && static_cast<double> (elapsedMicros) > kOverrunFraction * blockMicros)
        diagnostics->cpuOverruns.fetch_add (1, std::memory_order_relaxed);
    if (repairs != 0)
        diagnostics->nanInfFixes.fetch_add (repairs, std::memory_order_relaxed);
}
