// Cut curve linking and shaping: channels are linked, then each curve is spread, dilated and
// smoothed along the frequency axis so that cuts do not flutter between neighbouring bins.

#include "engine/CurveShaping.h"

#include "engine/EngineMath.h"
#include "simd/CpuFeatures.h"
#include "simd/LaneVectors.h"
#include "simd/Platform.h"
#include "simd/WideLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Orvane::EngineMath;

namespace Orvane::Engine
{
namespace
{
constexpr float kLinkOnThreshold = 0.005f;
constexpr float kMidSideLinkMinimumWeight = 0.05f;
constexpr float kSpreadOnThreshold = 0.02f;
constexpr float kDilationOnThreshold = 0.01f;
constexpr float kSmoothingOnThreshold = 0.05f;
constexpr float kPartialPassThreshold = 0.005f;
constexpr int kSmoothingPassesAtFull = 4;
// The rate at which the smoothing takes its full count of passes.
constexpr double kSmoothingReferenceRate = 48000.0;
constexpr float kSpreadMeanShare = 0.45f;
constexpr float kSpreadLowShare = 0.55f;
constexpr double kTaperSumFloor = 0.00001;
constexpr float kDilationTaperExponent = 1.5f;
constexpr double kPiDouble = 3.14159265358979323846;
// The spread's sliding sums start afresh at least this often, so that the rounding of their
// rotations cannot build up along the spectrum.
constexpr int kSpreadRestartBins = 64;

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
using Orvane::Lanes::splat;
using Orvane::Lanes::store;

int roundedHalfWidth (float width, int maximum) noexcept
{
    return std::clamp (static_cast<int> (std::round (width)), 1, maximum);
}
} // namespace

void CurveShaping::prepare()
{
    buildTaperTables();
    wideLanes = Orvane::Simd::hasWideLanes();
}

void CurveShaping::prepareRate (double sampleRate) noexcept
{
    smoothingPassScale = sampleRate > kSmoothingReferenceRate ? static_cast<float> (kSmoothingReferenceRate / sampleRate) : 1.0f;
}

void CurveShaping::prepareWidths (const FrameControls& controls) noexcept
{
    updateSpreadWidths (1.0f - controls.s);
    updateDilationWidths (controls.smooth);
}

void CurveShaping::buildTaperTables()
{
    for (int h = 1; h <= kMaxSpreadHalfWidth; ++h)
    {
        for (int d = 0; d <= h; ++d)
        {
            const double angle = kPiDouble * static_cast<double> (d) / static_cast<double> (h + 1);
            spreadCosine[h][d] = std::cos (angle);
            spreadSine[h][d] = std::sin (angle);
        }
        spreadTaperSum[h] = 0.0;
        for (int d = -h; d <= h; ++d)
        {
            const float t = taper (d, h);
            spreadTaperSquared[h][d + kMaxSpreadHalfWidth] = t * t;
            spreadTaperSum[h] += 0.5 * (1.0 + spreadCosine[h][std::abs (d)]);
        }
    }

    for (int h = 1; h <= kMaxDilationHalfWidth; ++h)
        for (int d = -h; d <= h; ++d)
            dilationTaper[h][d + kMaxDilationHalfWidth] = std::pow (taper (d, h), kDilationTaperExponent);
}

ORVANE_LANE_CLONES
void CurveShaping::linkChannels (Curves& gainDb, const FrameControls& fc) noexcept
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
ORVANE_LANE_CLONES
bool hasAnyCut (const float* curve) noexcept
{
    Int8 any {};
    for (int k = 0; k + kLanes <= kNumBins; k += kLanes)
        any |= load (curve + k) != splat (0.0f);
    for (int lane = 0; lane < kLanes; ++lane)
        if (any[lane] != 0)
            return true;
    return false;
}
} // namespace

