// Resonance analysis: from the spectra and the transient detector to each bin's target cut.

#include "engine/ResonanceAnalysis.h"

#include "engine/EngineMath.h"
#include "engine/EqNodeFormulas.h"
#include "engine/LaneLevels.h"
#include "engine/VectorLevels.h"
#include "simd/LaneLists.h"
#include "simd/LaneMath.h"
#include "simd/LaneVectors.h"
#include "simd/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

using namespace Orvane::EngineMath;

namespace Orvane::Engine
{
namespace
{
// Spectral flux runs over the bins away from the two ends of the spectrum.
constexpr int kFluxFirstBin = 1;
constexpr int kFluxLastBin = 1007;
constexpr float kFluxActiveDb = -62.0f;
constexpr float kFluxRiseDb = 2.2f;

// The slope of the spectrum above the lowest bins, as the exponent of a power law (power
// against bin), is held to this range: 6 dB per octave falling or rising.
constexpr float kSlopeLimit = 2.0f;
constexpr float kDbPerOctavePerExponent = 3.0103f;

// Sub-500 Hz focus: closed at and below 500 Hz, fully open at about 734 Hz.
constexpr float kFocusCornerHz = 500.0f;
constexpr float kFocusSpanOctaves = 0.5555555f;

// Per-bin decision.
constexpr float kQuietBinDb = -72.0f;
constexpr float kPersistenceQuietDecay = 0.85f;
constexpr float kPersistenceRise = 0.24f;
constexpr float kPersistenceRiseKeep = 0.82f;
constexpr float kPersistenceFallKeep = 0.86f;
constexpr float kPersistenceExcessDb = 2.2f;
constexpr float kBiasMinimumDb = -18.0f;
constexpr float kBiasMaximumDb = 14.0f;
constexpr float kBoostCutOffDb = 11.6f;
constexpr float kNotchOnsetDb = 8.0f;
constexpr float kNotchSpanDb = 3.8f;
constexpr float kNotchDepthDb = 72.0f;
constexpr int kCoreHalfWidth = 2;
constexpr int kInnerMinimumReach = 4;
constexpr int kOuterMinimumReach = 6;
constexpr float kCutScale = 1.95f;
constexpr float kExpansionDipLimitDb = 6.0f;
// A channel weighted this little takes no decision.
constexpr float kWeightedOut = 0.0001f;

bool sameShapes (const Orvane::EqNodeArray& a, const Orvane::EqNodeArray& b) noexcept
{
    for (size_t n = 0; n < a.size(); ++n)
        if (! Orvane::sameShape (a[n], b[n]))
            return false;
    return true;
}

float subFocus (float f) noexcept
{
    if (f <= kFocusCornerHz)
        return 0.0f;
    return smoothstep (clamp01 (std::log2 (f / kFocusCornerHz) / kFocusSpanOctaves));
}

// Both channels' running sums at one bound, side by side.
using SumPair = Orvane::Lanes::Double2;

SumPair sumsAt (const double* prefix, int bound) noexcept
{
    SumPair sums;
    std::memcpy (&sums, prefix + bound, sizeof (sums));
    return sums;
}

// A ring's sum without the core, for both channels: the sum over the ring minus the core's.
SumPair ringExcess (const double* prefix, int low, int end, const SumPair& coreSum) noexcept
{
    return (sumsAt (prefix, end) - sumsAt (prefix, low)) - coreSum;
}

} // namespace

void ResonanceAnalysis::prepare (double newSampleRate, const Tables& tables) noexcept
{
    sampleRate = newSampleRate;
    transientDetector.prepare (newSampleRate);
    // The node bias is per bin, so a new rate needs it rebuilt.
    nodeTablesValid = false;
    buildFocusTable (tables);
    buildRingBounds (tables);
    buildSlopeTables();
}

void ResonanceAnalysis::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        std::fill (std::begin (persistence[c]), std::end (persistence[c]), 0.0f);
        std::fill (std::begin (prevSpecDb[c]), std::end (prevSpecDb[c]), kSilentDb);
    }
    transientDetector.reset();
}

FrameControls ResonanceAnalysis::prepareTables (const Orvane::Parameters& parameters, const Tables& tables) noexcept
{
    const FrameControls controls = computeFrameControls (parameters, 0.0f);
    updateNodeTables (parameters, tables);
    updateBinControls (controls, tables.binWeightDb);
    return controls;
}

FrameControls ResonanceAnalysis::process (const Orvane::Parameters& parameters, const Spectra& power, float peakRatio, const Tables& tables) noexcept
{
    // Against a last frame in the other basis the rises would compare two different signals.
    const bool midSide = std::abs (parameters.msBalance) > kMidSideThreshold;
    flux = TransientDetector::Flux {};
    flux.basisChanged = midSide != lastFrameMidSide;
    lastFrameMidSide = midSide;
    computeLevelsAndSums (power);
    for (int c = 0; c < 2; ++c)
        trackSpectralFlux (c);

    const FrameControls controls = computeFrameControls (parameters, transientDetector.process (peakRatio, flux));
    updateNodeTables (parameters, tables);
    computeTargetGains (controls, tables.binWeightDb);
    return controls;
}

// The channel's rise against the last frame, whose levels it then keeps for the next.
void ResonanceAnalysis::trackSpectralFlux (int channel) noexcept
{
    accumulateSpectralFlux (channel);
    std::copy (std::begin (specDb[channel]), std::end (specDb[channel]), std::begin (prevSpecDb[channel]));
}

