#pragma once

#include "engine/AnalyzerSnapshot.h"
#include "engine/CurveShaping.h"
#include "engine/EngineRecords.h"
#include "engine/FrameControls.h"
#include "engine/FrameLayout.h"
#include "engine/OutputStage.h"
#include "engine/RealFft.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <tuple>

namespace Orvane
{
class DiagnosticsEngine;
}

// The short-time Fourier transform engine that suppresses resonances. All storage is inline
// and fixed-size; the processor holds it by value. processBlock runs on the audio thread,
// takes no lock and allocates nothing.
//
// Each analysis frame runs these steps in order: levels and spectral flux, transient amount,
// frame controls, per-bin target gain (ResonanceAnalysis.cpp), then the stages: stereo link
// and curve shaping (CurveShaping), ballistics, audition and gain application (OutputStage),
// the analyzer snapshot and detector (AnalyzerSnapshot); then resynthesis and overlap-add
// (Resynthesis.cpp).
class SpectralResonanceEngine
{
public:
    static constexpr int kFftSize = Orvane::Engine::kFftSize;
    static constexpr int kNumBins = Orvane::Engine::kNumBins;
    static constexpr int kHop = 512;
    static constexpr int kRingSize = 8192;
    static constexpr int kRingMask = kRingSize - 1;
    static constexpr int kLatency = 2048;
    static constexpr int kDisplayPoints = kUiDisplayPoints;
    static constexpr double kDefaultSampleRate = 48000.0;
    // Widest half-widths of the spread and dilation passes, in bins.
    static constexpr int kMaxSpreadHalfWidth = Orvane::Engine::CurveShaping::kMaxSpreadHalfWidth;
    static constexpr int kMaxDilationHalfWidth = Orvane::Engine::CurveShaping::kMaxDilationHalfWidth;

    SpectralResonanceEngine();
    ~SpectralResonanceEngine() = default;

    SpectralResonanceEngine (const SpectralResonanceEngine&) = delete;
    SpectralResonanceEngine& operator= (const SpectralResonanceEngine&) = delete;

    // Where the engine adds its audio-health counters and reports its own faults; with none (an
    // engine on its own in tests and benchmarks) it counts nothing. Set on the message thread
    // before audio runs; a fault found earlier (a missing transform) is reported here.
    void setDiagnostics (Orvane::DiagnosticsEngine* target);

    void prepare (double newSampleRate);
    void reset();
    // Builds the tables that follow the nodes and the shaping and depth controls for these
    // parameters ahead of audio, so that the first frame does not pay for them.
    void prepareTables (const Orvane::Parameters& parameters) noexcept;
    void processBlock (juce::AudioBuffer<float>& buffer, const Orvane::Parameters& parameters);

    // Copies the last published analyzer snapshot whole. Safe from any thread while audio
    // runs: a copy that overlapped a rewrite of its record is retried, so the result is never
    // a mix of two frames. Returns false (destination untouched) only if every attempt
    // overlapped a rewrite.
    bool copyFrontSnapshot (UiSnapshot& destination) const noexcept { return analyzerSnapshot.copyFront (destination); }

    // Read-only views for the window, the tests and the benchmarks.
    double getSampleRate() const noexcept { return sampleRate; }
    float getBinHz() const noexcept { return static_cast<float> (sampleRate) / static_cast<float> (kFftSize); }
    const float* getBinFrequencies() const noexcept { return binFreq; }
    const int* getDisplayBins() const noexcept { return displayBin; }
    int getHopCounter() const noexcept { return hopCounter; }

private:
    friend struct SpectralResonanceEngineTestAccess;

    // Per-block values of the normal path.
    struct BlockControls
    {
        float fastCoef = 0.0f, slowCoef = 0.0f, powerCoef = 0.0f;
        float mixAmount = 1.0f;
        float deltaAmount = 1.0f;
        bool anySolo = false;
        bool autoGain = false;
        bool deltaListen = false;
    };

    using FrameControls = Orvane::Engine::FrameControls;

    struct SpectralFlux
    {
        int active = 0, rising = 0;
        float sum = 0.0f;
    };