// Both channels' spread means are taken in one pass, then each channel with a cut is spread,
// dilated and smoothed in turn.
void CurveShaping::shapeCurves (Curves& gainDb, const FrameControls& fc) noexcept
{
    const bool anyCut[2] { hasAnyCut (gainDb[0]), hasAnyCut (gainDb[1]) };
    if (! anyCut[0] && ! anyCut[1])
        return;

    const float sigma = 1.0f - fc.s;
    const bool spread = sigma > kSpreadOnThreshold;
    if (spread)
    {
        updateSpreadWidths (sigma);
        computeSpreadMeans (gainDb);
    }

    for (int channel = 0; channel < 2; ++channel)
    {
        if (! anyCut[channel])
            continue;
        if (spread)
            spreadCurve (gainDb[channel], channel, sigma);
        if (fc.smooth > kDilationOnThreshold)
            dilateCurve (gainDb[channel], channel, fc.smooth);
        if (fc.smooth > kSmoothingOnThreshold)
            smoothCurve (gainDb[channel], fc.smooth);
    }
}

namespace
{
namespace Wide = Orvane::Simd::Wide;

// The shallowest of the four groups' deepest tapered cuts so far.
[[gnu::always_inline]] ORVANE_WIDE_LANES inline float shallowestOf (const Wide::Floats (&deepest)[kGroups]) noexcept
{
    return Wide::highestLane (Wide::max (Wide::max (deepest[0], deepest[1]), Wide::max (deepest[2], deepest[3])));
}

// Every few taps the tap loops ask whether the rest can still matter: the tapers fall with
// the distance and no cut in reach is deeper than the deepest, so once the deepest, tapered
// by the current tap, is no deeper than every lane's result so far, no later tap changes any
// lane, and the loop ends with the same results.
constexpr int kTapsBetweenChecks = 4;
} // namespace

// The curve into the padded row (bin 0 as 0), counting its cuts in the same pass: per group of
// eight bins, how many are not 0 and the deepest.
void CurveShaping::loadAndCountCuts (const float* curve) noexcept
{
    if (wideLanes)
    {
        loadAndCountCutsWide (curve);
    }
    else
    {
        cutCount[0] = 0;
        for (int group = 0; group < kCutGroups; ++group)
        {
            int count = 0;
            float deepest = 0.0f;
            for (int lane = 0; lane < kLanes; ++lane)
            {
                count += curve[group * kLanes + lane] != 0.0f ? 1 : 0;
                deepest = std::min (deepest, curve[group * kLanes + lane]);
            }
            cutCount[group + 1] = cutCount[group] + count;
            groupDeepest[group] = deepest;
        }
        std::copy (curve, curve + kNumBins, paddedCurve + kCurvePad);
    }
    paddedCurve[kCurvePad] = 0.0f;
}

ORVANE_WIDE_LANES
void CurveShaping::loadAndCountCutsWide (const float* curve) noexcept
{
    cutCount[0] = 0;
    for (int group = 0; group < kCutGroups; ++group)
    {
        const Wide::Floats cuts = Wide::load (curve + group * kLanes);
        Wide::store (paddedCurve + kCurvePad + group * kLanes, cuts);
        cutCount[group + 1] = cutCount[group] + Wide::countNonZero (cuts);
        groupDeepest[group] = std::min (Wide::lowestLane (cuts), 0.0f);
    }
}

// Whether a cut may lie within [low, high]: the groups that hold the range are asked, so a
// cut a few bins beyond it may answer yes too, and the block is then computed, which gives
// the same zeros that skipping it would.
bool CurveShaping::hasCutWithin (int low, int high) const noexcept
{
    return cutCount[std::min (high, kNumBins - 1) / kLanes + 1] != cutCount[std::max (low, 1) / kLanes];
}

// The deepest cut in the groups that hold [low, high] (0 if none is deeper): no bin in the
// range is deeper.
float CurveShaping::deepestCutWithin (int low, int high) const noexcept
{
    float deepest = 0.0f;
    for (int group = std::max (low, 0) / kLanes; group <= std::min (high, kNumBins - 1) / kLanes; ++group)
        deepest = std::min (deepest, groupDeepest[group]);
    return deepest;
}