// The counts and which bins rise on vector lanes; the rising bins are then listed and their
// rises added in ascending order, so the sum is the one a loop over every bin gives (adding 0
// changes nothing) with a much shorter chain of dependent additions, and no branch on whether
// a bin rises (as good as random from bin to bin).
ORVANE_LANE_CLONES
void ResonanceAnalysis::accumulateSpectralFlux (int channel) noexcept
{
    const float* level = specDb[channel];
    const float* previous = prevSpecDb[channel];
    int* rising = activeMask;

    using namespace Orvane::Lanes;
    const auto markOne = [level, previous, rising] (int k) {
        const bool isActive = level[k] > kFluxActiveDb;
        rising[k] = isActive && level[k] - previous[k] > kFluxRiseDb ? -1 : 0;
        return isActive ? 1 : 0;
    };

    // Lane masks are -1 where set: subtracting them counts.
    Int8 activeLanes {};
    int k = kFluxFirstBin;
    for (; k + kWidth <= kFluxLastBin + 1; k += kWidth)
    {
        const Float8 l = load (level + k);
        const Int8 isActive = l > splat (kFluxActiveDb);
        const Int8 isRising = isActive & (l - load (previous + k) > splat (kFluxRiseDb));
        activeLanes -= isActive;
        std::memcpy (rising + k, &isRising, sizeof (isRising));
    }
    int active = 0;
    for (int lane = 0; lane < kWidth; ++lane)
        active += activeLanes[lane];
    for (; k <= kFluxLastBin; ++k)
        active += markOne (k);

    const int numRising = Orvane::LaneLists::listSetLanes (rising, kFluxFirstBin, kFluxLastBin - kFluxFirstBin + 1, activeBin);
    float sum = flux.sum;
    for (int n = 0; n < numRising; ++n)
    {
        const int bin = activeBin[n];
        sum += level[bin] - previous[bin];
    }

    flux.active += active;
    flux.rising += numRising;
    flux.sum = sum;
}

// The levels of both channels and of their mean, and the running sums of both channels' power
// (for the reference rings) and of the mean level (for the detector), in one pass. Each sum
// adds in bin order: a chain of dependent additions, one step per bin. The levels of the next
// eight bins, on vector lanes, do not wait for the chains, so the processor computes them
// while the chains step, instead of in passes of their own before.
//
// The level of both channels together is that of their mean power: a signal on one side only
// (or mono material, whose side signal is silent) reads 3 dB below its own level, not half
// way down to the silent side's floor.
ORVANE_LANE_CLONES
void ResonanceAnalysis::computeLevelsAndSums (const Spectra& power) noexcept
{
    using namespace Orvane::Lanes;
    using Orvane::EngineMath::LaneLevels::levelsOnLanes;
    static_assert (kNumBins % kWidth == 0);

    // The two channels' sums side by side on the two lanes of one vector, so that they take
    // one addition and one store per bin.
    static_assert (kSumsPerBin == 2);
    Double2 sums {};
    double sumMean = 0.0;
    std::memcpy (prefix, &sums, sizeof (sums));
    meanPrefix[0] = 0.0;
    namespace LaneLevels = Orvane::EngineMath::LaneLevels;
    LaneLevels::Unsigned8 highest {};
    for (int k0 = 0; k0 < kNumBins; k0 += kWidth)
    {
        store (meanPower + k0, 0.5f * (load (power[0] + k0) + load (power[1] + k0)));
        highest = LaneLevels::higherOf (highest, levelsOnLanes (power[0] + k0, specDb[0] + k0));
        highest = LaneLevels::higherOf (highest, levelsOnLanes (power[1] + k0, specDb[1] + k0));
        highest = LaneLevels::higherOf (highest, levelsOnLanes (meanPower + k0, meanDb + k0));
        if (k0 == 0)
            holdBinZeroAtFloor();

        for (int k = k0; k < k0 + kWidth; ++k)
        {
            sums += Double2 { static_cast<double> (power[0][k]), static_cast<double> (power[1][k]) };
            sumMean += static_cast<double> (meanDb[k]);
            std::memcpy (prefix + kSumsPerBin * (k + 1), &sums, sizeof (sums));
            meanPrefix[k + 1] = sumMean;
        }
    }

    // A power the single-precision level does not take (none in a frame within the loudest
    // level): every level again in the scalar form, and the mean level's sums after them.
    if (__builtin_expect (! LaneLevels::allNarrow (highest), 0))
    {
        using LaneLevels::scalarLevels;
        scalarLevels (power[0], specDb[0], kNumBins);
        scalarLevels (power[1], specDb[1], kNumBins);
        scalarLevels (meanPower, meanDb, kNumBins);
        holdBinZeroAtFloor();
        sumMean = 0.0;
        for (int k = 0; k < kNumBins; ++k)
        {
            sumMean += static_cast<double> (meanDb[k]);
            meanPrefix[k + 1] = sumMean;
        }
    }
}

// Bin 0 (DC and Nyquist) is held at the floor.
void ResonanceAnalysis::holdBinZeroAtFloor() noexcept
{
    specDb[0][0] = specDb[1][0] = meanDb[0] = kSilentDb;
}

