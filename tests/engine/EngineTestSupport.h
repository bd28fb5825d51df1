#pragma once

#include "TestSignals.h"

#include "engine/EngineMath.h"
#include "engine/SpectralResonanceEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Test-only window on the transform: its plans taken away (as if planning had failed) and
// given back.
struct RealFftTestAccess
{
    struct Plans
    {
        void* forward = nullptr;
        void* inverse = nullptr;
    };

    static Plans takePlans (Orvane::RealFft& fft)
    {
        const Plans plans { fft.forwardPlan, fft.inversePlan };
        fft.forwardPlan = fft.inversePlan = nullptr;
        return plans;
    }

    static void givePlans (Orvane::RealFft& fft, const Plans& plans)
    {
        fft.forwardPlan = plans.forward;
        fft.inversePlan = plans.inverse;
    }
};

// Test-only window on the engine's internals: the per-frame steps and the per-bin arrays.
struct SpectralResonanceEngineTestAccess
{
    static Orvane::RealFft& transform (SpectralResonanceEngine& e) { return e.framing.fftSetup; }

    using Engine = SpectralResonanceEngine;
    static constexpr int kBins = Engine::kNumBins;

    static float* gainDb (Engine& e, int c) { return e.analysis.gainDb[c]; }
    static float* smoothGainDb (Engine& e, int c) { return e.outputStage.smoothGainDb[c]; }
    static float* persistence (Engine& e, int c) { return e.analysis.persistence[c]; }
    static float* specDb (Engine& e, int c) { return e.analysis.specDb[c]; }
    static float* power (Engine& e, int c) { return e.framing.power[c]; }
    static const float* meanDb (const Engine& e) { return e.analysis.meanDb; }
    static const double* meanPrefix (const Engine& e) { return e.analysis.meanPrefix; }
    // The levels of both channels and of their mean, and the running sums, of the power
    // spectra as they stand.
    static void takeLevels (Engine& e) { e.analysis.computeLevelsAndSums (e.framing.power); }
    static float autoGainLevel (const Engine& e) { return e.autoGainLevel; }
    static float transientHold (const Engine& e) { return e.analysis.transientDetector.transientHold; }
    static int holdFrames (const Engine& e) { return e.analysis.transientDetector.holdFrames; }
    static const float* binFreq (const Engine& e) { return e.framing.binFreq; }
    static const float* binWeightDb (const Engine& e) { return e.framing.binWeightDb; }
    static const float* window (const Engine& e) { return e.framing.window; }
    static const int* innerLow (const Engine& e) { return e.framing.innerLow; }
    static const int* innerHigh (const Engine& e) { return e.framing.innerHigh; }
    static const int* outerLow (const Engine& e) { return e.framing.outerLow; }
    static const int* outerHigh (const Engine& e) { return e.framing.outerHigh; }
    static constexpr int kSlopeBins = Orvane::Engine::ResonanceAnalysis::kSlopeBins;
    static constexpr int kSlopeSteps = Orvane::Engine::ResonanceAnalysis::kSlopeSteps;
    static const float* slopeFitWeight (const Engine& e) { return e.analysis.slopeFitWeight; }
    static const float* slopeCorrectionDb (const Engine& e, int ring, int step) { return e.analysis.slopeCorrectionDb[ring][step]; }
    static std::atomic<std::uint32_t>& sequence (Engine& e, int index) { return e.analyzerSnapshot.snapshotSequence[index]; }
    static int frontIndex (const Engine& e) { return e.analyzerSnapshot.frontSnapshot.load(); }
    // Whether the shaping passes take their AVX2 form (when the processor has it).
    static bool wideLanes (const Engine& e) { return e.curveShaping.wideLanes; }
    static void setWideLanes (Engine& e, bool wide) { e.curveShaping.wideLanes = wide; }

    static auto frameControls (const Engine& e, const Orvane::Parameters& p, float transient = 0.0f)
    {
        return e.analysis.computeFrameControls (p, transient);
    }

    template <typename Controls>
    static auto ballistics (const Orvane::Parameters& p, const Controls& fc)
    {
        return Orvane::Engine::OutputStage::computeBallistics (p, fc);
    }

    // Sets a channel's spectrum from levels in dB (on the engine's scale) as a frame would.
    static void setLevels (Engine& e, int c, const std::vector<float>& levelsDb)
    {
        for (int k = 0; k < kBins; ++k)
            e.framing.power[c][k] = k == 0 ? 0.0f : std::pow (10.0f, (levelsDb[static_cast<size_t> (k)] + static_cast<float> (Orvane::EngineMath::kLevelOffsetDb)) / 10.0f);
        e.analysis.flux = {};
        e.analysis.computeLevelsAndSums (e.framing.power);
        e.analysis.trackSpectralFlux (c);
    }