// A block with no cut within a half-width of it keeps its values (all zero cuts there).
bool CurveShaping::passBlockThroughIfUncut (int k0, int halfWidth) noexcept
{
    if (hasCutWithin (k0 - halfWidth, k0 + kBlock - 1 + halfWidth))
        return false;

    const float* curve = paddedCurve + kCurvePad;
    std::copy (curve + k0, curve + k0 + kBlock, shapedCurve + k0);
    return true;
}

void CurveShaping::updateSpreadWidths (float sigma) noexcept
{
    if (sigma == spreadWidthFor)
        return;

    for (int k = 1; k < kNumBins; ++k)
    {
        const int h = roundedHalfWidth ((3.0f + 0.075f * static_cast<float> (k)) * sigma, kMaxSpreadHalfWidth);
        spreadHalfWidth[k] = h;

        // Near the ends of the spectrum only the taps inside it count, in tap order.
        double sum = spreadTaperSum[h];
        if (k - h < 1 || k + h > kNumBins - 1)
        {
            sum = 0.0;
            for (int j = std::max (k - h, 1); j <= std::min (k + h, kNumBins - 1); ++j)
                sum += 0.5 * (1.0 + spreadCosine[h][std::abs (j - k)]);
        }
        spreadTaperReciprocal[k] = 1.0 / std::max (sum, kTaperSumFloor);
    }

    for (int k = kNumBins; k < kPaddedBins; ++k)
    {
        spreadHalfWidth[k] = spreadHalfWidth[kNumBins - 1];
        spreadTaperReciprocal[k] = 1.0;
    }

    // The runs of bins that share a half-width, restarted at least every so often.
    numSpreadRuns = 0;
    for (int first = 1; first < kNumBins;)
    {
        const int h = spreadHalfWidth[first];
        int end = first + 1;
        while (end < kNumBins && end - first < kSpreadRestartBins && spreadHalfWidth[end] == h)
            ++end;
        spreadRuns[numSpreadRuns++] = { first, end, h };
        first = end;
    }
    spreadWidthFor = sigma;
}

void CurveShaping::updateDilationWidths (float smooth) noexcept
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
// and the deepest tapered cut around it. The means of both channels are ready
// (computeSpreadMeans); the deepest cut is taken here, eight bins to a vector and four lane
// groups side by side. The half-width grows with the bin, so a group of eight holds at most
// two. A block of bins with no cut in reach stays at 0.
void CurveShaping::spreadCurve (float* g, int channel, float sigma) noexcept
{
    static_assert (kLanes == kLaneGroup && kBlock == kLaneBlock && (kNumBins - 2) / kBlock * kBlock + 1 + kBlock <= kPaddedBins,
                   "the tables cover the last block");
    runBlockPass (g, channel, sigma, &CurveShaping::spreadBlocksWide, &CurveShaping::spreadBlocks);
}

// A curve with no cut stays as it is; otherwise the blocks are shaped from a padded copy.
void CurveShaping::runBlockPass (float* g, int channel, float amount, BlockPass wide, BlockPass generic) noexcept
{
    loadAndCountCuts (g);
    if (cutCount[kCutGroups] == 0)
        return;
    (this->*(wideLanes ? wide : generic)) (channel, amount);
    std::copy (shapedCurve + 1, shapedCurve + kNumBins, g + 1);
}

namespace
{
using Orvane::Lanes::Count2;
using Orvane::Lanes::Double2;

[[gnu::always_inline]] inline Double2 loadPair (const double (*pairs)[2], int bin) noexcept
{
    Double2 v;
    std::memcpy (&v, pairs[bin], sizeof (v));
    return v;
}
} // namespace

// The spread's taper-weighted mean of both channels, in double precision. Over a run of bins
// that share a half-width h, the taper 0.5 (1 + cos(d theta)), theta = pi / (h + 1), splits
// the weighted sum into half a plain window sum A plus half the real part of the rotating sum
// C = sum of g[k + d] e^(i d theta). Both slide along the run with one bin in and one out, so
// a bin costs a handful of operations instead of 2h + 1 taps. The two channels share every
// half-width and run as the two lanes of one vector. The runs follow the half-widths
// (updateSpreadWidths).
ORVANE_LANE_CLONES
void CurveShaping::computeSpreadMeans (const Curves& gainDb) noexcept
{
    for (int k = 1; k < kNumBins; ++k)
    {
        pairedCurves[kCurvePad + k][0] = static_cast<double> (gainDb[0][k]);
        pairedCurves[kCurvePad + k][1] = static_cast<double> (gainDb[1][k]);
    }

    slideSpreadMeans();
}