FrameControls ResonanceAnalysis::computeFrameControls (const Orvane::Parameters& parameters, float transient) const noexcept
{
    FrameControls fc;
    fc.msMode = std::abs (parameters.msBalance) > kMidSideThreshold;
    fc.frameRate = static_cast<float> (sampleRate) / static_cast<float> (kHop);
    fc.s = clamp01 (parameters.sharpness);
    fc.transient = transient;

    // Below 0.5 the guard protects transients, above 0.5 it suppresses them harder.
    const float guard = clamp01 (parameters.transientGuard);
    fc.protect = clamp01 (1.0f - 2.0f * guard);
    fc.push = clamp01 (2.0f * guard - 1.0f);
    fc.transientDepth = (1.0f - 0.996f * fc.protect * transient) * (1.0f + 1.35f * fc.push * transient);
    fc.transientBoost = 6.5f * fc.push * transient;

    fc.d0 = std::clamp (parameters.depth, 0.0f, 2.0f);
    const float over = clamp01 (fc.d0 - 1.0f);
    float thresholdOffset = 0.0f;
    float ceilingScale = 1.0f;

    switch (parameters.depthOverdrive)
    {
        case Orvane::DepthOverdriveMode::unlock2x:
            fc.depthGain = fc.d0 + 0.55f * over * over;
            thresholdOffset = -2.6f * over;
            ceilingScale = 1.0f + over;
            break;
        case Orvane::DepthOverdriveMode::ceilingCap:
            fc.depthGain = fc.d0 + 0.65f * over;
            thresholdOffset = -2.8f * over;
            ceilingScale = 1.0f;
            break;
        case Orvane::DepthOverdriveMode::early2x:
        default:
            fc.depthGain = 1.65f * fc.d0 + 0.35f * over;
            thresholdOffset = -1.6f * std::min (fc.d0, 1.0f) - 1.6f * over;
            ceilingScale = 1.0f + std::min (1.0f, fc.d0 / 2.0f);
            break;
    }

    fc.threshold = std::max (thresholdOffset + 8.4f * parameters.selectivity + 1.1f, 0.25f);
    fc.ceiling = std::clamp (ceilingScale * std::clamp (-parameters.adaptiveCeilingDb, 3.0f, 18.0f), 3.0f, 36.0f);
    fc.floorCap = std::min (fc.depthGain, 1.0f) * fc.ceiling;

    fc.slope = parameters.hardMode ? 1.8f : 1.18f;
    fc.kneeBase = parameters.hardMode ? 1.8f : 4.4f;

    fc.excessScale = 1.0f - 0.14f * fc.s;
    fc.persistenceGain = 1.8f + 1.5f * fc.s;
    fc.expand = fc.s > 0.35f;
    if (fc.expand)
    {
        fc.expansion = (fc.s - 0.35f) / 0.65f;
        fc.expansionExponent = 1.0f + 0.48f * fc.expansion;
        fc.expansionTargetScale = 1.0f + 0.45f * fc.expansion;
    }

    // Positive balance focuses the suppression on the side signal, negative on the mid.
    if (fc.msMode)
    {
        const float m = std::clamp (parameters.msBalance, -1.0f, 1.0f);
        if (m > 0.0f)
        {
            fc.weightA = std::pow (1.0f - m, 1.6f);
            fc.weightB = 1.0f + 0.45f * m;
        }
        else
        {
            fc.weightA = 1.0f + 0.45f * std::abs (m);
            fc.weightB = std::pow (1.0f - std::abs (m), 1.6f);
        }
    }

    fc.smooth = clamp01 (parameters.curveSmooth);
    fc.link = clamp01 (parameters.stereoLink);

    for (int n = 0; n < Orvane::kNumEqNodes; ++n)
    {
        const auto& node = parameters.nodes[static_cast<size_t> (n)];
        if (Orvane::isNodeApplied (node) && node.solo)
        {
            fc.soloIndex = n;
            break;
        }
    }

    return fc;
}

void ResonanceAnalysis::buildFocusTable (const Tables& tables) noexcept
{
    for (int k = 1; k < kNumBins; ++k)
        binFocus[k] = subFocus (tables.binFreq[k]);
}

// The core (five bins, fewer at the ends of the spectrum) and the rings widened to their least
// reach and kept inside bins 1..1023, with each ring's bin count besides the core (at least 1).
void ResonanceAnalysis::buildRingBounds (const Tables& tables) noexcept
{
    for (int k = 1; k < kNumBins; ++k)
    {
        const int coreLow = std::max (k, kCoreHalfWidth + 1) - kCoreHalfWidth;
        const int coreHigh = std::min (k, kNumBins - 1 - kCoreHalfWidth) + kCoreHalfWidth;
        const int coreCount = coreHigh - coreLow + 1;
        const auto ring = [k, coreCount] (int low, int high, int minimumReach, int& lowBound, int& endBound, float& bins) {
            const int clampedLow = std::max (std::min (low, k - minimumReach), 1);
            const int clampedHigh = std::min (std::max (high, k + minimumReach), kNumBins - 1);
            lowBound = kSumsPerBin * clampedLow;
            endBound = kSumsPerBin * (clampedHigh + 1);
            bins = static_cast<float> (std::max (clampedHigh - clampedLow + 1 - coreCount, 1));
        };

        auto& bounds = ringBounds[k];
        bounds.coreLow = kSumsPerBin * coreLow;
        bounds.coreEnd = kSumsPerBin * (coreHigh + 1);
        float innerBins = 1.0f, outerBins = 1.0f;
        ring (tables.innerLow[k], tables.innerHigh[k], kInnerMinimumReach, bounds.innerLow, bounds.innerEnd, innerBins);
        ring (tables.outerLow[k], tables.outerHigh[k], kOuterMinimumReach, bounds.outerLow, bounds.outerEnd, outerBins);
        const float ringBins[] { innerBins, innerBins, outerBins, outerBins };
        std::copy (std::begin (ringBins), std::end (ringBins), bounds.ringBins);
    }
}

