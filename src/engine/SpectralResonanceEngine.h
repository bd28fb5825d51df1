#pragma once

#include "engine/AnalyzerSnapshot.h"
#include "engine/CurveShaping.h"
#include "engine/EngineRecords.h"
#include "engine/FrameControls.h"
#include "engine/FrameLayout.h"
#include "engine/Framing.h"
#include "engine/OutputStage.h"
#include "engine/ResonanceAnalysis.h"
#include "engine/SwitchCrossfade.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace Orvane
{
class DiagnosticsEngine;
}

// The short-time Fourier transform engine that suppresses resonances. All storage is inline
// and fixed-size; the processor holds it by value. processBlock runs on the audio thread,
// takes no lock and allocates nothing.
//
// The engine runs the samples of each block through the rings and the per-sample followers,
// and each analysis frame through its stages in order: framing and transforms (Framing);
// levels, spectral flux, transient amount, frame controls and per-bin target gain
// (ResonanceAnalysis); stereo link and curve shaping (CurveShaping); ballistics, audition and
// gain application (OutputStage); the analyzer snapshot and detector (AnalyzerSnapshot); then
// resynthesis and overlap-add (Framing again).
class SpectralResonanceEngine
{
public:
    static constexpr int kFftSize = Orvane::Engine::kFftSize;
    static constexpr int kNumBins = Orvane::Engine::kNumBins;
    static constexpr int kHop = Orvane::Engine::kHop;
    static constexpr int kRingSize = Orvane::Engine::Framing::kRingSize;
    static constexpr int kRingMask = Orvane::Engine::Framing::kRingMask;
    static constexpr int kLatency = Orvane::Engine::Framing::kLatency;
    static constexpr int kDisplayPoints = Orvane::Engine::Framing::kDisplayPoints;
    static constexpr double kDefaultSampleRate = Orvane::Engine::Framing::kDefaultSampleRate;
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
    // The snapshot is filled only while a reader is attached (an open window, or anything else
    // that copies it); any thread, each attach matched by one detach.
    void attachSnapshotReader() noexcept { analyzerSnapshot.attachReader(); }
    void detachSnapshotReader() noexcept { analyzerSnapshot.detachReader(); }

    // Read-only views for the window, the tests and the benchmarks.
    double getSampleRate() const noexcept { return framing.getSampleRate(); }
    float getBinHz() const noexcept { return framing.getBinHz(); }
    const float* getBinFrequencies() const noexcept { return framing.binFrequencies(); }
    const int* getDisplayBins() const noexcept { return framing.displayBins(); }
    int getHopCounter() const noexcept { return framing.hopPosition(); }

private:
    friend struct SpectralResonanceEngineTestAccess;

    // The per-sample followers' coefficients, which follow the rate alone.
    struct FollowerCoefficients
    {
        float fastCoef = 0.0f, slowCoef = 0.0f, powerCoef = 0.0f;
    };

    // Per-block values of the normal path.
    struct BlockControls : FollowerCoefficients
    {
        float mixAmount = 1.0f;
        float deltaAmount = 1.0f;
        bool anySolo = false;
        bool autoGain = false;
        bool deltaListen = false;

        bool autoGainApplies() const noexcept { return autoGain && ! deltaListen && ! anySolo; }
        // The way these controls form the output from the dry and the wet signal.
        Orvane::Engine::OutputBlend outputBlend() const noexcept;
    };

    using FrameControls = Orvane::Engine::FrameControls;

    // The sample loop (SpectralResonanceEngine.cpp)
    void prepareStages();
    void reportMissingTransform();
    void processBypassBlock (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);
    void resumeFromBypass (const Orvane::Parameters& parameters, const BlockControls& block, std::int64_t& repairs);
    void matchAutoGainToResumedOutput (const BlockControls& block) noexcept;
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
    void blendOutputRun (float* left, float* right, const SampleRun& run, BlockTotals& totals) noexcept;
    void settleFollowers (SampleState& state, std::int64_t& repairs) noexcept;
    void runAnalysisFrame (const Orvane::Parameters& parameters, std::int64_t& repairs);
    bool spectraWithinLoudest() const noexcept;

    // Meters and counters (BlockMeters.cpp)
    void publishFrameReduction (float frameReduction, float grScale) noexcept;
    void publishBlockMeters (const float inputPeaks[2], const float outputPeaks[2]) noexcept;
    void countBlock (std::int64_t elapsedMicros, int numSamples, std::int64_t repairs) noexcept;

    // Analyzer snapshot and detector (the AnalyzerSnapshot stage)
    Orvane::Engine::AnalyzerSnapshot::Inputs snapshotInputs() noexcept;
    Orvane::Engine::ResonanceAnalysis::Tables analysisTables() const noexcept;
    void publishSnapshot (float grScale) noexcept { analyzerSnapshot.process (snapshotInputs(), grScale); }

    // Rings, window, transforms, spectra and tables (Framing.cpp).
    Orvane::Engine::Framing framing;
    // The last block took the bypass path: the next normal block starts from the dry signal.
    bool bypassed = false;
    // Every switch of the way the output is formed, and every move of the mix, as a short
    // crossfade. Entering bypass, the normal path runs on until the output has faded to the
    // dry signal.
    Orvane::Engine::SwitchCrossfade switchCrossfade;
    Orvane::DiagnosticsEngine* diagnostics = nullptr;
    // The transform could not be set up, and the diagnostics have been told.
    bool missingTransformReported = false;
    // Per sample of the current run: the automatic gain after that sample.
    float runAutoGain[kHop] {};
    // The transient envelopes and the largest ratio of the fast to the slow one since the last
    // frame.
    float fastEnv = 0.0001f, slowEnv = 0.0001f, transientPeakRatio = 0.0f;
    float dryPower = 0.0001f, wetPower = 0.0001f, autoGainLevel = 1.0f;
    FollowerCoefficients followerCoefficients;
    // The analyzer snapshot and detector (AnalyzerSnapshot.cpp).
    Orvane::Engine::AnalyzerSnapshot analyzerSnapshot;

    // Levels, transient detector and per-bin target gain (ResonanceAnalysis.cpp).
    Orvane::Engine::ResonanceAnalysis analysis;
    // Stereo link and cut curve shaping (CurveShaping.cpp).
    Orvane::Engine::CurveShaping curveShaping;
    // Ballistics, audition and gain application (OutputStage.cpp).
    Orvane::Engine::OutputStage outputStage;

public:
    // Meters: raised by compare-and-swap maximum on the audio thread, taken by the editor
    // with an exchange to zero.
    std::atomic<float> inPeakL { 0.0f }, inPeakR { 0.0f }, outPeakL { 0.0f }, outPeakR { 0.0f }, grPeak { 0.0f };
    std::atomic<float> grNow { 0.0f };
};