namespace
{
using Orvane::Lanes::Count4;
using Orvane::Lanes::Double4;

// A run's sums at its first bin, both channels on the two lanes.
struct SpreadStart
{
    Double2 sum, real, imaginary;
    Count2 negativeCount; // counts of non-zero bins in the window, negative
};

// A place of the slide, which steps four runs side by side: the run's next bin, its end and
// half-width, and whether it slides (or copies another place's run).
struct SpreadPlace
{
    int k = 0, end = 0, halfWidth = 0;
    bool sliding = false;
};

// Two runs' sliding sums side by side on four lanes: the first run's two channels, then the
// second's.
struct SpreadSlidePair
{
    Double4 sum, real, imaginary;
    Count4 negativeCount;
    Double4 rotateCos, rotateSin, leaveCos, leaveSin;
};

[[gnu::always_inline]] inline Double4 joined (const Double2& first, const Double2& second) noexcept
{
    return __builtin_shufflevector (first, second, 0, 1, 2, 3);
}

// Where a stretch of the slide reads and writes: the curves, the taper sums' reciprocals, the
// first channel's means (the second's lie secondChannel later) and the runs' places.
struct SpreadSlideStretch
{
    const double (*curve)[2];
    const double* reciprocal;
    float* mean;
    int secondChannel;
    const SpreadPlace* places;
};

// Step i of a stretch for the pair holding the places first and first + 1: both runs' means
// at their bins, then the sums slid one bin on.
[[gnu::always_inline]] inline void stepSpreadSums (SpreadSlidePair& pair, const SpreadSlideStretch& at, int first, int i) noexcept
{
    const Double4 none {};
    const Count4 noCount {};
    const auto& a = at.places[first];
    const auto& b = at.places[first + 1];
    const int ka = a.k + i, kb = b.k + i;
    const Double4 mean = (0.5 * (pair.sum + pair.real)) * Double4 { at.reciprocal[ka], at.reciprocal[ka], at.reciprocal[kb], at.reciprocal[kb] };
    const Double4 kept = pair.negativeCount == noCount ? none : mean;
    const auto means = __builtin_convertvector(kept, Orvane::Lanes::Float4);
    at.mean[ka] = means[0];
    at.mean[ka + at.secondChannel] = means[1];
    at.mean[kb] = means[2];
    at.mean[kb + at.secondChannel] = means[3];

    const Double4 leaving = joined (loadPair (at.curve, ka - a.halfWidth), loadPair (at.curve, kb - b.halfWidth));
    const Double4 entering = joined (loadPair (at.curve, ka + a.halfWidth + 1), loadPair (at.curve, kb + b.halfWidth + 1));
    pair.sum += entering - leaving;
    const Double4 shiftedReal = pair.real - (leaving * pair.leaveCos + entering);
    const Double4 shiftedImaginary = pair.imaginary + leaving * pair.leaveSin;
    pair.real = pair.rotateCos * shiftedReal + pair.rotateSin * shiftedImaginary;
    pair.imaginary = pair.rotateCos * shiftedImaginary - pair.rotateSin * shiftedReal;
    pair.negativeCount += (entering != none) - (leaving != none);
}

// One run's sums at its first bin, from their definition: the centre, then the taps at
// distance d = 1 .. h in turn. Inlined where it is called, so that it takes the caller's lane
// form.
[[gnu::always_inline]] inline SpreadStart startSpreadRun (const double (*curve)[2], int first, int halfWidth, const double* cosine, const double* sine) noexcept
{
    const Double2 zero {};
    const Double2 centre = loadPair (curve, first);
    SpreadStart start;
    start.sum = centre;
    start.real = centre;
    start.imaginary = zero;
    start.negativeCount = centre != zero;
    for (int d = 1; d <= halfWidth; ++d)
    {
        const Double2 below = loadPair (curve, first - d);
        const Double2 above = loadPair (curve, first + d);
        start.sum += below + above;
        start.real += cosine[d] * (below + above);
        start.imaginary += sine[d] * (above - below);
        start.negativeCount += (below != zero) + (above != zero);
    }
    return start;
}
} // namespace