// The lowest bins' rings against a spectrum whose power goes as bin^a: the level of the ring's
// mean power falls short of the bin's own by a known amount, which is kept per slope on a grid.
// The slope is fitted to the levels over the four octaves above bin 4, each octave counting
// alike (weights 1 / bin): a single loud bin among them moves the fit little.
void ResonanceAnalysis::buildSlopeTables() noexcept
{
    for (int step = 0; step <= kSlopeSteps; ++step)
    {
        const double a = -kSlopeLimit + 2.0 * kSlopeLimit * step / kSlopeSteps;
        for (int k = 1; k < kSlopeBins; ++k)
        {
            const RingBounds& bounds = ringBounds[k];
            const auto ringMean = [&bounds, a] (int low, int end) {
                double sum = 0.0;
                int count = 0;
                for (int j = low / kSumsPerBin; j < end / kSumsPerBin; ++j)
                    if (j < bounds.coreLow / kSumsPerBin || j >= bounds.coreEnd / kSumsPerBin)
                    {
                        sum += std::pow (static_cast<double> (j), a);
                        ++count;
                    }
                return count > 0 ? sum / count : std::pow (static_cast<double> (bounds.coreLow / kSumsPerBin), a);
            };
            const double own = std::pow (static_cast<double> (k), a);
            slopeCorrectionDb[0][step][k] = static_cast<float> (10.0 * std::log10 (own / ringMean (bounds.innerLow, bounds.innerEnd)));
            slopeCorrectionDb[1][step][k] = static_cast<float> (10.0 * std::log10 (own / ringMean (bounds.outerLow, bounds.outerEnd)));
        }
    }

    double weightSum = 0.0, centre = 0.0;
    for (int j = kSlopeFitFirstBin; j < kSlopeFitEnd; ++j)
    {
        weightSum += 1.0 / j;
        centre += std::log2 (static_cast<double> (j)) / j;
    }
    centre /= weightSum;
    double spread = 0.0;
    for (int j = kSlopeFitFirstBin; j < kSlopeFitEnd; ++j)
        spread += (std::log2 (static_cast<double> (j)) - centre) * (std::log2 (static_cast<double> (j)) - centre) / j;
    for (int j = kSlopeFitFirstBin; j < kSlopeFitEnd; ++j)
        slopeFitWeight[j] = static_cast<float> ((std::log2 (static_cast<double> (j)) - centre) / j / spread);
}

// The channel's slope above the lowest bins as the exponent of a power law.
float ResonanceAnalysis::lowEdgeSlope (int channel) const noexcept
{
    const float* level = specDb[channel];
    float dbPerOctave = 0.0f;
    for (int j = kSlopeFitFirstBin; j < kSlopeFitEnd; ++j)
        dbPerOctave += slopeFitWeight[j] * level[j];
    return std::clamp (dbPerOctave / kDbPerOctavePerExponent, -kSlopeLimit, kSlopeLimit);
}

// The lowest bins' ring levels moved along the spectrum's slope from where the rings lie to
// the bin itself, so that a bin on a falling spectrum is not taken for a peak because its
// rings can only reach the quieter bins above it.
void ResonanceAnalysis::followSlopeAtLowEdge (int channel, bool innerShare) noexcept
{
    const float position = (lowEdgeSlope (channel) + kSlopeLimit) / (2.0f * kSlopeLimit) * static_cast<float> (kSlopeSteps);
    const int step = std::min (static_cast<int> (position), kSlopeSteps - 1);
    const float fraction = position - static_cast<float> (step);
    const auto corrected = [step, fraction] (const float (&table)[kSlopeSteps + 1][kSlopeBins], int k) {
        return table[step][k] + (table[step + 1][k] - table[step][k]) * fraction;
    };
    for (int k = 1; k < kSlopeBins; ++k)
    {
        outerDb[k] += corrected (slopeCorrectionDb[1], k);
        if (innerShare)
            innerDb[k] += corrected (slopeCorrectionDb[0], k);
    }
}

