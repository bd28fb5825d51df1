// Cut curve linking and shaping: channels are linked, then each curve is spread, dilated and
// smoothed along the frequency axis so that cuts do not flutter between neighbouring bins.

#include "engine/SpectralResonanceEngine.h"

#include "engine/EngineMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// The tap loops run on four-float vectors (the compiler's generic vector extension, so any
// target builds it): each lane keeps its own partial sum and minimum, and the lanes are
// combined at the end. A single running sum would pin the order of operations and keep the
// loop scalar.
using Float4 = float __attribute__ ((vector_size (16)));
constexpr int kLanes = 4;

inline Float4 load4 (const float* source) noexcept
{
    Float4 v;
    std::memcpy (&v, source, sizeof (v));
    return v;
}

inline Float4 splat4 (float x) noexcept { return Float4 { x, x, x, x }; }
inline Float4 min4 (Float4 a, Float4 b) noexcept { return b < a ? b : a; }
inline float minOfLanes (Float4 v) noexcept { return std::min (std::min (v[0], v[1]), std::min (v[2], v[3])); }
inline float sumOfLanes (Float4 v) noexcept { return (v[0] + v[1]) + (v[2] + v[3]); }

struct TaperSums
{
    float deepest, weighted, taper;
};

// Over the taps: the deepest of start and every squared-taper-weighted cut, the taper-weighted
// sum of the cuts and the sum of the tapers.
TaperSums taperedSums (const float* t, const float* tSquared, const float* cuts, int taps, float start) noexcept
{
    Float4 deepest = splat4 (start), weighted = splat4 (0.0f), taper = splat4 (0.0f);

    int n = 0;
    for (; n + kLanes <= taps; n += kLanes)
    {
        const Float4 c = load4 (cuts + n);
        const Float4 tn = load4 (t + n);
        deepest = min4 (deepest, load4 (tSquared + n) * c);
        weighted += tn * c;
        taper += tn;
    }

    TaperSums sums { minOfLanes (deepest), sumOfLanes (weighted), sumOfLanes (taper) };
    for (; n < taps; ++n)
    {
        sums.deepest = std::min (sums.deepest, tSquared[n] * cuts[n]);
        sums.weighted += t[n] * cuts[n];
        sums.taper += t[n];
    }
    return sums;
}

// The deepest of start and every taper-weighted cut over the taps.
float deepestTapered (const float* t, const float* cuts, int taps, float start) noexcept
{
    Float4 deepest = splat4 (start);

    int n = 0;
    for (; n + kLanes <= taps; n += kLanes)
        deepest = min4 (deepest, load4 (t + n) * load4 (cuts + n));

    float result = minOfLanes (deepest);
    for (; n < taps; ++n)
        result = std::min (result, t[n] * cuts[n]);
    return result;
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

        const int offset = low - k + h;
        const TaperSums sums = taperedSums (spreadTaper[h] + offset, spreadTaperSquared[h] + offset, g + low, high - low + 1, g[k]);
        const float mean = sums.weighted / std::max (sums.taper, kTaperSumFloor);
        scratch[k] = g[k] + (kSpreadMeanShare * mean + kSpreadLowShare * sums.deepest - g[k]) * sigma;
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

        const float deepest = deepestTapered (dilationTaper[h] + (low - k + h), g + low, high - low + 1, g[k]);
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