// The sums start from their definition at the run's first bin and then slide:
// A(k + 1) = A(k) + g[k + h + 1] - g[k - h] and, as e^(i (h + 1) theta) = -1,
// C(k + 1) = e^(-i theta) (C(k) - g[k - h] e^(-i h theta) - g[k + h + 1]).
// A window that holds no cut gives exactly 0 (the sums keep a rounding residue there, far
// below any cut, which the restarts clear). Four runs slide side by side, two to a vector:
// every lane takes the operations its run alone would take, in the same order, so the means
// are the same to the last bit, and a vector step costs about what one run's step does. A
// bin's rotation waits for the one before it, so the two vectors step side by side, each step
// of one between steps of the other. The slide goes in stretches over which no run ends, so
// that a step holds no branch; after each, a run that has ended gives its place to the next.
// Once no run is left to take it, the place copies a run still sliding, whose lanes then
// write the same means to the same bins.
ORVANE_LANE_CLONES
void CurveShaping::slideSpreadMeans() noexcept
{
    if (numSpreadRuns == 0)
        return;

    constexpr int kPlaces = kSpreadRunsSideBySide;
    SpreadSlidePair pairs[kPlaces / 2] {};
    SpreadPlace places[kPlaces] {};
    int nextRun = 0;

    const auto startNextRun = [&] (int place) {
        const SpreadRun& run = spreadRuns[nextRun++];
        const SpreadStart start = startSpreadRun (pairedCurves + kCurvePad, run.first, run.halfWidth, spreadCosine[run.halfWidth], spreadSine[run.halfWidth]);
        SpreadSlidePair& pair = pairs[place / 2];
        const int h = run.halfWidth;
        for (int channel = 0; channel < 2; ++channel)
        {
            const int lane = 2 * (place % 2) + channel;
            pair.sum[lane] = start.sum[channel];
            pair.real[lane] = start.real[channel];
            pair.imaginary[lane] = start.imaginary[channel];
            pair.negativeCount[lane] = start.negativeCount[channel];
            pair.rotateCos[lane] = spreadCosine[h][1];
            pair.rotateSin[lane] = spreadSine[h][1];
            pair.leaveCos[lane] = spreadCosine[h][h];
            pair.leaveSin[lane] = spreadSine[h][h];
        }
        places[place] = { run.first, run.end, h, true };
    };
    const auto copyPlace = [&] (int place, int from) {
        const SpreadSlidePair& source = pairs[from / 2];
        SpreadSlidePair& pair = pairs[place / 2];
        for (int channel = 0; channel < 2; ++channel)
        {
            const int lane = 2 * (place % 2) + channel;
            const int sourceLane = 2 * (from % 2) + channel;
            pair.sum[lane] = source.sum[sourceLane];
            pair.real[lane] = source.real[sourceLane];
            pair.imaginary[lane] = source.imaginary[sourceLane];
            pair.negativeCount[lane] = source.negativeCount[sourceLane];
            pair.rotateCos[lane] = source.rotateCos[sourceLane];
            pair.rotateSin[lane] = source.rotateSin[sourceLane];
            pair.leaveCos[lane] = source.leaveCos[sourceLane];
            pair.leaveSin[lane] = source.leaveSin[sourceLane];
        }
        places[place] = places[from];
        places[place].sliding = false;
    };

    for (int place = 0; place < kPlaces; ++place)
    {
        if (nextRun < numSpreadRuns)
            startNextRun (place);
        else
            copyPlace (place, 0);
    }

    for (;;)
    {
        int steps = kNumBins;
        for (const auto& place : places)
            if (place.sliding)
                steps = std::min (steps, place.end - place.k);

        const SpreadSlideStretch stretch { pairedCurves + kCurvePad, spreadTaperReciprocal, spreadMean[0], kPaddedBins, places };
        for (int i = 0; i < steps; ++i)
        {
            stepSpreadSums (pairs[0], stretch, 0, i);
            stepSpreadSums (pairs[1], stretch, 2, i);
        }

        int anySliding = -1;
        for (int place = 0; place < kPlaces; ++place)
        {
            SpreadPlace& at = places[place];
            at.k += steps;
            if (at.sliding && at.k == at.end)
            {
                if (nextRun < numSpreadRuns)
                    startNextRun (place);
                else
                    at.sliding = false;
            }
            if (at.sliding)
                anySliding = place;
        }
        if (anySliding < 0)
            break;
        for (int place = 0; place < kPlaces; ++place)
            if (! places[place].sliding)
                copyPlace (place, anySliding);
    }
}

