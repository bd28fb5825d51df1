// Cut curve linking and shaping: channels are linked, then each curve is spread, dilated and
// smoothed along the frequency axis so that cuts do not flutter between neighbouring bins.

#include "engine/SpectralResonanceEngine.h"

#include "engine/EngineMath.h"
#include "engine/LaneVectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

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

// The tap loops run across bins: eight neighbouring bins share one vector and every lane adds
// its taps in ascending order, exactly as a loop over one bin at a time would, so the sums
// are the same to the last bit. A lane's taps beyond its own half-width have a zero taper and
// add nothing.
using Orvane::Lanes::Float8;
using Orvane::Lanes::Int8;
constexpr int kLanes = Orvane::Lanes::kWidth;
constexpr int kGroups = 4;
constexpr int kBlock = kLanes * kGroups;
using Orvane::Lanes::broadcast;
using Orvane::Lanes::load;
using Orvane::Lanes::store;
using Orvane::Lanes::splat;

int roundedHalfWidth (float width, int maximum) noexcept
{
    return std::clamp (static_cast<int> (std::round (width)), 1, maximum);
}
} // namespace

void SpectralResonanceEngine::buildTaperTables()
{
    for (int h = 1; h <= kMaxSpreadHalfWidth; ++h)
    {
        spreadTaperSum[h] = 0.0f;
        for (int d = -h; d <= h; ++d)
        {
            const float t = taper (d, h);
            spreadTaper[h][d + kMaxSpreadHalfWidth] = t;
            spreadTaperSquared[h][d + kMaxSpreadHalfWidth] = t * t;
            spreadTaperSum[h] += t;
        }
    }

    for (int h = 1; h <= kMaxDilationHalfWidth; ++h)
        for (int d = -h; d <= h; ++d)
            dilationTaper[h][d + kMaxDilationHalfWidth] = std::pow (taper (d, h), kDilationTaperExponent);
}

__attribute__ ((target_clones ("avx2", "default")))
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

namespace
{
// Whether any bin of the curve holds a cut: with none, spread and dilation leave it as it is
// (the smoothing of an all-zero curve gives zeros too).
__attribute__ ((target_clones ("avx2", "default")))
bool hasAnyCut (const float* curve) noexcept
{
    Int8 any {};
    for (int k = 0; k + kLanes <= SpectralResonanceEngine::kNumBins; k += kLanes)
        any |= load (curve + k) != splat (0.0f);
    for (int lane = 0; lane < kLanes; ++lane)
        if (any[lane] != 0)
            return true;
    return false;
}
} // namespace

void SpectralResonanceEngine::shapeCurve (float* curve, const FrameControls& fc) noexcept
{
    if (! hasAnyCut (curve))
        return;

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
    if (wideLanes)
    {
        countNonZeroCutsWide (curve);
        return;
    }

    cutCount[0] = 0;
    for (int group = 0; group < kCutGroups; ++group)
    {
        int count = 0;
        for (int lane = 0; lane < kLanes; ++lane)
            count += curve[group * kLanes + lane] != 0.0f ? 1 : 0;
        cutCount[group + 1] = cutCount[group] + count;
    }
}

__attribute__ ((target ("avx2")))
void SpectralResonanceEngine::countNonZeroCutsWide (const float* curve) noexcept
{
    cutCount[0] = 0;
    for (int group = 0; group < kCutGroups; ++group)
    {
        // Unordered, so that a NaN counts as non-zero, as it does in the plain comparison.
        const __m256 nonZero = _mm256_cmp_ps (_mm256_loadu_ps (curve + group * kLanes), _mm256_setzero_ps(), _CMP_NEQ_UQ);
        cutCount[group + 1] = cutCount[group] + __builtin_popcount (static_cast<unsigned> (_mm256_movemask_ps (nonZero)));
    }
}

// Whether a cut may lie within [low, high]: the groups that hold the range are asked, so a
// cut a few bins beyond it may answer yes too, and the block is then computed, which gives
// the same zeros that skipping it would.
bool SpectralResonanceEngine::hasCutWithin (int low, int high) const noexcept
{
    return cutCount[std::min (high, kNumBins - 1) / kLanes + 1] != cutCount[std::max (low, 1) / kLanes];
}

// A block with no cut within a half-width of it keeps its values (all zero cuts there).
bool SpectralResonanceEngine::passBlockThroughIfUncut (int k0, int halfWidth) noexcept
{
    if (hasCutWithin (k0 - halfWidth, k0 + kBlock - 1 + halfWidth))
        return false;

    const float* curve = paddedCurve + kCurvePad;
    std::copy (curve + k0, curve + k0 + kBlock, shapedCurve + k0);
    return true;
}

