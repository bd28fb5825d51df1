// Cut curve linking and shaping: channels are linked, then each curve is spread, dilated and
// smoothed along the frequency axis so that cuts do not flutter between neighbouring bins.

#include "engine/SpectralResonanceEngine.h"

#include "engine/EngineMath.h"

#include <algorithm>
#include <cmath>

using namespace Orvane::EngineMath;

namespace
{
constexpr float kLinkOnThreshold = 0.005f;
constexpr float kMidSideLinkMinimumWeight = 0.05f;
constexpr float kSpreadOnThreshold = 0.02f;
constexpr float kDilationOnThreshold = 0.01f;
constexpr float kSmoothingOnThreshold = 0.05f;
constexpr float kPartialPassThreshold = 0.005f;
constexpr int kSmoothingPassesAtFull = 4;
constexpr float kSpreadMeanShare = 0.45f;
constexpr float kSpreadLowShare = 0.55f;
constexpr float kTaperSumFloor = 0.00001f;
constexpr float kDilationTaperExponent = 1.5f;

// Raised-cosine taper over a half-width h: 1 at the centre, reaching zero one bin beyond h.
float taper (int offset, int halfWidth) noexcept
{
    return 0.5f * (1.0f + std::cos (kPi * static_cast<float> (std::abs (offset)) / static_cast<float> (halfWidth + 1)));
}

int roundedHalfWidth (float width, int maximum) noexcept
{
    return std::clamp (static_cast<int> (std::round (width)), 1, maximum);
}
} // namespace

void SpectralResonanceEngine::buildTaperTables()
{
    for (int h = 1; h <= kMaxSpreadHalfWidth; ++h)
        for (int d = -h; d <= h; ++d)
        {
            const float t = taper (d, h);
            spreadTaper[h][d + h] = t;
            spreadTaperSquared[h][d + h] = t * t;
        }

    for (int h = 1; h <= kMaxDilationHalfWidth; ++h)
        for (int d = -h; d <= h; ++d)
            dilationTaper[h][d + h] = std::pow (taper (d, h), kDilationTaperExponent);
}

void SpectralResonanceEngine::linkChannels (const FrameControls& fc) noexcept
{
    float lambda = fc.link;
    if (lambda <= kLinkOnThreshold)
        return;

    // Mid and side are linked only while both carry weight, and less as either weight falls.
    if (fc.msMode)
    {
        if (! (fc.weightA > kMidSideLinkMinimumWeight && fc.weightB > kMidSideLinkMinimumWeight))
            return;
        lambda *= std::min (fc.weightA, fc.weightB);
    }

    float* a = gainDb[0];
    float* b = gainDb[1];
    for (int k = 1; k < kNumBins; ++k)
    {
        const float deeper = std::min (a[k], b[k]);
        a[k] = a[k] + (deeper - a[k]) * lambda;
        b[k] = b[k] + (deeper - b[k]) * lambda;
    }
}

void SpectralResonanceEngine::shapeCurve (float* curve, const FrameControls& fc) noexcept
{
    const float sigma = 1.0f - fc.s;
    if (sigma > kSpreadOnThreshold)
        spreadCurve (curve, sigma);
    if (fc.smooth > kDilationOnThreshold)
        dilateCurve (curve, fc.smooth);
    if (fc.smooth > kSmoothingOnThreshold)
        smoothCurve (curve, fc.smooth);
}

void SpectralResonanceEngine::countNonZeroCuts (const float* curve) noexcept
{
    cutCount[0] = 0;
    for (int k = 0; k < kNumBins; ++k)
        cutCount[k + 1] = cutCount[k] + (curve[k] != 0.0f ? 1 : 0);
}

bool SpectralResonanceEngine::hasCutWithin (int low, int high) const noexcept
{
    return cutCount[high + 1] != cutCount[low];
}