namespace
{
// The deepest tapered cut around each of eight bins, for the spread and the dilation alike:
// a taper is the same at -d and +d and never negative, so min(t a, t b) = t min(a, b)
// exactly, and a pair of taps takes one product.
[[gnu::always_inline]] inline Float8 pairMinimum (const float* bins, int d) noexcept
{
    return Orvane::Lanes::min (load (bins - d), load (bins + d));
}

// The curve's values in a block of four groups of eight bins from k0 on, and the deepest
// tapered cut around each, for the spread and the dilation alike: taperRow (h) is the taper
// row of half-width h, at its middle. A group holds at most two half-widths, its lowest and
// its highest; each lane takes the row of its own.
template <typename TaperRow>
[[gnu::always_inline]] inline void deepestTaperedCuts (const float* curve, int k0, const int* halfWidth, TaperRow&& taperRow,
                                                       Float8 (&centre)[kGroups], Float8 (&deepest)[kGroups]) noexcept
{
    const int hTop = halfWidth[k0 + kBlock - 1];
    Int8 upper[kGroups];
    const float *tLow[kGroups], *tHigh[kGroups];
    for (int group = 0; group < kGroups; ++group)
    {
        const int first = k0 + group * kLanes;
        const int hHigh = halfWidth[first + kLanes - 1];
        upper[group] = load (halfWidth + first) == hHigh;
        tLow[group] = taperRow (halfWidth[first]);
        tHigh[group] = taperRow (hHigh);
        centre[group] = load (curve + first);
        deepest[group] = centre[group];
    }

    for (int d = 1; d <= hTop; ++d)
    {
#pragma GCC unroll 4
        for (int group = 0; group < kGroups; ++group)
        {
            const Float8 t = upper[group] ? broadcast (tHigh[group] + d) : broadcast (tLow[group] + d);
            deepest[group] = Orvane::Lanes::min (deepest[group], t * pairMinimum (curve + k0 + group * kLanes, d));
        }
    }
}
} // namespace

void CurveShaping::spreadBlocks (int channel, float sigma) noexcept
{
    const float* curve = paddedCurve + kCurvePad;
    const float* mean = spreadMean[channel];
    const auto taperRow = [this] (int h) { return spreadTaperSquared[h] + kMaxSpreadHalfWidth; };

    for (int k0 = 1; k0 < kNumBins; k0 += kBlock)
    {
        const int hTop = spreadHalfWidth[k0 + kBlock - 1];
        if (passBlockThroughIfUncut (k0, hTop))
            continue;

        Float8 centre[kGroups], deepest[kGroups];
        deepestTaperedCuts (curve, k0, spreadHalfWidth, taperRow, centre, deepest);
        for (int group = 0; group < kGroups; ++group)
        {
            const int first = k0 + group * kLanes;
            store (shapedCurve + first,
                   centre[group] + (splat (kSpreadMeanShare) * load (mean + first) + splat (kSpreadLowShare) * deepest[group] - centre[group]) * sigma);
        }
    }
}

// Lets deep cuts spill into their neighbours with a tapered shoulder. Cuts are never
// positive, so a neighbour's tapered cut can only deepen the bin when the neighbour is deeper
// than it, and the deepest tapered neighbour is taken in one pass.
void CurveShaping::dilateCurve (float* g, int channel, float smooth) noexcept
{
    updateDilationWidths (smooth);
    runBlockPass (g, channel, smooth, &CurveShaping::dilateBlocksWide, &CurveShaping::dilateBlocks);
}