void SpectralResonanceEngine::loadPaddedCurve (const float* curve) noexcept
{
    std::copy (curve, curve + kNumBins, paddedCurve + kCurvePad);
    paddedCurve[kCurvePad] = 0.0f;
}

void SpectralResonanceEngine::updateSpreadWidths (float sigma) noexcept
{
    if (sigma == spreadWidthFor)
        return;

    for (int k = 1; k < kNumBins; ++k)
    {
        const int h = roundedHalfWidth ((3.0f + 0.075f * static_cast<float> (k)) * sigma, kMaxSpreadHalfWidth);
        spreadHalfWidth[k] = h;

        // Near the ends of the spectrum only the taps inside it count, in tap order.
        if (k - h >= 1 && k + h <= kNumBins - 1)
        {
            spreadTaperSumOf[k] = spreadTaperSum[h];
            continue;
        }
        float sum = 0.0f;
        for (int j = std::max (k - h, 1); j <= std::min (k + h, kNumBins - 1); ++j)
            sum += spreadTaper[h][j - k + kMaxSpreadHalfWidth];
        spreadTaperSumOf[k] = sum;
    }

    for (int k = kNumBins; k < kPaddedBins; ++k)
    {
        spreadHalfWidth[k] = spreadHalfWidth[kNumBins - 1];
        spreadTaperSumOf[k] = 1.0f;
    }
    spreadWidthFor = sigma;
}

void SpectralResonanceEngine::updateDilationWidths (float smooth) noexcept
{
    if (smooth == dilationWidthFor)
        return;

    for (int k = 1; k < kNumBins; ++k)
        dilationHalfWidth[k] = roundedHalfWidth ((1.2f + 0.03f * static_cast<float> (k)) * smooth, kMaxDilationHalfWidth);
    for (int k = kNumBins; k < kPaddedBins; ++k)
        dilationHalfWidth[k] = dilationHalfWidth[kNumBins - 1];
    dilationWidthFor = smooth;
}

// Widens and softens narrow cuts: each bin moves towards a blend of the taper-weighted mean
// and the deepest tapered cut around it. A block of bins with no cut in reach stays at 0.
// Four lane groups run side by side, so that their sums, each a chain of dependent additions,
// overlap. The half-width grows with the bin, so a group of eight holds at most two.
void SpectralResonanceEngine::spreadCurve (float* g, float sigma) noexcept
{
    static_assert (kLanes == kLaneGroup && kBlock == kLaneBlock && (kNumBins - 2) / kBlock * kBlock + 1 + kBlock <= kPaddedBins,
                   "the tables cover the last block");
    updateSpreadWidths (sigma);
    runBlockPass (g, sigma, &SpectralResonanceEngine::spreadBlocksWide, &SpectralResonanceEngine::spreadBlocks);
}

// A curve with no cut stays as it is; otherwise the blocks are shaped from a padded copy.
void SpectralResonanceEngine::runBlockPass (float* g, float amount, BlockPass wide, BlockPass generic) noexcept
{
    countNonZeroCuts (g);
    if (cutCount[kCutGroups] == 0)
        return;
    loadPaddedCurve (g);
    (this->*(wideLanes ? wide : generic)) (amount);
    std::copy (shapedCurve + 1, shapedCurve + kNumBins, g + 1);
}