    // What one term of the transient detector usually reads on this signal: the mean of its
    // recent frames (a plain mean while fewer than `span` frames are known), forgotten once the
    // signal falls silent, so that the material after a pause is new again.
    struct TransientBaseline
    {
        float mean = 0.0f;
        int frames = 0;

        void add (float value, int span) noexcept;
        void forget() noexcept { *this = TransientBaseline {}; }
    };

    // Framing (SpectralResonanceEngine.cpp)
    void buildTables();
    void reportMissingTransform();
    void buildFocusTable() noexcept;
    void buildRingBounds() noexcept;
    void processBypassBlock (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);
    void resumeFromBypass() noexcept;
    BlockControls computeBlockControls (const Orvane::Parameters& parameters) const noexcept;
    // The per-sample state, held in locals for the sample loop (so that it stays in registers
    // between frames) and written back around each frame and at the end of the block.
    struct SampleState
    {
        int writeIndex = 0, hopCounter = 0;
        float fastEnv = 0.0f, slowEnv = 0.0f, transientPeakRatio = 0.0f;
        float dryPower = 0.0f, wetPower = 0.0f, autoGainLevel = 1.0f;
    };
    SampleState loadSampleState() const noexcept;
    void storeSampleState (const SampleState& state) noexcept;
    // A run of samples up to the next frame (or the block's end), lying in one stretch of each
    // ring: from `ring` in the input and dry rings and the accumulator, from `dry` for the
    // dry read 2048 samples late. Steps that can run over the whole run do so on vector lanes;
    // the chains of per-sample state run in loops of their own.
    struct SampleRun
    {
        int start = 0, length = 0, ring = 0, dry = 0;
    };
    struct BlockTotals
    {
        std::int64_t repairs = 0;
        float inputPeaks[2] {}, outputPeaks[2] {};
    };
    static SampleRun nextRun (int start, int numSamples, const SampleState& state) noexcept;
    void takeInputRun (const float* left, const float* right, const SampleRun& run, BlockTotals& totals) noexcept;
    void followRun (const SampleRun& run, const BlockControls& block, SampleState& state) noexcept;
    void mixOutputRun (float* left, float* right, const SampleRun& run, const BlockControls& block, BlockTotals& totals) noexcept;
    void settleFollowers (SampleState& state, std::int64_t& repairs) noexcept;
    void runAnalysisFrame (const Orvane::Parameters& parameters, std::int64_t& repairs);
    bool spectraWithinLoudest() const noexcept;
    void gatherFrame (float* destination, int channel, float sign, bool msMode, const float* taper) noexcept;
    void analyseChannel (int channel, float* re, float* im) noexcept;
    void trackSpectralFlux (int channel) noexcept;

    // Resonance analysis (ResonanceAnalysis.cpp)
    void computeLevelsAndSums() noexcept;
    void accumulateSpectralFlux (int channel) noexcept;
    float computeTransientAmount (float frameRate) noexcept;
    FrameControls computeFrameControls (const Orvane::Parameters& parameters, float transient) const noexcept;
    void updateNodeTables (const Orvane::Parameters& parameters) noexcept;
    void updateBinControls (const FrameControls& controls) noexcept;
    void computeTargetGains (const FrameControls& controls) noexcept;
    void sumReferenceRings (bool innerShare) noexcept;
    void computeTargetGains (int channel, float channelWeight, const FrameControls& controls) noexcept;
    void decideCuts (int channel, float channelWeight, const FrameControls& controls) noexcept;
    bool markActiveBins (int channel) noexcept;

    // Resynthesis and output (Resynthesis.cpp)
    void publishFrameReduction (float frameReduction, float grScale) noexcept;
    void resynthesise (bool msMode, bool passThrough) noexcept;
    void inverseToSynthesis (const float* re, const float* im, float* synth) noexcept;
    void overlapAdd (const float* synthL, const float* synthR) noexcept;
    void publishBlockMeters (const float inputPeaks[2], const float outputPeaks[2]) noexcept;
    void countBlock (std::int64_t elapsedMicros, int numSamples, std::int64_t repairs) noexcept;

    // Analyzer snapshot and detector (the AnalyzerSnapshot stage)
    Orvane::Engine::AnalyzerSnapshot::Inputs snapshotInputs() noexcept;
    void publishSnapshot (float grScale) noexcept { analyzerSnapshot.process (snapshotInputs(), grScale); }