void ResonanceAnalysis::updateNodeTables (const Orvane::Parameters& parameters, const Tables& tables) noexcept
{
    if (nodeTablesValid && biasSub500Focus == parameters.sub500AdaptiveFocus && sameShapes (biasNodes, parameters.nodes))
        return;

    // Each node's shape is kept and recomputed only when that node changes, so that dragging
    // one node costs one node's formulas per frame; the sums and products are then formed
    // again in node order, as they always are.
    for (size_t n = 0; n < parameters.nodes.size(); ++n)
    {
        const auto& node = parameters.nodes[n];
        if (! Orvane::isNodeApplied (node) || ! Orvane::isKnownNodeType (node.type))
            continue;
        if (nodeTablesValid && nodeShapeValid[n] && Orvane::sameShape (shapeNodes[n], node))
            continue;

        float* shape = nodeShape[n];
        shape[0] = 0.0f;
        if (node.type == Orvane::EqNodeType::lowCut)
        {
            // The gate rises with frequency and stays fully open once it opens, so the bins
            // above the first open one need no logarithm.
            int k = 1;
            for (; k < kNumBins; ++k)
            {
                shape[k] = Orvane::lowCutGate (tables.binFreq[k], node);
                if (shape[k] >= 1.0f)
                    break;
            }
            for (++k; k < kNumBins; ++k)
                shape[k] = 1.0f;
        }
        else if (node.type == Orvane::EqNodeType::bell)
        {
            Orvane::bellBiasDb (tables.binLog2Hz + 1, node, shape + 1, kNumBins - 1);
        }
        else
        {
            Orvane::shelfBiasDb (tables.binLog2Hz + 1, node, shape + 1, kNumBins - 1);
        }
        shapeNodes[n] = node;
        nodeShapeValid[n] = true;
    }

    for (int k = 1; k < kNumBins; ++k)
    {
        nodeBiasDb[k] = 0.0f;
        focusWeight[k] = parameters.sub500AdaptiveFocus ? 1.0f : binFocus[k];
    }

    for (size_t n = 0; n < parameters.nodes.size(); ++n)
    {
        const auto& node = parameters.nodes[n];
        if (! Orvane::isNodeApplied (node) || ! Orvane::isKnownNodeType (node.type))
            continue;

        const float* shape = nodeShape[n];
        if (node.type == Orvane::EqNodeType::lowCut)
            for (int k = 1; k < kNumBins; ++k)
                focusWeight[k] *= shape[k];
        else
            for (int k = 1; k < kNumBins; ++k)
                nodeBiasDb[k] += shape[k];
    }

    biasNodes = parameters.nodes;
    biasSub500Focus = parameters.sub500AdaptiveFocus;
    nodeTablesValid = true;
    binControlsValid = false;
}

namespace
{
// The decision controls of eight bins from their node bias, on vector lanes, with the
// operations and selections (those of std::clamp, std::min and std::max) of one bin's plain
// form.
template <typename Value>
struct BinControlValues
{
    Value dip, boost, boostAtten, knee, depth, slope, notch, cap;
};

struct BinControlInputs
{
    float ceiling, floorCap, depthGain, slope, kneeBase;
};

template <typename Value>
[[gnu::always_inline]] inline Value clampTo (const Value& x, float low, float high) noexcept
{
    const Value lowValue = Value {} + low, highValue = Value {} + high;
    return Orvane::LaneMath::select (x < low, lowValue, Orvane::LaneMath::select (highValue < x, highValue, x));
}

template <typename Value>
[[gnu::always_inline]] inline Value squared (const Value& x) noexcept
{
    return x * x;
}

template <typename Value>
[[gnu::always_inline]] inline BinControlValues<Value> binControlValuesFor (const Value& bias, const BinControlInputs& in) noexcept
{
    const Value zero {};
    BinControlValues<Value> c;
    const Value b = clampTo (bias, kBiasMinimumDb, kBiasMaximumDb);
    c.boost = Orvane::Lanes::max (b, zero);
    c.dip = Orvane::Lanes::max (-b, zero);
    c.boostAtten = squared (1.0f - Orvane::Lanes::min (zero + 1.0f, c.boost / kBoostCutOffDb));
    c.knee = clampTo (in.kneeBase * (1.0f + 0.18f * c.boost) / (1.0f + 0.18f * c.dip), 0.5f, 14.0f);
    c.depth = clampTo ((1.0f + 0.1f * c.dip) * in.depthGain + 0.065f * c.dip, 0.0f, 3.8f);
    c.slope = (1.0f + 0.11f * c.dip) * in.slope / (1.0f + 0.1f * c.boost);
    c.notch = squared (clampTo ((c.dip - kNotchOnsetDb) / kNotchSpanDb, 0.0f, 1.0f));
    const Value v = clampTo (Orvane::Lanes::max (Orvane::Lanes::min (c.depth, zero + 1.0f) * in.ceiling, zero + in.floorCap), 0.0f, in.ceiling);
    c.cap = v + c.notch * (kNotchDepthDb - v);
    return c;
}
} // namespace