void SpectralResonanceEngine::spreadBlocks (float sigma) noexcept
{
    const float* curve = paddedCurve + kCurvePad;

    for (int k0 = 1; k0 < kNumBins; k0 += kBlock)
    {
        const int hTop = spreadHalfWidth[k0 + kBlock - 1];
        if (passBlockThroughIfUncut (k0, hTop))
            continue;

        Int8 upper[kGroups];
        const float *tLow[kGroups], *tHigh[kGroups], *tSquaredLow[kGroups], *tSquaredHigh[kGroups];
        Float8 centre[kGroups], deepest[kGroups], weighted[kGroups];
        for (int group = 0; group < kGroups; ++group)
        {
            const int first = k0 + group * kLanes;
            const int hLow = spreadHalfWidth[first];
            const int hHigh = spreadHalfWidth[first + kLanes - 1];
            upper[group] = load (spreadHalfWidth + first) == hHigh;
            tLow[group] = spreadTaper[hLow] + kMaxSpreadHalfWidth;
            tHigh[group] = spreadTaper[hHigh] + kMaxSpreadHalfWidth;
            tSquaredLow[group] = spreadTaperSquared[hLow] + kMaxSpreadHalfWidth;
            tSquaredHigh[group] = spreadTaperSquared[hHigh] + kMaxSpreadHalfWidth;
            centre[group] = load (curve + first);
            deepest[group] = centre[group];
            weighted[group] = splat (0.0f);
        }

        for (int d = -hTop; d <= hTop; ++d)
        {
#pragma GCC unroll 4
            for (int group = 0; group < kGroups; ++group)
            {
                const Float8 t = upper[group] ? broadcast (tHigh[group] + d) : broadcast (tLow[group] + d);
                const Float8 tSquared = upper[group] ? broadcast (tSquaredHigh[group] + d) : broadcast (tSquaredLow[group] + d);
                const Float8 cut = load (curve + k0 + group * kLanes + d);
                deepest[group] = Orvane::Lanes::min (deepest[group], tSquared * cut);
                weighted[group] += t * cut;
            }
        }

        for (int group = 0; group < kGroups; ++group)
        {
            const int first = k0 + group * kLanes;
            const Float8 mean = weighted[group] / Orvane::Lanes::max (load (spreadTaperSumOf + first), splat (kTaperSumFloor));
            store (shapedCurve + first,
                    centre[group] + (splat (kSpreadMeanShare) * mean + splat (kSpreadLowShare) * deepest[group] - centre[group]) * sigma);
        }
    }

}

// Lets deep cuts spill into their neighbours with a tapered shoulder. Cuts are never
// positive, so a neighbour's tapered cut can only deepen the bin when the neighbour is deeper
// than it, and the deepest tapered neighbour is taken in one pass.
void SpectralResonanceEngine::dilateCurve (float* g, float smooth) noexcept
{
    updateDilationWidths (smooth);
    runBlockPass (g, smooth, &SpectralResonanceEngine::dilateBlocksWide, &SpectralResonanceEngine::dilateBlocks);
}

void SpectralResonanceEngine::dilateBlocks (float smooth) noexcept
{
    const float* curve = paddedCurve + kCurvePad;

    for (int k0 = 1; k0 < kNumBins; k0 += kBlock)
    {
        const int hTop = dilationHalfWidth[k0 + kBlock - 1];
        if (passBlockThroughIfUncut (k0, hTop))
            continue;

        Int8 upper[kGroups];
        const float *tLow[kGroups], *tHigh[kGroups];
        Float8 centre[kGroups], deepest[kGroups];
        for (int group = 0; group < kGroups; ++group)
        {
            const int first = k0 + group * kLanes;
            const int hLow = dilationHalfWidth[first];
            const int hHigh = dilationHalfWidth[first + kLanes - 1];
            upper[group] = load (dilationHalfWidth + first) == hHigh;
            tLow[group] = dilationTaper[hLow] + kMaxDilationHalfWidth;
            tHigh[group] = dilationTaper[hHigh] + kMaxDilationHalfWidth;
            centre[group] = load (curve + first);
            deepest[group] = centre[group];
        }

        for (int d = -hTop; d <= hTop; ++d)
        {
#pragma GCC unroll 4
            for (int group = 0; group < kGroups; ++group)
            {
                const Float8 t = upper[group] ? broadcast (tHigh[group] + d) : broadcast (tLow[group] + d);
                deepest[group] = Orvane::Lanes::min (deepest[group], t * load (curve + k0 + group * kLanes + d));
            }
        }

        for (int group = 0; group < kGroups; ++group)
        {
            const int first = k0 + group * kLanes;
            store (shapedCurve + first, centre[group] + (deepest[group] - centre[group]) * smooth);
        }
    }

}

// Three-tap smoothing: floor(4 * smooth) full passes, then one partial pass for the rest.
__attribute__ ((target_clones ("avx2", "default")))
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