// Widens and softens narrow cuts: each bin moves towards a blend of the taper-weighted mean
// and the deepest tapered cut around it. A bin with no cut in reach stays at 0.
void SpectralResonanceEngine::spreadCurve (float* g, float sigma) noexcept
{
    countNonZeroCuts (g);
    scratch[0] = 0.0f;

    for (int k = 1; k < kNumBins; ++k)
    {
        const int h = roundedHalfWidth ((3.0f + 0.075f * static_cast<float> (k)) * sigma, kMaxSpreadHalfWidth);
        const int low = std::max (k - h, 1);
        const int high = std::min (k + h, kNumBins - 1);

        if (! hasCutWithin (low, high))
        {
            scratch[k] = g[k];
            continue;
        }

        const float* t = spreadTaper[h] + (low - k + h);
        const float* t2 = spreadTaperSquared[h] + (low - k + h);
        const float* neighbours = g + low;
        const int taps = high - low + 1;
        float deepest = g[k];
        float weightedSum = 0.0f;
        float taperSum = 0.0f;

        for (int n = 0; n < taps; ++n)
        {
            deepest = std::min (deepest, t2[n] * neighbours[n]);
            weightedSum += t[n] * neighbours[n];
            taperSum += t[n];
        }

        const float mean = weightedSum / std::max (taperSum, kTaperSumFloor);
        scratch[k] = g[k] + (kSpreadMeanShare * mean + kSpreadLowShare * deepest - g[k]) * sigma;
    }

    std::copy (scratch, scratch + kNumBins, g);
}

// Lets deep cuts spill into their neighbours with a tapered shoulder. Cuts are never
// positive, so a neighbour's tapered cut can only deepen the bin when the neighbour is deeper
// than it, and the deepest tapered neighbour is taken in one pass.
void SpectralResonanceEngine::dilateCurve (float* g, float smooth) noexcept
{
    countNonZeroCuts (g);
    scratch[0] = 0.0f;

    for (int k = 1; k < kNumBins; ++k)
    {
        const int h = roundedHalfWidth ((1.2f + 0.03f * static_cast<float> (k)) * smooth, kMaxDilationHalfWidth);
        const int low = std::max (k - h, 1);
        const int high = std::min (k + h, kNumBins - 1);

        if (! hasCutWithin (low, high))
        {
            scratch[k] = g[k];
            continue;
        }

        const float* t = dilationTaper[h] + (low - k + h);
        const float* neighbours = g + low;
        const int taps = high - low + 1;
        float deepest = g[k];

        for (int n = 0; n < taps; ++n)
            deepest = std::min (deepest, t[n] * neighbours[n]);

        scratch[k] = g[k] + (deepest - g[k]) * smooth;
    }

    std::copy (scratch, scratch + kNumBins, g);
}

// Three-tap smoothing: floor(4 * smooth) full passes, then one partial pass for the rest.
void SpectralResonanceEngine::smoothCurve (float* g, float smooth) noexcept
{
    const float passesExact = static_cast<float> (kSmoothingPassesAtFull) * smooth;
    const int passes = static_cast<int> (std::floor (passesExact));
    const float frac = passesExact - static_cast<float> (passes);
    constexpr int last = kNumBins - 1;

    scratch[0] = 0.0f;

    for (int pass = 0; pass < passes; ++pass)
    {
        for (int k = 1; k < last; ++k)
            scratch[k] = 0.25f * g[k - 1] + 0.5f * g[k] + 0.25f * g[k + 1];
        scratch[last] = g[last];
        std::copy (scratch, scratch + kNumBins, g);
    }

    if (frac > kPartialPassThreshold)
    {
        for (int k = 1; k < last; ++k)
            scratch[k] = g[k] + (0.25f * g[k - 1] + 0.5f * g[k] + 0.25f * g[k + 1] - g[k]) * frac;
        scratch[last] = g[last];
        std::copy (scratch, scratch + kNumBins, g);
    }
}