    // One frame of the per-bin decision for both channels, on the spectra as they stand.
    static void runTargetGains (Engine& e, const Orvane::Parameters& p, float transient = 0.0f)
    {
        const auto fc = e.analysis.computeFrameControls (p, transient);
        e.analysis.updateNodeTables (p, e.analysisTables());
        e.analysis.computeLevelsAndSums (e.framing.power);
        e.analysis.computeTargetGains (fc, e.framing.binWeightDb);
    }

    static void linkChannels (Engine& e, const Orvane::Parameters& p)
    {
        e.curveShaping.linkChannels (e.analysis.gainDb, e.analysis.computeFrameControls (p, 0.0f));
    }

    static void shapeCurves (Engine& e, const Orvane::Parameters& p)
    {
        e.curveShaping.shapeCurves (e.analysis.gainDb, e.analysis.computeFrameControls (p, 0.0f));
    }

    // The spread's means of both channels alone, at the parameters' sharpness.
    static void spreadMeans (Engine& e, const Orvane::Parameters& p)
    {
        e.curveShaping.updateSpreadWidths (1.0f - e.analysis.computeFrameControls (p, 0.0f).s);
        e.curveShaping.computeSpreadMeans (e.analysis.gainDb);
    }

    // The snapshot fill and the detector on the spectra as they stand.
    static void detect (Engine& e, UiSnapshot& snapshot)
    {
        e.analysis.computeLevelsAndSums (e.framing.power);
        const auto inputs = e.snapshotInputs();
        e.analyzerSnapshot.fill (snapshot, inputs, 1.0f);
        e.analyzerSnapshot.detectResonances (snapshot, inputs);
    }

    // Publishes a snapshot whose every input level is levelDb.
    static void publishUniformSnapshot (Engine& e, float levelDb)
    {
        for (int c = 0; c < 2; ++c)
            std::fill (e.outputStage.smoothGainDb[c], e.outputStage.smoothGainDb[c] + kBins, 0.0f);
        std::fill (std::begin (e.analysis.meanDb), std::end (e.analysis.meanDb), levelDb);
        e.publishSnapshot (1.0f);
    }
};

using EngineAccess = SpectralResonanceEngineTestAccess;

namespace EngineTest
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

inline float binCentreHz (int bin) { return static_cast<float> (bin) * static_cast<float> (kRate) / 2048.0f; }

// Parameters with every node flat and the transient guard neutral, so that only what a test
// sets changes the result.
inline Orvane::Parameters neutralParameters()
{
    Orvane::Parameters p;
    p.transientGuard = 0.5f;
    p.autoGain = false;
    return p;
}

// Runs numSamples of a stereo signal through the engine in blocks and returns the output.
struct StereoSignal
{
    std::vector<float> left, right;
};

inline StereoSignal process (SpectralResonanceEngine& engine, const Orvane::Parameters& p, int numSamples,
                             const std::function<void (int, float&, float&)>& source, int blockSize = kBlock)
{
    StereoSignal out;
    out.left.resize (static_cast<size_t> (numSamples));
    out.right.resize (static_cast<size_t> (numSamples));
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min (blockSize, numSamples - start);
        buffer.setSize (2, n, false, false, true);
        for (int i = 0; i < n; ++i)
            source (start + i, *buffer.getWritePointer (0, i), *buffer.getWritePointer (1, i));
        engine.processBlock (buffer, p);
        for (int i = 0; i < n; ++i)
        {
            out.left[static_cast<size_t> (start + i)] = buffer.getSample (0, i);
            out.right[static_cast<size_t> (start + i)] = buffer.getSample (1, i);
        }
    }
    return out;
}

inline std::function<void (int, float&, float&)> sines (std::vector<std::pair<float, float>> frequencyAndAmplitude)
{
    return [tones = std::move (frequencyAndAmplitude)] (int n, float& l, float& r) {
        double value = 0.0;
        for (const auto& [f, a] : tones)
            value += a * std::cos (2.0 * juce::MathConstants<double>::pi * f * n / kRate);
        l = r = static_cast<float> (value);
    };
}

using TestSignals::rms;

inline std::unique_ptr<SpectralResonanceEngine> makeEngine (double rate = kRate)
{
    auto engine = std::make_unique<SpectralResonanceEngine>();
    engine->prepare (rate);
    engine->reset();
    return engine;
}

// An engine whose analyzer snapshot has a reader, as with its window open, so that every frame
// fills it.
inline std::unique_ptr<SpectralResonanceEngine> makeEngineWithReader (double rate = kRate)
{
    auto engine = makeEngine (rate);
    engine->attachSnapshotReader();
    return engine;
}
} // namespace EngineTest