// The same passes with AVX2 instructions written out: the generic vectors above compile a
// broadcast of one taper value to three instructions, and the tap loops are made of little
// else. Same operations in the same order, so the same results to the last bit.
__attribute__ ((target ("avx2")))
void SpectralResonanceEngine::spreadBlocksWide (float sigma) noexcept
{
    const float* curve = paddedCurve + kCurvePad;
    const __m256 floor = _mm256_set1_ps (kTaperSumFloor);
    const __m256 meanShare = _mm256_set1_ps (kSpreadMeanShare);
    const __m256 lowShare = _mm256_set1_ps (kSpreadLowShare);
    const __m256 sigmas = _mm256_set1_ps (sigma);

    for (int k0 = 1; k0 < kNumBins; k0 += kBlock)
    {
        const int hTop = spreadHalfWidth[k0 + kBlock - 1];
        if (passBlockThroughIfUncut (k0, hTop))
            continue;

        // Where the whole block shares one half-width (the top of the spectrum at low
        // sharpness, where the blocks are widest), every group takes the same taper values.
        if (spreadHalfWidth[k0] == hTop)
        {
            spreadUniformBlockWide (curve, k0, hTop, sigma);
            continue;
        }

        __m256 upper[kGroups], centre[kGroups], deepest[kGroups], weighted[kGroups];
        const float *tLow[kGroups], *tHigh[kGroups], *tSquaredLow[kGroups], *tSquaredHigh[kGroups];
        for (int group = 0; group < kGroups; ++group)
        {
            const int first = k0 + group * kLanes;
            const int hLow = spreadHalfWidth[first];
            const int hHigh = spreadHalfWidth[first + kLanes - 1];
            const __m256i widths = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (spreadHalfWidth + first));
            upper[group] = _mm256_castsi256_ps (_mm256_cmpeq_epi32 (widths, _mm256_set1_epi32 (hHigh)));
            tLow[group] = spreadTaper[hLow] + kMaxSpreadHalfWidth;
            tHigh[group] = spreadTaper[hHigh] + kMaxSpreadHalfWidth;
            tSquaredLow[group] = spreadTaperSquared[hLow] + kMaxSpreadHalfWidth;
            tSquaredHigh[group] = spreadTaperSquared[hHigh] + kMaxSpreadHalfWidth;
            centre[group] = _mm256_loadu_ps (curve + first);
            deepest[group] = centre[group];
            weighted[group] = _mm256_setzero_ps();
        }

        for (int d = -hTop; d <= hTop; ++d)
        {
#pragma GCC unroll 4
            for (int group = 0; group < kGroups; ++group)
            {
                const __m256 t = _mm256_blendv_ps (_mm256_broadcast_ss (tLow[group] + d), _mm256_broadcast_ss (tHigh[group] + d), upper[group]);
                const __m256 tSquared = _mm256_blendv_ps (_mm256_broadcast_ss (tSquaredLow[group] + d), _mm256_broadcast_ss (tSquaredHigh[group] + d), upper[group]);
                const __m256 cut = _mm256_loadu_ps (curve + k0 + group * kLanes + d);
                deepest[group] = _mm256_min_ps (_mm256_mul_ps (tSquared, cut), deepest[group]);
                weighted[group] = _mm256_add_ps (weighted[group], _mm256_mul_ps (t, cut));
            }
        }

        for (int group = 0; group < kGroups; ++group)
        {
            const int first = k0 + group * kLanes;
            const __m256 mean = _mm256_div_ps (weighted[group], _mm256_max_ps (_mm256_loadu_ps (spreadTaperSumOf + first), floor));
            const __m256 blend = _mm256_add_ps (_mm256_mul_ps (meanShare, mean), _mm256_mul_ps (lowShare, deepest[group]));
            _mm256_storeu_ps (shapedCurve + first, _mm256_add_ps (centre[group], _mm256_mul_ps (_mm256_sub_ps (blend, centre[group]), sigmas)));
        }
    }
}