void CurveShaping::dilateBlocks (int, float smooth) noexcept
{
    const float* curve = paddedCurve + kCurvePad;
    const auto taperRow = [this] (int h) { return dilationTaper[h] + kMaxDilationHalfWidth; };

    for (int k0 = 1; k0 < kNumBins; k0 += kBlock)
    {
        const int hTop = dilationHalfWidth[k0 + kBlock - 1];
        if (passBlockThroughIfUncut (k0, hTop))
            continue;

        Float8 centre[kGroups], deepest[kGroups];
        deepestTaperedCuts (curve, k0, dilationHalfWidth, taperRow, centre, deepest);
        for (int group = 0; group < kGroups; ++group)
            store (shapedCurve + k0 + group * kLanes, centre[group] + (deepest[group] - centre[group]) * smooth);
    }
}

// Three-tap smoothing: floor(4 * smooth) full passes (fewer above 48 kHz, prepareRate), then
// one partial pass for the rest.
ORVANE_LANE_CLONES
void CurveShaping::smoothCurve (float* g, float smooth) noexcept
{
    const float passesExact = static_cast<float> (kSmoothingPassesAtFull) * smooth * smoothingPassScale;
    const int passes = static_cast<int> (std::floor (passesExact));
    const float frac = passesExact - static_cast<float> (passes);
    constexpr int last = kNumBins - 1;

    // The passes go back and forth between the curve and the scratch row (bin 0 is 0 in
    // both), and the curve takes the last one's result if it lies in the scratch row.
    scratch[0] = 0.0f;
    const float* from = g;
    float* to = scratch;
    const auto finishPass = [&] {
        to[last] = from[last];
        from = to;
        to = to == scratch ? g : scratch;
    };

    for (int pass = 0; pass < passes; ++pass)
    {
        for (int k = 1; k < last; ++k)
            to[k] = 0.25f * from[k - 1] + 0.5f * from[k] + 0.25f * from[k + 1];
        finishPass();
    }

    if (frac > kPartialPassThreshold)
    {
        for (int k = 1; k < last; ++k)
            to[k] = from[k] + (0.25f * from[k - 1] + 0.5f * from[k] + 0.25f * from[k + 1] - from[k]) * frac;
        finishPass();
    }

    if (from != g)
        std::copy (from, from + kNumBins, g);
}


namespace
{
// The same with AVX2 instructions written out: the generic vectors compile a broadcast of
// one taper value to three instructions, and the tap loops are made of little else. Same
// operations in the same order, so the same results to the last bit. deepestInReach is the
// deepest cut within the block's reach (see kTapsBetweenChecks).
template <typename TaperRow>
[[gnu::always_inline]] ORVANE_WIDE_LANES inline void deepestTaperedCutsWide (const float* curve, int k0, const int* halfWidth,
                                                                             float deepestInReach, TaperRow&& taperRow,
                                                                             Wide::Floats (&centre)[kGroups], Wide::Floats (&deepest)[kGroups]) noexcept
{
    for (int group = 0; group < kGroups; ++group)
    {
        centre[group] = Wide::load (curve + k0 + group * kLanes);
        deepest[group] = centre[group];
    }

    // The widest half-width's taper is the largest of the block's at every distance.
    const int hTop = halfWidth[k0 + kBlock - 1];
    const float* tTop = taperRow (hTop);

    // Where the whole block shares one half-width (the top of the spectrum at low sharpness,
    // where the blocks are widest), every group takes the same taper values.
    if (halfWidth[k0] == hTop)
    {
        for (int d = 1; d <= hTop; ++d)
        {
            if (d % kTapsBetweenChecks == 0 && tTop[d] * deepestInReach >= shallowestOf (deepest))
                break;
            const Wide::Floats taper = Wide::broadcast (tTop + d);
#pragma GCC unroll 4
            for (int group = 0; group < kGroups; ++group)
            {
                const float* bins = curve + k0 + group * kLanes;
                const Wide::Floats nearer = Wide::min (Wide::load (bins + d), Wide::load (bins - d));
                deepest[group] = Wide::min (Wide::mul (taper, nearer), deepest[group]);
            }
        }
        return;
    }

    Wide::Mask upper[kGroups];
    const float *tLow[kGroups], *tHigh[kGroups];
    for (int group = 0; group < kGroups; ++group)
    {
        const int first = k0 + group * kLanes;
        const int hHigh = halfWidth[first + kLanes - 1];
        upper[group] = Wide::equalTo (halfWidth + first, hHigh);
        tLow[group] = taperRow (halfWidth[first]);
        tHigh[group] = taperRow (hHigh);
    }

    for (int d = 1; d <= hTop; ++d)
    {
        if (d % kTapsBetweenChecks == 0 && tTop[d] * deepestInReach >= shallowestOf (deepest))
            break;
#pragma GCC unroll 4
        for (int group = 0; group < kGroups; ++group)
        {
            const float* bins = curve + k0 + group * kLanes;
            const Wide::Floats t = Wide::select (Wide::broadcast (tLow[group] + d), Wide::broadcast (tHigh[group] + d), upper[group]);
            const Wide::Floats nearer = Wide::min (Wide::load (bins + d), Wide::load (bins - d));
            deepest[group] = Wide::min (Wide::mul (t, nearer), deepest[group]);
        }
    }
}
} // namespace