ORVANE_LANE_CLONES
void ResonanceAnalysis::updateBinControls (const FrameControls& fc, const float* binWeightDb) noexcept
{
    using namespace Orvane::Lanes;
    const BinControlKey key { fc.d0, fc.depthGain, fc.ceiling, fc.floorCap, fc.slope, fc.kneeBase };
    if (binControlsValid && key == binControlKey)
        return;

    const BinControlInputs in { fc.ceiling, fc.floorCap, fc.depthGain, fc.slope, fc.kneeBase };
    anyBinCuts = false;
    const bool depthZero = fc.d0 <= 0.0001f;

    // Eight bins at a time, a group of the table per vector; the last group's eighth lane lies
    // beyond the spectrum, so its inputs are taken through a padded copy.
    const auto buildGroup = [&] (int group, const float* bias, const float* focus, const float* weightDb, int count) {
        const auto c = binControlValuesFor (load (bias), in);
        BinControlGroup& controls = binControls[group];
        store (controls.emphasis, 0.55f * load (weightDb));
        store (controls.dipTerm, 1.1f * c.dip);
        store (controls.boostTerm, 1.25f * c.boost);
        store (controls.knee, c.knee);
        store (controls.depth, c.depth);
        store (controls.slope, c.slope);
        store (controls.weight, load (focus) * c.boostAtten);
        store (controls.notch, c.notch);
        store (controls.cap, c.cap);

        // A strong node boost switches suppression off here; with depth 0 only a dip can cut.
        const Int8 switchedOff = (c.boostAtten <= 0.00001f) | ((c.dip <= 0.02f) & (depthZero ? -1 : 0));
        const int first = 1 + group * kControlLanes;
        for (int lane = 0; lane < count; ++lane)
        {
            binCuts[first + lane] = switchedOff[lane] != 0 ? 0 : -1;
            anyBinCuts = anyBinCuts || switchedOff[lane] == 0;
            binDip[first + lane] = c.dip[lane];
        }
    };

    constexpr int kWholeGroups = (kNumBins - 1) / kControlLanes;
    for (int group = 0; group < kWholeGroups; ++group)
    {
        const int first = 1 + group * kControlLanes;
        buildGroup (group, nodeBiasDb + first, focusWeight + first, binWeightDb + first, kControlLanes);
    }
    const int first = 1 + kWholeGroups * kControlLanes;
    const int count = kNumBins - first;
    float bias[kControlLanes] {}, focus[kControlLanes] {}, weightDb[kControlLanes] {};
    std::copy_n (nodeBiasDb + first, count, bias);
    std::copy_n (focusWeight + first, count, focus);
    std::copy_n (binWeightDb + first, count, weightDb);
    buildGroup (kWholeGroups, bias, focus, weightDb, count);

    binControlKey = key;
    binControlsValid = true;
}

// Both channels' reference rings first, then each channel's decision.
void ResonanceAnalysis::computeTargetGains (const FrameControls& fc, const float* binWeightDb) noexcept
{
    // The rings are needed only where a bin can take part: with depth 0 and no node dipping,
    // or with every channel weighted out, none can. At sharpness 0 the reference is the outer
    // ring alone (the inner ring's share is multiplied by 0), so the inner ring is not needed.
    updateBinControls (fc, binWeightDb);
    if (anyBinCuts && (fc.weightA > kWeightedOut || fc.weightB > kWeightedOut))
        sumReferenceRings (fc.s > 0.0f);
    computeTargetGains (0, fc.weightA, fc);
    computeTargetGains (1, fc.weightB, fc);
}

// Every bin's ring mean powers, in bin order, both channels at once: their running sums lie
// side by side, so one load serves both, and each bin's bounds are read once for the two.
// Taking every bin, whether it takes part or not, costs less than gathering the bins that do
// one channel at a time. Both rings' four means take one single-precision division.
ORVANE_LANE_CLONES
void ResonanceAnalysis::sumReferenceRings (bool innerShare) noexcept
{
    using Orvane::EngineMath::Double4;
    using Orvane::Lanes::Float4;
    for (int k = 1; k < kNumBins; ++k)
    {
        const RingBounds& bounds = ringBounds[k];
        const SumPair coreSum = sumsAt (prefix, bounds.coreEnd) - sumsAt (prefix, bounds.coreLow);
        // Without the inner ring's share its lanes repeat the outer ring's sums, whose means
        // are not kept.
        const SumPair outer = ringExcess (prefix, bounds.outerLow, bounds.outerEnd, coreSum);
        const SumPair inner = innerShare ? ringExcess (prefix, bounds.innerLow, bounds.innerEnd, coreSum) : outer;
        Float4 bins;
        std::memcpy (&bins, bounds.ringBins, sizeof (bins));
        const Float4 means = Orvane::EngineMath::ringMeanPower (Double4 { inner[0], inner[1], outer[0], outer[1] }, bins);
        innerPower[0][k] = means[0];
        innerPower[1][k] = means[1];
        outerPower[0][k] = means[2];
        outerPower[1][k] = means[3];
    }
}

void ResonanceAnalysis::computeTargetGains (int channel, float channelWeight, const FrameControls& fc) noexcept
{
    float* cut = gainDb[channel];
    cut[0] = 0.0f;

    // A channel weighted out gets no cut, and its persistence is left as it is.
    if (channelWeight <= kWeightedOut)
    {
        std::fill (cut, cut + kNumBins, 0.0f);
        return;
    }

    if (! markActiveBins (channel))
    {
        leaveEveryBinOut (channel);
        return;
    }

    // The reference rings' levels on vector lanes, every bin's (the inner ring's only where it
    // has a share); the decision blends them.
    constexpr int kBins = kNumBins - 1;
    if (fc.s > 0.0f)
        Orvane::EngineMath::powersToDb (innerPower[channel] + 1, innerDb + 1, kBins);
    Orvane::EngineMath::powersToDb (outerPower[channel] + 1, outerDb + 1, kBins);
    followSlopeAtLowEdge (channel, fc.s > 0.0f);

    decideCuts (channel, channelWeight, fc);
}

