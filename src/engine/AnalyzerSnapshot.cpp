// The analyzer snapshot for the window and the resonance detector.

#include "engine/AnalyzerSnapshot.h"

#include "engine/EngineMath.h"
#include "engine/VectorLevels.h"
#include "simd/LaneLists.h"
#include "simd/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Orvane::EngineMath;

namespace Orvane::Engine
{

namespace
{
constexpr float kDisplayCeilingDb = 0.0f;
constexpr float kMaximumDisplayedReductionDb = 36.0f;
// Added to each channel's power where it weights the displayed reduction: far below the
// display's floor (about -126 dB), so it only counts where both channels are silent.
constexpr float kDisplayWeightFloor = 1.0e-6f;

constexpr int kDetectorFirstBin = 4;
constexpr int kDetectorLastBin = 1019;
constexpr float kDetectorLowestHz = 95.0f;
constexpr float kDetectorHighestHz = 16500.0f;
constexpr float kDetectorFloorDb = -56.0f;
constexpr float kDetectorWeightShare = 0.65f;
constexpr float kDetectorPersistenceGain = 2.2f;
constexpr float kDetectorScoreOnset = 5.2f;
constexpr float kDetectorScoreSpan = 11.5f;
constexpr float kDetectorWeakestStrength = 0.15f;
// One peak per neighbourhood of this many octaves.
constexpr float kPeakMergeOctaves = 0.28f;
constexpr float kLowestSlotHz = 20.0f;

constexpr int kCopyAttempts = 8;

bool isWithinMergeDistance (float f, const DetectorPeak& slot) noexcept
{
    return std::abs (std::log2 (f / std::max (slot.freqHz, kLowestSlotHz))) < kPeakMergeOctaves;
}

// Keeps at most one peak per neighbourhood, the strongest, and the eight strongest
// neighbourhoods; slots keep their place when replaced.
void mergePeak (DetectorPeak (&peaks)[kUiDetectorPeaks], const DetectorPeak& candidate) noexcept
{
    for (auto& slot : peaks)
    {
        if (slot.active != 0 && isWithinMergeDistance (candidate.freqHz, slot))
        {
            if (candidate.strength > slot.strength)
                slot = candidate;
            return;
        }
    }

    for (auto& slot : peaks)
    {
        if (slot.active == 0)
        {
            slot = candidate;
            return;
        }
    }

    DetectorPeak* weakest = &peaks[0];
    for (auto& slot : peaks)
        if (slot.strength < weakest->strength)
            weakest = &slot;

    if (weakest->strength < candidate.strength)
        *weakest = candidate;
}
} // namespace

void AnalyzerSnapshot::prepare() noexcept
{
    for (auto& snapshot : snapshots)
        clearPeaks (snapshot);
}

void AnalyzerSnapshot::clearPeaks (UiSnapshot& snapshot) noexcept
{
    for (auto& peak : snapshot.peaks)
        peak = DetectorPeak {};
}

// Input and output at the floor and no reduction; the peaks are left alone.
void AnalyzerSnapshot::showSilence (UiSnapshot& snapshot) noexcept
{
    snapshot.inputDb.fill (kDisplayFloorDb);
    snapshot.outputDb.fill (kDisplayFloorDb);
    snapshot.reductionDb.fill (0.0f);
}

void AnalyzerSnapshot::reset() noexcept
{
    for (int index = 0; index < 2; ++index)
    {
        beginWrite (index);
        showSilence (snapshots[index]);
        endWrite (index);
    }
}

void AnalyzerSnapshot::fill (UiSnapshot& snapshot, const Inputs& inputs, float grScale) noexcept
{
    const int* displayBin = inputs.displayBin;
    const float (*smoothGainDb)[kNumBins] = inputs.appliedGainDb;
    const float (*power)[kNumBins] = inputs.power;
    const float* meanDb = inputs.meanDb;
    // The reduction shown is that of both channels' power together, each channel weighted by
    // its own power, so a silent side does not halve it; where both are silent the weights are
    // equal.
    float* gains = displayGain;
    for (int u = 0; u < kDisplayPoints; ++u)
    {
        gains[2 * u] = smoothGainDb[0][displayBin[u]];
        gains[2 * u + 1] = smoothGainDb[1][displayBin[u]];
    }
    Orvane::EngineMath::decibelsToGains (gains, gains, 2 * kDisplayPoints);

    for (int u = 0; u < kDisplayPoints; ++u)
    {
        const int b = displayBin[u];
        const float weightA = power[0][b] + kDisplayWeightFloor, weightB = power[1][b] + kDisplayWeightFloor;
        displayPower[2 * u] = weightA + weightB;
        displayPower[2 * u + 1] = weightA * square (gains[2 * u]) + weightB * square (gains[2 * u + 1]);
    }
    Orvane::EngineMath::powersToDb (displayPower, displayDb, 2 * kDisplayPoints);

    for (int u = 0; u < kDisplayPoints; ++u)
    {
        const float level = meanDb[displayBin[u]];
        const float reduction = (displayDb[2 * u] - displayDb[2 * u + 1]) * grScale;
        const auto point = static_cast<size_t> (u);
        snapshot.inputDb[point] = std::clamp (level, kDisplayFloorDb, kDisplayCeilingDb);
        snapshot.outputDb[point] = std::clamp (level - reduction, kDisplayFloorDb, kDisplayCeilingDb);
        snapshot.reductionDb[point] = std::clamp (reduction, 0.0f, kMaximumDisplayedReductionDb);
    }

    clearPeaks (snapshot);
}

// Local maxima above the floor inside the frequency range, marked on vector lanes and listed
// without branches (whether a bin qualifies is as good as random), for scoring in ascending
// order.
ORVANE_LANE_CLONES
int AnalyzerSnapshot::listCandidates (const Inputs& inputs) noexcept
{
    int* candidate = inputs.candidateMask;
    const float* binFreq = inputs.binFreq;
    const float* meanDb = inputs.meanDb;
    for (int k = kDetectorFirstBin; k <= kDetectorLastBin; ++k)
    {
        const float f = binFreq[k];
        const float m = meanDb[k];
        const bool qualifies = ! (f < kDetectorLowestHz) & ! (f > kDetectorHighestHz) & ! (m < kDetectorFloorDb) & ! (meanDb[k - 1] > m)
                             & ! (meanDb[k + 1] > m);
        candidate[k] = qualifies ? -1 : 0;
    }
    return Orvane::LaneLists::listSetLanes (candidate, kDetectorFirstBin, kDetectorLastBin - kDetectorFirstBin + 1, inputs.candidateList);
}

// Finds ringing peaks: local maxima of the mean spectrum standing out of their 1.15-ERB
// neighbourhood, helped by emphasis and persistence.
void AnalyzerSnapshot::detectResonances (UiSnapshot& snapshot, const Inputs& inputs) noexcept
{
    // The mean level and its running sums come with the analysis's running sums.
    const int numCandidates = listCandidates (inputs);
    const int* activeBin = inputs.candidateList;
    const float* binFreq = inputs.binFreq;
    const float* meanDb = inputs.meanDb;
    const double* meanPrefix = inputs.meanPrefix;
    const int* surroundLow = inputs.surroundLow;
    const int* surroundHigh = inputs.surroundHigh;
    const float* binWeightDb = inputs.binWeightDb;
    const float (*persistence)[kNumBins] = inputs.persistence;

    for (int n = 0; n < numCandidates; ++n)
    {
        const int k = activeBin[n];
        const float f = binFreq[k];
        const float m = meanDb[k];
        const int lo = surroundLow[k];
        const int hi = surroundHigh[k];
        const auto surround = static_cast<float> ((meanPrefix[hi + 1] - meanPrefix[lo]) / static_cast<double> (std::max (hi - lo, 0) + 1));
        const float score = (m - surround) + kDetectorWeightShare * binWeightDb[k]
                          + kDetectorPersistenceGain * 0.5f * (persistence[0][k] + persistence[1][k]);
        if (score < kDetectorScoreOnset)
            continue;

        DetectorPeak candidate;
        candidate.active = 1;
        candidate.freqHz = f;
        candidate.levelDb = std::clamp (m, kDisplayFloorDb, kDisplayCeilingDb);
        candidate.strength = std::clamp ((score - kDetectorScoreOnset) / kDetectorScoreSpan, kDetectorWeakestStrength, 1.0f);
        mergePeak (snapshot.peaks, candidate);
    }
}

// A record's sequence number is odd while the record is rewritten, so a reader still copying
// it from an earlier publication notices and copies again.
void AnalyzerSnapshot::beginWrite (int index) noexcept
{
    auto& sequence = snapshotSequence[index];
    sequence.store (sequence.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
}

void AnalyzerSnapshot::endWrite (int index) noexcept
{
    auto& sequence = snapshotSequence[index];
    sequence.store (sequence.load (std::memory_order_relaxed) + 1, std::memory_order_release);
}

// Rewrites the back record and makes it the front one.
template <typename Write>
void AnalyzerSnapshot::publishBack (Write&& write) noexcept
{
    const int back = 1 - frontSnapshot.load (std::memory_order_relaxed);
    beginWrite (back);
    write (snapshots[back]);
    endWrite (back);
    frontSnapshot.store (back, std::memory_order_release);
}

// With no window open (most instances in a large mix) nobody looks at the snapshot, so it is
// not filled. The last record before that shows silence, so that a window opening later does
// not show the spectrum and peaks of a moment long gone until the next frame replaces them.
void AnalyzerSnapshot::process (const Inputs& inputs, float grScale) noexcept
{
    if (readers.load (std::memory_order_relaxed) > 0)
    {
        publishBack ([&] (UiSnapshot& snapshot) {
            fill (snapshot, inputs, grScale);
            detectResonances (snapshot, inputs);
        });
        frontIsSilent = false;
    }
    else if (! frontIsSilent)
    {
        publishBack ([] (UiSnapshot& snapshot) {
            showSilence (snapshot);
            clearPeaks (snapshot);
        });
        frontIsSilent = true;
    }
}

bool AnalyzerSnapshot::copyFront (UiSnapshot& destination) const noexcept
{
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt)
    {
        const int front = frontSnapshot.load (std::memory_order_acquire);
        const auto& sequence = snapshotSequence[front];
        const auto before = sequence.load (std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;

        UiSnapshot copy;
        std::memcpy (&copy, &snapshots[front], sizeof (UiSnapshot));
        std::atomic_thread_fence (std::memory_order_acquire);

        if (sequence.load (std::memory_order_relaxed) == before)
        {
            destination = copy;
            return true;
        }
    }

    return false;
}
} // namespace Orvane::Engine
