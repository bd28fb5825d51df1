// Transient detector: the envelope ratio and the spectral flux against their usual readings.

#include "engine/TransientDetector.h"

#include "engine/EngineMath.h"
#include "engine/FrameLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using Orvane::EngineMath::clamp01;

namespace Orvane::Engine
{
namespace
{
// Transient amount from the envelope ratio and from how many bins rise, and by how much.
constexpr float kRatioOnset = 1.12f;
constexpr float kRatioSpan = 0.78f;
constexpr float kFluxOnsetDb = 1.8f;
constexpr float kFluxSpanDb = 6.0f;
// The share of rising bins is taken of at least this many active bins: a held bass note or a
// lone tone, a handful of bins, cannot make a broadband rise however its bins scatter.
constexpr int kMinimumActiveBins = 160;
constexpr float kSpreadOnset = 0.1f;
constexpr float kSpreadGain = 3.8f;
constexpr float kFluxSpreadGain = 1.3f;
constexpr float kTransientDecaySeconds = 0.042f;
// What a term usually reads is taken over about the last second.
constexpr float kBaselineSeconds = 1.0f;
// How far above its median a frame must stand before it counts, in units of the term's own
// scatter: the envelope ratio of noise or of a low tone scatters widely from
// frame to frame (the more so the shorter the frame at high rates), the flux of noise less.
constexpr float kRatioScatterWeight = 3.0f;
constexpr float kFluxScatterWeight = 2.0f;
constexpr float kSpreadScatterWeight = 2.0f;
// Silence has an envelope ratio of 0; its log is taken as this, far below any sound's.
constexpr float kSilentLogRatio = -8.0f;
// The hold: five frames at 48 kHz, the same time at every rate.
constexpr float kHoldRetrigger = 0.85f;
constexpr float kHoldMinimum = 0.12f;
constexpr double kHoldSeconds = 5.0 * kHop / 48000.0;
// The lower one-sigma quantile of a normal distribution: a term's scatter is half the distance
// between its one-sigma quantiles.
constexpr float kLowerSigmaQuantile = 0.1587f;
// A frame this far into a transient starts an onset kept out of the recent values, for as long
// as the hold; at most this share of the last second is kept out.
constexpr float kOnsetExclusionMinimum = 0.5f;
constexpr float kMaximumKeptOutShare = 0.5f;
} // namespace

void TransientDetector::RecentValues::setSpan (int frames) noexcept
{
    span = std::clamp (frames, 1, kCapacity);
    clear();
}

void TransientDetector::RecentValues::add (float value) noexcept
{
    // The oldest value leaves the sorted list once the span is full.
    if (count == span)
    {
        const float oldest = arrival[next];
        float* const at = std::lower_bound (sorted, sorted + count, oldest);
        std::memmove (at, at + 1, static_cast<size_t> (sorted + count - at - 1) * sizeof (float));
        --count;
    }
    arrival[next] = value;
    next = next + 1 == span ? 0 : next + 1;

    float* const at = std::upper_bound (sorted, sorted + count, value);
    std::memmove (at + 1, at, static_cast<size_t> (sorted + count - at) * sizeof (float));
    *at = value;
    ++count;
}

float TransientDetector::RecentValues::quantile (float fraction) const noexcept
{
    return sorted[static_cast<int> (fraction * static_cast<float> (count - 1) + 0.5f)];
}

float TransientDetector::RecentValues::usual (float scatterWeight) const noexcept
{
    if (count == 0)
        return 0.0f;
    const float median = quantile (0.5f);
    return median + scatterWeight * 0.5f * (quantile (1.0f - kLowerSigmaQuantile) - quantile (kLowerSigmaQuantile));
}

void TransientDetector::prepare (double sampleRate) noexcept
{
    frameRate = static_cast<float> (sampleRate) / static_cast<float> (kHop);
    decay = std::exp (-1.0f / std::max (kTransientDecaySeconds * frameRate, 1.0f));
    holdLength = std::max (static_cast<int> (std::lround (kHoldSeconds * sampleRate / kHop)), 1);
    const int baselineFrames = std::max (static_cast<int> (std::lround (kBaselineSeconds * frameRate)), 1);
    for (auto* values : { &ratioValues, &fluxValues, &spreadValues })
        values->setSpan (baselineFrames);
    keptOutSpan = std::min (baselineFrames, RecentValues::kCapacity);
    reset();
}

void TransientDetector::reset() noexcept
{
    transientHold = 0.0f;
    holdFrames = 0;
    onsetFramesLeft = 0;
    keptOutCount = keptOutNext = seenFrames = 0;
    std::fill_n (keptOut, RecentValues::kCapacity, false);
    for (auto* values : { &ratioValues, &fluxValues, &spreadValues })
        values->clear();
}

// An onset and the frames of its hold are not what the material usually reads: kept out of
// the recent values, a hit's decay does not widen the allowance that the next hit must clear.
// Never more than a share of the last second is kept out, so that material which reads as
// onsets throughout (a roll, or a new sound the values do not know yet) soon becomes what
// the material usually reads.
bool TransientDetector::keepsOutOfUsual (float raw) noexcept
{
    if (raw >= kOnsetExclusionMinimum)
        onsetFramesLeft = holdLength;
    seenFrames = std::min (seenFrames + 1, keptOutSpan);
    const bool keepOut = onsetFramesLeft > 0
                         && static_cast<float> (keptOutCount + 1) <= kMaximumKeptOutShare * static_cast<float> (seenFrames);
    onsetFramesLeft = std::max (onsetFramesLeft - 1, 0);

    keptOutCount += (keepOut ? 1 : 0) - (keptOut[keptOutNext] ? 1 : 0);
    keptOut[keptOutNext] = keepOut;
    keptOutNext = keptOutNext + 1 == keptOutSpan ? 0 : keptOutNext + 1;
    return keepOut;
}

float TransientDetector::process (float peakRatio, const Flux& flux) noexcept
{
    // The envelope ratio against its usual value. Quiet material is material too: every frame
    // counts, silence with the lowest ratio, so that what follows a pause stands out.
    const float logRatio = peakRatio > 0.0f ? std::max (std::log2 (peakRatio), kSilentLogRatio) : kSilentLogRatio;
    const float relativeRatio = std::exp2 (logRatio - ratioValues.usual (kRatioScatterWeight));
    const float ratioTerm = clamp01 ((relativeRatio - kRatioOnset) / kRatioSpan);

    // The mean rise and the share of rising bins against their usual values.
    float fluxTerm = 0.0f, spreadTerm = 0.0f, meanFlux = 0.0f, risingShare = 0.0f;
    if (! flux.basisChanged)
    {
        meanFlux = flux.sum / static_cast<float> (flux.rising < 2 ? 1 : flux.rising);
        risingShare = static_cast<float> (flux.rising) / static_cast<float> (std::max (flux.active, kMinimumActiveBins));
        fluxTerm = clamp01 ((meanFlux - fluxValues.usual (kFluxScatterWeight) - kFluxOnsetDb) / kFluxSpanDb);
        spreadTerm = clamp01 ((risingShare - spreadValues.usual (kSpreadScatterWeight) - kSpreadOnset) * kSpreadGain);
    }

    const float raw = clamp01 (std::max (kFluxSpreadGain * fluxTerm * spreadTerm, ratioTerm));

    if (! keepsOutOfUsual (raw))
    {
        ratioValues.add (logRatio);
        if (! flux.basisChanged)
        {
            fluxValues.add (meanFlux);
            spreadValues.add (risingShare);
        }
    }

    if (raw >= kHoldRetrigger * transientHold && raw > kHoldMinimum)
    {
        transientHold = std::max (raw, transientHold);
        holdFrames = holdLength;
    }
    else if (holdFrames > 0)
    {
        --holdFrames;
    }
    else
    {
        transientHold *= decay;
    }
    return transientHold;
}
} // namespace Orvane::Engine
