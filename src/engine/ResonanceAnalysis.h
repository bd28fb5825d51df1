#pragma once

#include "engine/EngineRecords.h"
#include "engine/FrameControls.h"
#include "engine/FrameLayout.h"
#include "engine/TransientDetector.h"

#include <tuple>

struct SpectralResonanceEngineTestAccess;

namespace Orvane::Engine
{
// Resonance analysis and per-bin target gain: from both channels' power spectra and the
// envelope peak ratio of the samples since the last frame to each bin's target cut. Takes the
// levels and spectral flux, the transient amount, the frame controls, and each channel's
// decision against its reference rings. Holds the per-bin state that carries from frame to
// frame (persistence, last levels, the transient detector) and the tables that follow the
// nodes and the depth controls; all storage inline.
class ResonanceAnalysis
{
public:
    using Spectra = float[2][kNumBins];
    using Curves = float[2][kNumBins];

    // The framing's per-bin tables the analysis reads: bin centres, their log2 as the node
    // shapes take it, the psychoacoustic emphasis, and the reference neighbourhoods' bounds.
    struct Tables
    {
        const float* binFreq;
        const float* binLog2Hz;
        const float* binWeightDb;
        const int* innerLow;
        const int* innerHigh;
        const int* outerLow;
        const int* outerHigh;
    };

    // Builds what depends on the rate and the bin tables: the sub-500 focus and the reference
    // rings' bounds; the node tables are built again on the next frame.
    void prepare (double sampleRate, const Tables& tables) noexcept;
    // No persistence, silent last levels and no transient held or usual.
    void reset() noexcept;
    // Builds the tables that follow the nodes and the depth controls for these parameters
    // ahead of audio; returns the frame controls with no transient.
    FrameControls prepareTables (const Orvane::Parameters& parameters, const Tables& tables) noexcept;
    // One frame: levels and flux of both channels' power, the transient amount from the
    // envelope peak ratio since the last frame, the frame controls and both channels' target
    // cuts (targetGainDb). Returns the frame controls.
    FrameControls process (const Orvane::Parameters& parameters, const Spectra& power, float peakRatio, const Tables& tables) noexcept;

    // Each channel's target cut in dB (0 or negative, bin 0 left at 0), shaped in place by
    // the curve shaping stage that follows.
    Curves& targetGainDb() noexcept { return gainDb; }

    // What the analyzer snapshot and detector read: the persistence per channel and bin, the
    // level of both channels' mean power and its running sums, and two lists' worth of room
    // (which bins take part, and their list) that the detector may overwrite after the frame.
    const Spectra& binPersistence() const noexcept { return persistence; }
    const float* meanLevelDb() const noexcept { return meanDb; }
    const double* meanLevelSums() const noexcept { return meanPrefix; }
    int* binMaskRoom() noexcept { return activeMask; }
    int* binListRoom() noexcept { return activeBin; }

private:
    friend struct ::SpectralResonanceEngineTestAccess;

    void buildFocusTable (const Tables& tables) noexcept;
    void buildRingBounds (const Tables& tables) noexcept;
    void buildSlopeTables() noexcept;
    float lowEdgeSlope (int channel) const noexcept;
    void followSlopeAtLowEdge (int channel, bool innerShare) noexcept;
    void computeLevelsAndSums (const Spectra& power) noexcept;
    void holdBinZeroAtFloor() noexcept;
    void trackSpectralFlux (int channel) noexcept;
    void accumulateSpectralFlux (int channel) noexcept;
    FrameControls computeFrameControls (const Orvane::Parameters& parameters, float transient) const noexcept;
    void updateNodeTables (const Orvane::Parameters& parameters, const Tables& tables) noexcept;
    void updateBinControls (const FrameControls& controls, const float* binWeightDb) noexcept;
    void computeTargetGains (const FrameControls& controls, const float* binWeightDb) noexcept;
    void sumReferenceRings (bool innerShare) noexcept;
    void computeTargetGains (int channel, float channelWeight, const FrameControls& controls) noexcept;
    void decideCuts (int channel, float channelWeight, const FrameControls& controls) noexcept;
    bool markActiveBins (int channel) noexcept;
    void leaveEveryBinOut (int channel) noexcept;