ORVANE_WIDE_LANES
void CurveShaping::spreadBlocksWide (int channel, float sigma) noexcept
{
    const float* curve = paddedCurve + kCurvePad;
    const float* mean = spreadMean[channel];
    const auto taperRow = [this] (int h) { return spreadTaperSquared[h] + kMaxSpreadHalfWidth; };
    const Wide::Floats meanShare = Wide::splat (kSpreadMeanShare);
    const Wide::Floats lowShare = Wide::splat (kSpreadLowShare);
    const Wide::Floats sigmas = Wide::splat (sigma);

    for (int k0 = 1; k0 < kNumBins; k0 += kBlock)
    {
        const int hTop = spreadHalfWidth[k0 + kBlock - 1];
        if (passBlockThroughIfUncut (k0, hTop))
            continue;

        Wide::Floats centre[kGroups], deepest[kGroups];
        deepestTaperedCutsWide (curve, k0, spreadHalfWidth, deepestCutWithin (k0 - hTop, k0 + kBlock - 1 + hTop), taperRow, centre, deepest);
        for (int group = 0; group < kGroups; ++group)
        {
            const int first = k0 + group * kLanes;
            const Wide::Floats blend = Wide::add (Wide::mul (meanShare, Wide::load (mean + first)), Wide::mul (lowShare, deepest[group]));
            Wide::store (shapedCurve + first, Wide::add (centre[group], Wide::mul (Wide::sub (blend, centre[group]), sigmas)));
        }
    }
}

ORVANE_WIDE_LANES
void CurveShaping::dilateBlocksWide (int, float smooth) noexcept
{
    const float* curve = paddedCurve + kCurvePad;
    const auto taperRow = [this] (int h) { return dilationTaper[h] + kMaxDilationHalfWidth; };
    const Wide::Floats smooths = Wide::splat (smooth);

    for (int k0 = 1; k0 < kNumBins; k0 += kBlock)
    {
        const int hTop = dilationHalfWidth[k0 + kBlock - 1];
        if (passBlockThroughIfUncut (k0, hTop))
            continue;

        Wide::Floats centre[kGroups], deepest[kGroups];
        deepestTaperedCutsWide (curve, k0, dilationHalfWidth, deepestCutWithin (k0 - hTop, k0 + kBlock - 1 + hTop), taperRow, centre, deepest);
        for (int group = 0; group < kGroups; ++group)
            Wide::store (shapedCurve + k0 + group * kLanes, Wide::add (centre[group], Wide::mul (Wide::sub (deepest[group], centre[group]), smooths)));
    }
}
} // namespace Orvane::Engine