namespace
{
using Orvane::LaneMath::select;
using Orvane::Lanes::Float8;

// The decision for one bin or eight at once: the same operations in the same order, written
// once for a float and for a vector of eight (Value is float or Float8).
template <typename Value>
struct BinDecision
{
    Value kneeInput, persistence;
};

struct DecisionInputs
{
    float excessScale, peakWeight, persistenceGain, transientBoost, threshold, transientDepth, channelWeight;
};

// A bin's controls from the kept groups, for one bin or the eight of a group.
template <typename Value>
struct BinControls
{
    Value emphasis, dipTerm, boostTerm, knee, depth, slope, weight, notch, cap;
};

template <typename Group>
[[gnu::always_inline]] inline BinControls<float> controlsOfLane (const Group& g, int lane) noexcept
{
    return { g.emphasis[lane], g.dipTerm[lane], g.boostTerm[lane], g.knee[lane], g.depth[lane], g.slope[lane], g.weight[lane], g.notch[lane], g.cap[lane] };
}

template <typename Group>
[[gnu::always_inline]] inline BinControls<Float8> controlsOfGroup (const Group& g) noexcept
{
    using Orvane::Lanes::load;
    return { load (g.emphasis), load (g.dipTerm), load (g.boostTerm), load (g.knee), load (g.depth), load (g.slope), load (g.weight), load (g.notch), load (g.cap) };
}

// The reference level of a bin: the sharper the setting, the closer it moves from the outer
// ring's level to the inner ring's. At sharpness 0 it is the outer ring's alone (the inner
// ring's level is not taken then).
template <typename Value>
[[gnu::always_inline]] inline Value valueAt (const float* source) noexcept
{
    if constexpr (std::is_same_v<Value, float>)
        return *source;
    else
        return Orvane::Lanes::load (source);
}

template <typename Value>
[[gnu::always_inline]] inline Value referenceLevel (const float* innerDb, const float* outerDb, int k, float s) noexcept
{
    const Value outer = valueAt<Value> (outerDb + k);
    return s > 0.0f ? outer + (valueAt<Value> (innerDb + k) - outer) * s : outer;
}

// The decision in two halves, each run over the whole spectrum in turn: a pass through one
// half holds a shorter chain of dependent steps per group of bins, so the processor overlaps
// more groups. First how far the bin stands above the threshold (the knee's input) and its
// updated persistence, then the cut that follows.
template <typename Value>
[[gnu::always_inline]] inline BinDecision<Value> scoreBin (const Value& L, const Value& previousP, const Value& reference, const Value& below,
                                                           const Value& above, const BinControls<Value>& bin, const DecisionInputs& in) noexcept
{
    const Value zero = Value {} + 0.0f;
    const Value excess = L - reference;
    const Value peakness = L - 0.5f * (below + above);
    const Value score = excess * in.excessScale + in.peakWeight * Orvane::Lanes::max (peakness, zero);

    const Value risen = Orvane::Lanes::min (kPersistenceRiseKeep * previousP + kPersistenceRise, zero + 1.0f);
    const Value P = select (excess > kPersistenceExcessDb, risen, kPersistenceFallKeep * previousP);

    const Value x = score + P * in.persistenceGain + in.transientBoost + bin.emphasis + bin.dipTerm - bin.boostTerm - in.threshold;
    return { x, P };
}

// The cut before the expansion, and the cut that follows from it.
template <typename Value>
[[gnu::always_inline]] inline Value unexpandedCut (const Value& x, const BinControls<Value>& bin) noexcept
{
    const Value zero = Value {} + 0.0f;
    // Halving and doubling the knee are exact.
    const Value halfKnee = 0.5f * bin.knee;
    const Value y = select (x > halfKnee, x, (x + halfKnee) * (x + halfKnee) / (2.0f * bin.knee));
    return select (x > -halfKnee, bin.slope * y * bin.depth * kCutScale, zero);
}

template <typename Value>
[[gnu::always_inline]] inline Value cutFrom (const Value& cutDb, const BinControls<Value>& bin, const DecisionInputs& in) noexcept
{
    const Value zero = Value {} + 0.0f;
    const Value amount = bin.weight * (bin.notch * (1.0f - in.transientDepth) + in.transientDepth) * in.channelWeight * Orvane::Lanes::max (kNotchDepthDb * bin.notch, cutDb);
    return select (amount > 0.0f, -Orvane::Lanes::min (bin.cap, amount), zero);
}

struct ExpansionInputs
{
    float ceiling, exponent, targetScale, amount;
};

// Expansion at high sharpness pushes cuts towards the ceiling, on the bins it takes: those
// with a cut and without a deep dip of the nodes.
template <typename Value>
[[gnu::always_inline]] inline auto expands (const Value& cutDb, const Value& dip) noexcept
{
    return (cutDb > 0.0f) & (dip < kExpansionDipLimitDb);
}

template <typename Value>
[[gnu::always_inline]] inline Value expandedCut (const Value& cutDb, const ExpansionInputs& in) noexcept
{
    const Value q = Orvane::LaneMath::pow (Orvane::Lanes::min (Value {} + 1.0f, cutDb / in.ceiling), in.exponent);
    return cutDb + (q * in.ceiling * in.targetScale - cutDb) * in.amount;
}
} // namespace

