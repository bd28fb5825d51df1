#pragma once

#include "engine/EngineRecords.h"
#include "engine/FrameLayout.h"
#include "engine/RealFft.h"

#include <cstdint>

struct SpectralResonanceEngineTestAccess;

namespace Orvane::Engine
{
// Framing and tables: the input, dry and wet rings with the write position and the hop
// counter, the window, the transforms, each frame's spectra, and the per-bin and display tables
// that follow the rate. A frame is gathered from the rings, windowed and transformed; after the
// stages that follow have shaped its spectra, it is transformed back and overlap-added into
// the wet ring. All storage inline; the transform is the only resource it owns.
class Framing
{
public:
    static constexpr int kRingSize = 8192;
    static constexpr int kRingMask = kRingSize - 1;
    static constexpr int kLatency = 2048;
    // Back from the write position by the latency: (w - 2048) & mask.
    static constexpr int kDryReadOffset = kRingSize - kLatency;
    static constexpr int kDisplayPoints = kUiDisplayPoints;
    static constexpr double kDefaultSampleRate = 48000.0;

    using Spectra = float[2][kNumBins];

    // Builds the window and the tables for the default rate.
    Framing();

    Framing (const Framing&) = delete;
    Framing& operator= (const Framing&) = delete;

    // Builds the tables for a rate (the default one for a rate that is not positive).
    void prepare (double newSampleRate) noexcept;
    // Silent rings, the write position and the hop counter at 0.
    void reset() noexcept;
    // Gathers the newest frame of both channels (left and right, or mid and side), windows it
    // and transforms it: the channels' spectra and power spectra.
    void process (bool msMode) noexcept;
    // The frame's spectra (as the stages after the analysis left them) transformed back,
    // windowed and added into the wet ring from the next sample on; or, passing through, the
    // input itself as a frame of unit gains would give it back.
    void resynthesise (bool msMode, bool passThrough) noexcept;

    // Whether the transform could be set up: without it no frame runs.
    bool hasTransform() const noexcept { return fftSetup.isValid(); }

    // Silences the whole wet ring.
    void clearWet() noexcept;
    // Silences the wet ring's cells behind the write position (already played, so due again
    // only a lap of the ring later): frames run again for past positions leave their heads there.
    void clearWetBehind (int count) noexcept;
    // A bypassed block: the input into the rings (non-finite samples as 0, each counted), the
    // dry signal read 2048 samples late into the buffer, the wet ring cleared behind it.
    void passDelayed (float* left, float* right, int numSamples, std::int64_t& repairs) noexcept;

    // The rings by channel, for the sample loop: input, dry (read kLatency late) and wet.
    float* input (int channel) noexcept { return inRing[channel]; }
    float* dry (int channel) noexcept { return dryRing[channel]; }
    float* wet (int channel) noexcept { return outAcc[channel]; }
    // The next ring position and the samples since the last frame, which the sample loop holds
    // in its own state while it runs.
    int writePosition() const noexcept { return writeIndex; }
    int hopPosition() const noexcept { return hopCounter; }
    void setPositions (int newWriteIndex, int newHopCounter) noexcept
    {
        writeIndex = newWriteIndex;
        hopCounter = newHopCounter;
    }

    // The frame's power per channel and bin, and its packed spectra (real and imaginary parts).
    const Spectra& powerSpectra() const noexcept { return power; }
    float* spectrumRe (int channel) noexcept { return channel == 0 ? splitReA : splitReB; }
    float* spectrumIm (int channel) noexcept { return channel == 0 ? splitImA : splitImB; }

    // Tables.
    double getSampleRate() const noexcept { return sampleRate; }
    float getBinHz() const noexcept { return static_cast<float> (sampleRate) / static_cast<float> (kFftSize); }
    const float* binFrequencies() const noexcept { return binFreq; }
    const float* binLog2Frequencies() const noexcept { return binLog2Hz; }
    const float* binWeights() const noexcept { return binWeightDb; }
    const int* surroundLows() const noexcept { return surroundLow; }
    const int* surroundHighs() const noexcept { return surroundHigh; }
    const int* innerLows() const noexcept { return innerLow; }
    const int* innerHighs() const noexcept { return innerHigh; }
    const int* outerLows() const noexcept { return outerLow; }
    const int* outerHighs() const noexcept { return outerHigh; }
    const int* displayBins() const noexcept { return displayBin; }

private:
    friend struct ::SpectralResonanceEngineTestAccess;

    void gatherFrame (float* destination, int channel, float sideSign, bool msMode, const float* taper) noexcept;
    void analyseChannel (int channel, float* re, float* im) noexcept;
    void inverseToSynthesis (const float* re, const float* im, float* synth) noexcept;
    void overlapAdd (const float* synthL, const float* synthR) noexcept;

    double sampleRate = kDefaultSampleRate;
    Orvane::RealFft fftSetup;
    float window[kFftSize] {};
    // The analysis and synthesis windows and the synthesis scale in one: a frame whose gains
    // are all 1 comes back from the transform pair as the input times this.
    float passThroughWindow[kFftSize] {};
    float binFreq[kNumBins] {};
    float binLog2Hz[kNumBins] {}; // as the node shapes take it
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
    float synthA[kFftSize] {}, synthB[kFftSize] {};
    float splitReA[kNumBins] {}, splitReB[kNumBins] {}, splitImA[kNumBins] {}, splitImB[kNumBins] {};
    float power[2][kNumBins] {};
};
} // namespace Orvane::Engine
