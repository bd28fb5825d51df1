#pragma once

#include "engine/EngineRecords.h"
#include "engine/RealFft.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <chrono>

// The short-time Fourier transform engine that suppresses resonances. All storage is inline
// and fixed-size; the processor holds it by value. processBlock runs on the audio thread,
// takes no lock and allocates nothing.
class SpectralResonanceEngine
{
public:
    static constexpr int kFftSize = 2048;
    static constexpr int kNumBins = kFftSize / 2;
    static constexpr int kHop = 512;
    static constexpr int kRingSize = 8192;
    static constexpr int kRingMask = kRingSize - 1;
    static constexpr int kLatency = 2048;
    static constexpr int kDisplayPoints = kUiDisplayPoints;
    static constexpr double kDefaultSampleRate = 48000.0;

    SpectralResonanceEngine();
    ~SpectralResonanceEngine() = default;

    SpectralResonanceEngine (const SpectralResonanceEngine&) = delete;
    SpectralResonanceEngine& operator= (const SpectralResonanceEngine&) = delete;

    void prepare (double newSampleRate);
    void reset();
    void processBlock (juce::AudioBuffer<float>& buffer, const Orvane::Parameters& parameters);

    // Read-only views for the window, the tests and the benchmarks.
    double getSampleRate() const noexcept { return sampleRate; }
    float getBinHz() const noexcept { return static_cast<float> (sampleRate) / static_cast<float> (kFftSize); }
    const float* getBinFrequencies() const noexcept { return binFreq; }
    const int* getDisplayBins() const noexcept { return displayBin; }
    int getHopCounter() const noexcept { return hopCounter; }
    const UiSnapshot& getFrontSnapshot() const noexcept { return snapshots[frontSnapshot.load (std::memory_order_acquire)]; }

private:
    void buildTables();
    void processBypassBlock (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);
    void runAnalysisFrame (const Orvane::Parameters& parameters);
    void gatherFrame (float* destination, int channel, float sign, bool msMode) noexcept;
    void analyseChannel (int channel, float* re, float* im) noexcept;
    void computeLevels (int channel) noexcept;
    void resynthesise (bool msMode) noexcept;
    void applyGainsAndInverse (const float* gains, float* re, float* im, float* synth) noexcept;
    void overlapAdd (const float* synthL, const float* synthR) noexcept;

    double sampleRate = kDefaultSampleRate;
    Orvane::RealFft fftSetup;
    float window[kFftSize] {};
    float binFreq[kNumBins] {};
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
    float frame[kFftSize] {};
    float synthA[kFftSize] {}, synthB[kFftSize] {};
    float splitReA[kNumBins] {}, splitReB[kNumBins] {}, splitImA[kNumBins] {}, splitImB[kNumBins] {};
    float power[2][kNumBins] {};
    float specDb[2][kNumBins] {};
    float persistence[2][kNumBins] {};
    float gainLin[kNumBins] {};
    float prefix[kNumBins + 1] {};
    float gainDb[2][kNumBins] {};
    float smoothGainDb[2][kNumBins] {};
    float scratch[kNumBins] {};
    float prevSpecDb[2][kNumBins] {};
    float fastEnv = 0.0001f, slowEnv = 0.0001f, transientPeakRatio = 0.0f, transientHold = 0.0f;
    int holdFrames = 0;
    float dryPower = 0.0001f, wetPower = 0.0001f, autoGainLevel = 1.0f;
    UiSnapshot snapshots[2] {};
    std::atomic<int> frontSnapshot { 0 };

public:
    // Meters: raised by compare-and-swap maximum on the audio thread, taken by the editor
    // with an exchange to zero.
    std::atomic<float> inPeakL { 0.0f }, inPeakR { 0.0f }, outPeakL { 0.0f }, outPeakR { 0.0f }, grPeak { 0.0f };
    std::atomic<float> grNow { 0.0f };
};