// Each active bin's cut from its level, persistence and reference, eight bins at a time.
// Lanes of inactive bins are computed and discarded: those bins take no cut and their
// persistence decays.
ORVANE_LANE_CLONES
void ResonanceAnalysis::decideCuts (int channel, float channelWeight, const FrameControls& fc) noexcept
{
    using namespace Orvane::Lanes;
    float* cut = gainDb[channel];
    float* persist = persistence[channel];
    const float* level = specDb[channel];
    const DecisionInputs in { fc.excessScale, 0.95f * fc.s, fc.persistenceGain, fc.transientBoost, fc.threshold, fc.transientDepth, channelWeight };

    const ExpansionInputs expansion { fc.ceiling, fc.expansionExponent, fc.expansionTargetScale, fc.expansion };
    const auto expandOne = [&] (float cutDb, float dip) { return fc.expand && expands (cutDb, dip) ? expandedCut (cutDb, expansion) : cutDb; };

    // Vector steps from bin 1 take one control group each.
    static_assert (kWidth == kControlLanes);
    // Vector steps end short of bin 1023, whose upper neighbour is itself (the scalar steps
    // after them take the edge).
    constexpr int kVectorEnd = 1 + (kNumBins - 2) / kWidth * kWidth;
    // First each bin's score, persistence and cut before the expansion, listing the active
    // bins the expansion takes; then the expansion of the listed bins, eight to a vector (it
    // needs a power, and takes about half the bins); then the cut that follows.
    for (int k = 1; k < kVectorEnd; k += kWidth)
    {
        const Int8 active = load (activeMask + k);
        const Float8 P = load (persist + k);
        const auto controls = controlsOfGroup (binControls[(k - 1) / kControlLanes]);
        // Bin 0 (DC and Nyquist, held at the floor) is no neighbour: bin 1 is its own lower
        // neighbour, as bin 1023 is its own upper one.
        Float8 below = load (level + k - 1);
        if (k == 1)
            below[0] = level[1];
        const auto d = scoreBin<Float8> (load (level + k), P, referenceLevel<Float8> (innerDb, outerDb, k, fc.s), below, load (level + k + 1), controls, in);
        store (persist + k, active ? d.persistence : kPersistenceQuietDecay * P);

        const Float8 cutDb = unexpandedCut<Float8> (d.kneeInput, controls);
        store (binCutDb + k, cutDb);
        const Int8 expanding = active & expands (cutDb, load (binDip + k));
        std::memcpy (expansionMask + k, &expanding, sizeof (expanding));
    }

    if (fc.expand)
    {
        const int numExpanding = Orvane::LaneLists::listSetLanes (expansionMask, 1, kVectorEnd - 1, expansionBin);
        int n = 0;
        for (; n + kWidth <= numExpanding; n += kWidth)
        {
            Float8 cutDb;
            for (int lane = 0; lane < kWidth; ++lane)
                cutDb[lane] = binCutDb[expansionBin[n + lane]];
            const Float8 expanded = expandedCut (cutDb, expansion);
            for (int lane = 0; lane < kWidth; ++lane)
                binCutDb[expansionBin[n + lane]] = expanded[lane];
        }
        for (; n < numExpanding; ++n)
            binCutDb[expansionBin[n]] = expandedCut (binCutDb[expansionBin[n]], expansion);
    }

    for (int k = 1; k < kVectorEnd; k += kWidth)
    {
        const Int8 active = load (activeMask + k);
        const Float8 binCut = cutFrom<Float8> (load (binCutDb + k), controlsOfGroup (binControls[(k - 1) / kControlLanes]), in);
        store (cut + k, active ? binCut : Float8 {});
    }

    for (int k = kVectorEnd; k < kNumBins; ++k)
    {
        if (activeMask[k] == 0)
        {
            persist[k] = kPersistenceQuietDecay * persist[k];
            cut[k] = 0.0f;
            continue;
        }

        const auto controls = controlsOfLane (binControls[(k - 1) / kControlLanes], (k - 1) % kControlLanes);
        const auto d = scoreBin<float> (level[k], persist[k], referenceLevel<float> (innerDb, outerDb, k, fc.s), level[k - 1], level[std::min (k, kNumBins - 2) + 1], controls, in);
        cut[k] = cutFrom<float> (expandOne (unexpandedCut<float> (d.kneeInput, controls), binDip[k]), controls, in);
        persist[k] = d.persistence;
    }
}

// Marks the bins that take part: those neither quiet nor with the cut switched off (the others
// only let their persistence decay, in the decision or in leaveEveryBinOut). Returns whether
// any bin takes part. Without branches, on vector lanes: which bins are quiet is as good as
// random from bin to bin.
ORVANE_LANE_CLONES
bool ResonanceAnalysis::markActiveBins (int channel) noexcept
{
    using namespace Orvane::Lanes;
    const float* level = specDb[channel];

    int k = 1;
    Int8 anyActive {};
    for (; k + kWidth <= kNumBins; k += kWidth)
    {
        const Int8 quiet = load (level + k) < splat (kQuietBinDb);
        const Int8 active = ~quiet & load (binCuts + k);
        std::memcpy (activeMask + k, &active, sizeof (active));
        anyActive |= active;
    }
    for (; k < kNumBins; ++k)
    {
        activeMask[k] = ! (level[k] < kQuietBinDb) && binCuts[k] != 0 ? -1 : 0;
        anyActive[0] |= activeMask[k];
    }

    for (int lane = 0; lane < kWidth; ++lane)
        if (anyActive[lane] != 0)
            return true;
    return false;
}

// With no bin taking part, no bin is cut and every bin's persistence decays.
ORVANE_LANE_CLONES
void ResonanceAnalysis::leaveEveryBinOut (int channel) noexcept
{
    float* cut = gainDb[channel];
    float* persist = persistence[channel];
    for (int k = 1; k < kNumBins; ++k)
    {
        persist[k] = kPersistenceQuietDecay * persist[k];
        cut[k] = 0.0f;
    }
}
} // namespace Orvane::Engine
