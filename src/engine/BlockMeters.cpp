// The frame's and the block's meters and the diagnostics counters.

#include "engine/SpectralResonanceEngine.h"

#include "diagnostics/DiagnosticsEngine.h"
#include "engine/EngineMath.h"
#include "simd/Platform.h"

#include <algorithm>
#include <cmath>

using namespace Orvane::EngineMath;

namespace
{
// Publishes the audio thread's meters with relaxed atomics. Each frame's reduction, scaled by
// grScale, becomes the current reading and can raise its held peak. Each block's input and output
// peaks raise the held per-channel peaks. countBlock adds the block to the diagnostics counters
// when a diagnostics record is attached.
constexpr float kOverrunFraction = 0.85f;
constexpr double kLowestTimingRate = 8000.0;
} // namespace

void SpectralResonanceEngine::publishFrameReduction (float frameReduction, float grScale) noexcept
{
    const float frameGr = frameReduction * grScale;
    raiseToMaximum (grPeak, frameGr);
    grNow.store (frameGr, std::memory_order_relaxed);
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
    if (diagnostics == nullptr)
        return;

    // The rate is floored at 8 kHz, so an unset or zero rate cannot divide by zero. For example,
    // 480 samples at 48 kHz last 10000 µs.
    const double blockMicros = static_cast<double> (numSamples) / std::max (framing.getSampleRate(), kLowestTimingRate) * 1.0e6;

    diagnostics->blocksRun.fetch_add (1, std::memory_order_relaxed);
    raiseToMaximum (diagnostics->peakDspMicros, elapsedMicros);
    // A block counts as an overrun past 85% of its length, e.g. over 8500 µs for the 480-sample
    // block above. A zero-sample block has zero length and never counts.
    if (blockMicros > 0.0 && static_cast<double> (elapsedMicros) > kOverrunFraction * blockMicros)
        diagnostics->cpuOverruns.fetch_add (1, std::memory_order_relaxed);
    if (repairs != 0)
        diagnostics->nanInfFixes.fetch_add (repairs, std::memory_order_relaxed);
}