__attribute__ ((target ("avx2")))
void SpectralResonanceEngine::spreadUniformBlockWide (const float* curve, int k0, int h, float sigma) noexcept
{
    const float* t = spreadTaper[h] + kMaxSpreadHalfWidth;
    const float* tSquared = spreadTaperSquared[h] + kMaxSpreadHalfWidth;
    __m256 centre[kGroups], deepest[kGroups], weighted[kGroups];
    for (int group = 0; group < kGroups; ++group)
    {
        centre[group] = _mm256_loadu_ps (curve + k0 + group * kLanes);
        deepest[group] = centre[group];
        weighted[group] = _mm256_setzero_ps();
    }

    for (int d = -h; d <= h; ++d)
    {
        const __m256 taper = _mm256_broadcast_ss (t + d);
        const __m256 taperSquared = _mm256_broadcast_ss (tSquared + d);
#pragma GCC unroll 4
        for (int group = 0; group < kGroups; ++group)
        {
            const __m256 cut = _mm256_loadu_ps (curve + k0 + group * kLanes + d);
            deepest[group] = _mm256_min_ps (_mm256_mul_ps (taperSquared, cut), deepest[group]);
            weighted[group] = _mm256_add_ps (weighted[group], _mm256_mul_ps (taper, cut));
        }
    }

    const __m256 floor = _mm256_set1_ps (kTaperSumFloor);
    const __m256 meanShare = _mm256_set1_ps (kSpreadMeanShare);
    const __m256 lowShare = _mm256_set1_ps (kSpreadLowShare);
    const __m256 sigmas = _mm256_set1_ps (sigma);
    for (int group = 0; group < kGroups; ++group)
    {
        const int first = k0 + group * kLanes;
        const __m256 mean = _mm256_div_ps (weighted[group], _mm256_max_ps (_mm256_loadu_ps (spreadTaperSumOf + first), floor));
        const __m256 blend = _mm256_add_ps (_mm256_mul_ps (meanShare, mean), _mm256_mul_ps (lowShare, deepest[group]));
        _mm256_storeu_ps (shapedCurve + first, _mm256_add_ps (centre[group], _mm256_mul_ps (_mm256_sub_ps (blend, centre[group]), sigmas)));
    }
}

__attribute__ ((target ("avx2")))
void SpectralResonanceEngine::dilateBlocksWide (float smooth) noexcept
{
    const float* curve = paddedCurve + kCurvePad;
    const __m256 smooths = _mm256_set1_ps (smooth);

    for (int k0 = 1; k0 < kNumBins; k0 += kBlock)
    {
        const int hTop = dilationHalfWidth[k0 + kBlock - 1];
        if (passBlockThroughIfUncut (k0, hTop))
            continue;

        if (dilationHalfWidth[k0] == hTop)
        {
            const float* t = dilationTaper[hTop] + kMaxDilationHalfWidth;
            __m256 centre[kGroups], deepest[kGroups];
            for (int group = 0; group < kGroups; ++group)
            {
                centre[group] = _mm256_loadu_ps (curve + k0 + group * kLanes);
                deepest[group] = centre[group];
            }
            for (int d = -hTop; d <= hTop; ++d)
            {
                const __m256 taper = _mm256_broadcast_ss (t + d);
#pragma GCC unroll 4
                for (int group = 0; group < kGroups; ++group)
                    deepest[group] = _mm256_min_ps (_mm256_mul_ps (taper, _mm256_loadu_ps (curve + k0 + group * kLanes + d)), deepest[group]);
            }
            for (int group = 0; group < kGroups; ++group)
                _mm256_storeu_ps (shapedCurve + k0 + group * kLanes,
                                  _mm256_add_ps (centre[group], _mm256_mul_ps (_mm256_sub_ps (deepest[group], centre[group]), smooths)));
            continue;
        }

        __m256 upper[kGroups], centre[kGroups], deepest[kGroups];
        const float *tLow[kGroups], *tHigh[kGroups];
        for (int group = 0; group < kGroups; ++group)
        {
            const int first = k0 + group * kLanes;
            const int hLow = dilationHalfWidth[first];
            const int hHigh = dilationHalfWidth[first + kLanes - 1];
            const __m256i widths = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (dilationHalfWidth + first));
            upper[group] = _mm256_castsi256_ps (_mm256_cmpeq_epi32 (widths, _mm256_set1_epi32 (hHigh)));
            tLow[group] = dilationTaper[hLow] + kMaxDilationHalfWidth;
            tHigh[group] = dilationTaper[hHigh] + kMaxDilationHalfWidth;
            centre[group] = _mm256_loadu_ps (curve + first);
            deepest[group] = centre[group];
        }

        for (int d = -hTop; d <= hTop; ++d)
        {
#pragma GCC unroll 4
            for (int group = 0; group < kGroups; ++group)
            {
                const __m256 t = _mm256_blendv_ps (_mm256_broadcast_ss (tLow[group] + d), _mm256_broadcast_ss (tHigh[group] + d), upper[group]);
                deepest[group] = _mm256_min_ps (_mm256_mul_ps (t, _mm256_loadu_ps (curve + k0 + group * kLanes + d)), deepest[group]);
            }
        }

        for (int group = 0; group < kGroups; ++group)
        {
            const __m256 shaped = _mm256_add_ps (centre[group], _mm256_mul_ps (_mm256_sub_ps (deepest[group], centre[group]), smooths));
            _mm256_storeu_ps (shapedCurve + k0 + group * kLanes, shaped);
        }
    }
}