    double sampleRate = 48000.0;
    float specDb[2][kNumBins] {};
    float persistence[2][kNumBins] {};
    // Running sums, in double: a loud low tone must not swamp the sums of quiet high bins. Of
    // each channel's power (the reference rings), side by side: the sum of channel c's bins
    // below k at 2k + c; and of the mean level of both (the detector).
    static constexpr int kSumsPerBin = 2;
    double prefix[kSumsPerBin * (kNumBins + 1)] {};
    double meanPrefix[kNumBins + 1] {};
    float gainDb[2][kNumBins] {};
    // Each bin's core and reference rings (the rings widened to their least reach) as bounds
    // into the running sums, and how many bins each ring holds besides the core: they depend
    // only on the rate, so the per-frame sums need no bounds arithmetic. A ring's sum for
    // channel c is prefix[end + c] - prefix[low + c] (bins low / 2 .. end / 2 - 1).
    struct RingBounds
    {
        int coreLow = 0, coreEnd = 0, innerLow = 0, innerEnd = 0, outerLow = 0, outerEnd = 0;
        // The inner ring's count for both channels, then the outer ring's, as the lanes of
        // the rings' excess sums lie.
        float ringBins[4] { 1.0f, 1.0f, 1.0f, 1.0f };
    };
    RingBounds ringBounds[kNumBins] {};
    // Mean powers of every bin's inner and outer reference rings, both channels, and the
    // levels of one channel's at a time.
    float innerPower[2][kNumBins] {}, outerPower[2][kNumBins] {};
    float innerDb[kNumBins] {}, outerDb[kNumBins] {};
    float prevSpecDb[2][kNumBins] {};
    // The transient detector, the basis the channels had in the last frame (mid/side or
    // left/right) and the spectral flux of this frame.
    TransientDetector transientDetector;
    bool lastFrameMidSide = false;
    TransientDetector::Flux flux;

    // The lowest bins' rings lie mostly or wholly above them. Per ring (inner, outer), per
    // slope on a grid and per bin: what a spectrum of that slope gives between the ring's
    // level and the bin's own. And the weights whose sum over the levels above the lowest
    // bins fits their slope.
    static constexpr int kSlopeBins = 32;
    static constexpr int kSlopeSteps = 16;
    static constexpr int kSlopeFitFirstBin = 4;
    static constexpr int kSlopeFitEnd = 64;
    float slopeCorrectionDb[2][kSlopeSteps + 1][kSlopeBins] {};
    float slopeFitWeight[kSlopeFitEnd] {};
    // Node bias and focus per bin: they depend only on the nodes and the rate,
    // so they are built once for both channels and kept while the nodes stay the same.
    float nodeBiasDb[kNumBins] {};
    float focusWeight[kNumBins] {};
    // The focus below 500 Hz when it is not adaptive, per bin: it depends only on the rate.
    float binFocus[kNumBins] {};
    Orvane::EqNodeArray biasNodes {};
    bool biasSub500Focus = true;
    bool nodeTablesValid = false;
    // Each applied node's own shape per bin (bias in dB, or the low cut's gate) and the node
    // it was computed for.
    float nodeShape[Orvane::kNumEqNodes][kNumBins] {};
    Orvane::EqNodeArray shapeNodes {};
    bool nodeShapeValid[Orvane::kNumEqNodes] {};

    // The parts of each bin's decision that depend only on the node bias and the depth,
    // ceiling and mode controls, kept while those stay the same. Products are stored as the
    // decision forms them, so the per-frame arithmetic is the same to the last bit.
    struct BinControlKey
    {
        float d0 = -1.0f, depthGain = 0.0f, ceiling = 0.0f, floorCap = 0.0f, slope = 0.0f, kneeBase = 0.0f;
        auto tie() const noexcept { return std::tie (d0, depthGain, ceiling, floorCap, slope, kneeBase); }
        bool operator== (const BinControlKey& other) const noexcept { return tie() == other.tie(); }
    };
    BinControlKey binControlKey {};
    bool binControlsValid = false;
    int binCuts[kNumBins] {}; // -1 (a lane mask), or 0 where a boost or depth 0 switches the cut off
    bool anyBinCuts = false;  // whether any bin's cut is left on
    float binDip[kNumBins] {};
    // The rest in groups of eight bins from bin 1 (group g holds bins 8g + 1 .. 8g + 8; the
    // last group's last lane lies beyond the spectrum), one lane per bin, so that the decision
    // reads them as one stream: as separate arrays they would lie a multiple of 4 KiB apart,
    // share the same cache sets and evict each other on every step.
    static constexpr int kControlLanes = 8;
    static constexpr int kControlGroups = kNumBins / kControlLanes;
    struct BinControlGroup
    {
        float emphasis[kControlLanes], dipTerm[kControlLanes], boostTerm[kControlLanes]; // 0.55, 1.1 and 1.25 times
        float knee[kControlLanes];
        float depth[kControlLanes];
        float slope[kControlLanes];  // (1 + 0.11 dip) * slope / (1 + 0.1 boost)
        float weight[kControlLanes]; // focus weight times boost attenuation
        float notch[kControlLanes];
        float cap[kControlLanes];
    };
    BinControlGroup binControls[kControlGroups] {};
    // The rising bins of the flux and the detector's candidates, listed.
    int activeBin[kNumBins] {};
    float meanPower[kNumBins] {}; // both channels' mean power, and its level, for the
    float meanDb[kNumBins] {};    // analyzer snapshot and the detector
    // Per bin: -1 where the bin takes part (all bits set, a lane mask), else 0 (also which bins
    // rise for the flux and which are the detector's candidates).
    int activeMask[kNumBins] {};
    // Within the decision: each bin's cut in dB before and after the expansion, and the bins
    // the expansion takes, as a lane mask and as a list.
    float binCutDb[kNumBins] {};
    int expansionMask[kNumBins] {};
    int expansionBin[kNumBins] {};

};
} // namespace Orvane::Engine