    double sampleRate = kDefaultSampleRate;
    Orvane::RealFft fftSetup;
    float window[kFftSize] {};
    // The analysis and synthesis windows and the synthesis scale in one: a frame whose gains
    // are all 1 comes back from the transform pair as the input times this.
    float passThroughWindow[kFftSize] {};
    float binFreq[kNumBins] {};
    float binLog2Hz[kNumBins] {};      // as the node shapes take it
    float binWeightDb[kNumBins] {};
    int surroundLow[kNumBins] {}, surroundHigh[kNumBins] {};
    int innerLow[kNumBins] {}, innerHigh[kNumBins] {};
    int outerLow[kNumBins] {}, outerHigh[kNumBins] {};
    int displayBin[kDisplayPoints] {};
    float inRing[2][kRingSize] {};
    float outAcc[2][kRingSize] {};
    float dryRing[2][kRingSize] {};
    int writeIndex = 0;
    int hopCounter = 0;
    // The last block took the bypass path: the next normal block starts from the dry signal.
    bool bypassed = false;
    Orvane::DiagnosticsEngine* diagnostics = nullptr;
    // The transform could not be set up, and the diagnostics have been told.
    bool missingTransformReported = false;
    // Per sample of the current run: the automatic gain after that sample.
    float runAutoGain[kHop] {};
    float synthA[kFftSize] {}, synthB[kFftSize] {};
    float splitReA[kNumBins] {}, splitReB[kNumBins] {}, splitImA[kNumBins] {}, splitImB[kNumBins] {};
    float power[2][kNumBins] {};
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
    float fastEnv = 0.0001f, slowEnv = 0.0001f, transientPeakRatio = 0.0f, transientHold = 0.0f;
    int holdFrames = 0;
    // The usual envelope ratio (as log2) and its usual deviation from that, the usual mean rise
    // and share of rising bins of this signal.
    TransientBaseline ratioBaseline, ratioScatter, fluxBaseline, spreadBaseline;
    float dryPower = 0.0001f, wetPower = 0.0001f, autoGainLevel = 1.0f;
    // The analyzer snapshot and detector (AnalyzerSnapshot.cpp).
    Orvane::Engine::AnalyzerSnapshot analyzerSnapshot;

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
    int binCuts[kNumBins] {};           // -1 (a lane mask), or 0 where a boost or depth 0 switches the cut off
    bool anyBinCuts = false;            // whether any bin's cut is left on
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
        float slope[kControlLanes];     // (1 + 0.11 dip) * slope / (1 + 0.1 boost)
        float weight[kControlLanes];    // focus weight times boost attenuation
        float notch[kControlLanes];
        float cap[kControlLanes];
    };
    BinControlGroup binControls[kControlGroups] {};
    // The rising bins of the flux and the detector's candidates, listed.
    int activeBin[kNumBins] {};
    float meanPower[kNumBins] {};       // both channels' mean power, and its level, for the
    float meanDb[kNumBins] {};          // analyzer snapshot and the detector
    // Per bin: -1 where the bin takes part (all bits set, a lane mask), else 0 (also which bins
    // rise for the flux and which are the detector's candidates); and the reference level of
    // the sharpness-weighted rings.
    int activeMask[kNumBins] {};
    float referenceDb[kNumBins] {};
    // Within the decision: each bin's cut in dB before and after the expansion, and the bins
    // the expansion takes, as a lane mask and as a list.
    float binCutDb[kNumBins] {};
    int expansionMask[kNumBins] {};
    int expansionBin[kNumBins] {};

    // Stereo link and cut curve shaping (CurveShaping.cpp).
    Orvane::Engine::CurveShaping curveShaping;
    // Ballistics, audition and gain application (OutputStage.cpp).
    Orvane::Engine::OutputStage outputStage;

    SpectralFlux flux;

public:
    // Meters: raised by compare-and-swap maximum on the audio thread, taken by the editor
    // with an exchange to zero.
    std::atomic<float> inPeakL { 0.0f }, inPeakR { 0.0f }, outPeakL { 0.0f }, outPeakR { 0.0f }, grPeak { 0.0f };
    std::atomic<float> grNow { 0.0f };
};
