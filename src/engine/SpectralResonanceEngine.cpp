#include "engine/SpectralResonanceEngine.h"

#include "diagnostics/DiagnosticsEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kSqrtHalf = 0.70710677f;
constexpr float kPowerFloor = 1.0e-12f;
// 20 log10 2048: levels are read on the doubled forward-transform scale.
constexpr float kLevelOffsetDb = 66.2266f;
constexpr float kSilentDb = -100.0f;
constexpr float kDisplayFloorDb = -90.0f;
// 4096 for the transform pair times 2 for the overlap of the squared window at hop 512.
constexpr float kSynthesisScale = 1.0f / 8192.0f;
constexpr float kMsThreshold = 0.005f;
// Back from the dry ring by the latency: (w - 2048) & mask.
constexpr int kDryReadOffset = SpectralResonanceEngine::kRingSize - SpectralResonanceEngine::kLatency;

struct NeighbourhoodWidth
{
    float erbFactor;
    int minBins;
    int maxBins;
};
constexpr NeighbourhoodWidth kSurroundWidth { 1.15f, 2, 72 };
constexpr NeighbourhoodWidth kInnerWidth { 0.34f, 1, 22 };
constexpr NeighbourhoodWidth kOuterWidth { 2.4f, 4, 140 };

constexpr float kLog10Of20Hz = 1.30103f;
constexpr double kDisplayTopFraction = 0.48;
constexpr double kDisplayTopHz = 20000.0;

float gaussianOctaveBump (float f, float centreHz, float widthOctaves)
{
    const float x = std::log2 (std::max (f, 10.0f) / centreHz) / widthOctaves;
    return std::exp (-0.5f * x * x);
}

// Psychoacoustic emphasis: bumps near 3.3 kHz and 7.4 kHz, a gentle roll-off below 180 Hz.
float psychoacousticWeightDb (float f)
{
    const float lowTerm = f < 180.0f ? -5.0f * std::min (1.0f, std::log2 (180.0f / std::max (f, 20.0f)) / 3.0f) : 0.0f;
    return 2.0f * gaussianOctaveBump (f, 7400.0f, 0.8333333f) + 3.2f * gaussianOctaveBump (f, 3300.0f, 1.1111112f) + lowTerm;
}

int halfWidthBins (const NeighbourhoodWidth& width, float erbHz, float binHz)
{
    const auto bins = static_cast<int> (std::round (width.erbFactor * erbHz / binHz));
    return std::clamp (bins, width.minBins, width.maxBins);
}

bool isFinite (float x) noexcept { return std::isfinite (x); }
} // namespace

SpectralResonanceEngine::SpectralResonanceEngine()
{
    for (auto& snapshot : snapshots)
        for (auto& peak : snapshot.peaks)
            peak = DetectorPeak {};

    for (int n = 0; n < kFftSize; ++n)
        window[n] = std::sqrt (std::max (0.0f, 0.5f * (1.0f - std::cos (2.0f * kPi * static_cast<float> (n) / static_cast<float> (kFftSize)))));

    buildTables();
    reset();
}

void SpectralResonanceEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : kDefaultSampleRate;
    buildTables();
}

void SpectralResonanceEngine::buildTables()
{
    const float binHz = getBinHz();

    for (int k = 0; k < kNumBins; ++k)
    {
        const float f = std::max (static_cast<float> (k) * binHz, 1.0f);
        binFreq[k] = f;
        binWeightDb[k] = psychoacousticWeightDb (f);

        const float erb = 24.7f * (4.37f * f / 1000.0f + 1.0f);
        const auto setBounds = [k, erb, binHz] (const NeighbourhoodWidth& width, int& low, int& high)
        {
            const int half = halfWidthBins (width, erb, binHz);
            low = std::max (k - half, 1);
            high = std::min (k + half, kNumBins - 1);
        };
        setBounds (kSurroundWidth, surroundLow[k], surroundHigh[k]);
        setBounds (kInnerWidth, innerLow[k], innerHigh[k]);
        setBounds (kOuterWidth, outerLow[k], outerHigh[k]);
    }

    const double fmax = std::min (kDisplayTopFraction * sampleRate, kDisplayTopHz);
    const float logSpan = std::log10 (static_cast<float> (fmax)) - kLog10Of20Hz;

    for (int u = 0; u < kDisplayPoints; ++u)
    {
        const float fu = std::pow (10.0f, kLog10Of20Hz + (static_cast<float> (u) / static_cast<float> (kDisplayPoints - 1)) * logSpan);
        displayBin[u] = std::clamp (static_cast<int> (std::round (fu / binHz)), 1, kNumBins - 1);
    }
}

void SpectralResonanceEngine::reset()
{
    for (int c = 0; c < 2; ++c)
    {
        std::fill (std::begin (inRing[c]), std::end (inRing[c]), 0.0f);
        std::fill (std::begin (outAcc[c]), std::end (outAcc[c]), 0.0f);
        std::fill (std::begin (dryRing[c]), std::end (dryRing[c]), 0.0f);
        std::fill (std::begin (smoothGainDb[c]), std::end (smoothGainDb[c]), 0.0f);
        std::fill (std::begin (persistence[c]), std::end (persistence[c]), 0.0f);
        std::fill (std::begin (prevSpecDb[c]), std::end (prevSpecDb[c]), kSilentDb);
    }

    writeIndex = 0;
    hopCounter = 0;
    fastEnv = slowEnv = 0.0001f;
    transientPeakRatio = transientHold = 0.0f;
    holdFrames = 0;
    dryPower = wetPower = 0.0001f;
    autoGainLevel = 1.0f;

    for (auto& snapshot : snapshots)
    {
        snapshot.inputDb.fill (kDisplayFloorDb);
        snapshot.outputDb.fill (kDisplayFloorDb);
        snapshot.reductionDb.fill (0.0f);
    }
}

void SpectralResonanceEngine::processBlock (juce::AudioBuffer<float>& buffer, const Orvane::Parameters& parameters)
{
    const auto blockStart = std::chrono::steady_clock::now();
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    if (numSamples < 1 || numChannels < 1)
        return;

    if (parameters.bypass)
    {
        processBypassBlock (buffer, numChannels, numSamples);
        return;
    }

    float* left = buffer.getWritePointer (0);
    float* right = numChannels >= 2 ? buffer.getWritePointer (1) : nullptr;
    const float mix = std::clamp (parameters.mix, 0.0f, 1.0f);
    std::int64_t repairs = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        float inL = left[i];
        float inR = right != nullptr ? right[i] : inL;
        if (! isFinite (inL)) { inL = 0.0f; ++repairs; }
        if (right != nullptr && ! isFinite (inR)) { inR = 0.0f; ++repairs; }
        if (right == nullptr) inR = inL;

        const int w = writeIndex;
        inRing[0][w] = inL;
        inRing[1][w] = inR;
        dryRing[0][w] = inL;
        dryRing[1][w] = inR;
        const float wetL = outAcc[0][w];
        const float wetR = outAcc[1][w];
        outAcc[0][w] = outAcc[1][w] = 0.0f;
        const int dryIndex = (w + kDryReadOffset) & kRingMask;
        const float dryL = dryRing[0][dryIndex];
        const float dryR = dryRing[1][dryIndex];
        writeIndex = (w + 1) & kRingMask;

        const int h = hopCounter;
        hopCounter = h + 1;
        if (h > kHop - 2)
        {
            hopCounter = 0;
            if (fftSetup.isValid())
                runAnalysisFrame (parameters);
        }

        left[i] = mix * wetL + (1.0f - mix) * dryL;
        if (right != nullptr)
            right[i] = mix * wetR + (1.0f - mix) * dryR;
    }

    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
    if (repairs != 0)
        diagnostics.nanInfFixes.fetch_add (repairs, std::memory_order_relaxed);
    diagnostics.blocksRun.fetch_add (1, std::memory_order_relaxed);

    const auto elapsed = std::chrono::steady_clock::now() - blockStart;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds> (elapsed).count();
    auto peak = diagnostics.peakDspMicros.load (std::memory_order_relaxed);
    while (micros > peak && ! diagnostics.peakDspMicros.compare_exchange_weak (peak, micros, std::memory_order_relaxed)) {}
    const double budgetSeconds = 0.85 * numSamples / sampleRate;
    if (std::chrono::duration<double> (elapsed).count() > budgetSeconds)
        diagnostics.cpuOverruns.fetch_add (1, std::memory_order_relaxed);
}

void SpectralResonanceEngine::processBypassBlock (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    float* left = buffer.getWritePointer (0);
    float* right = numChannels >= 2 ? buffer.getWritePointer (1) : nullptr;
    std::int64_t repairs = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        float inL = left[i];
        float inR = right != nullptr ? right[i] : inL;
        if (! isFinite (inL)) { inL = 0.0f; ++repairs; }
        if (right != nullptr && ! isFinite (inR)) { inR = 0.0f; ++repairs; }
        if (right == nullptr) inR = inL;

        const int w = writeIndex;
        inRing[0][w] = inL;
        inRing[1][w] = inR;
        dryRing[0][w] = inL;
        dryRing[1][w] = inR;
        outAcc[0][w] = outAcc[1][w] = 0.0f;

        const int dryIndex = (w + kDryReadOffset) & kRingMask;
        left[i] = dryRing[0][dryIndex];
        if (right != nullptr)
            right[i] = dryRing[1][dryIndex];

        writeIndex = (w + 1) & kRingMask;
    }

    grNow.store (0.0f, std::memory_order_relaxed);
    if (repairs != 0)
        Orvane::DiagnosticsEngine::getInstance().nanInfFixes.fetch_add (repairs, std::memory_order_relaxed);
}

void SpectralResonanceEngine::runAnalysisFrame (const Orvane::Parameters& parameters)
{
    const bool msMode = std::abs (parameters.msBalance) > kMsThreshold;

    gatherFrame (frame, 0, 1.0f, msMode);
    analyseChannel (0, splitReA, splitImA);
    gatherFrame (frame, 1, -1.0f, msMode);
    analyseChannel (1, splitReB, splitImB);

    for (int c = 0; c < 2; ++c)
        computeLevels (c);

    resynthesise (msMode);
}

// The 2048 newest samples, oldest first, as two contiguous runs of the ring.
void SpectralResonanceEngine::gatherFrame (float* destination, int channel, float sideSign, bool msMode) noexcept
{
    const int start = (writeIndex - kFftSize) & kRingMask;
    const int firstRun = std::min (kFftSize, kRingSize - start);
    const float* left = inRing[0];
    const float* right = inRing[1];

    const auto gatherRun = [&] (int from, int to, int ringStart)
    {
        if (msMode)
            for (int j = from; j < to; ++j)
                destination[j] = (left[ringStart + j - from] + sideSign * right[ringStart + j - from]) * kSqrtHalf;
        else
        {
            const float* source = inRing[channel];
            for (int j = from; j < to; ++j)
                destination[j] = source[ringStart + j - from];
        }
    };

    gatherRun (0, firstRun, start);
    gatherRun (firstRun, kFftSize, 0);

    for (int j = 0; j < kFftSize; ++j)
        destination[j] *= window[j];
}

void SpectralResonanceEngine::analyseChannel (int channel, float* re, float* im) noexcept
{
    fftSetup.forward (frame, re, im);

    for (int k = 0; k < kNumBins; ++k)
        power[channel][k] = re[k] * re[k] + im[k] * im[k];
    power[channel][0] = 0.0f;
}

void SpectralResonanceEngine::computeLevels (int channel) noexcept
{
    for (int k = 0; k < kNumBins; ++k)
        specDb[channel][k] = 10.0f * std::log10 (power[channel][k] + kPowerFloor) - kLevelOffsetDb;
    specDb[channel][0] = kSilentDb;

    std::copy (std::begin (specDb[channel]), std::end (specDb[channel]), std::begin (prevSpecDb[channel]));
}

void SpectralResonanceEngine::resynthesise (bool msMode) noexcept
{
    std::fill (std::begin (gainLin), std::end (gainLin), 1.0f);
    applyGainsAndInverse (gainLin, splitReA, splitImA, synthA);
    applyGainsAndInverse (gainLin, splitReB, splitImB, synthB);

    if (msMode)
    {
        for (int n = 0; n < kFftSize; ++n)
        {
            const float mid = synthA[n];
            const float side = synthB[n];
            synthA[n] = (mid + side) * kSqrtHalf;
            synthB[n] = (mid - side) * kSqrtHalf;
        }
    }

    overlapAdd (synthA, synthB);
}

void SpectralResonanceEngine::applyGainsAndInverse (const float* gains, float* re, float* im, float* synth) noexcept
{
    // Bin 0 carries DC and Nyquist together and always keeps gain 1.
    for (int k = 1; k < kNumBins; ++k)
    {
        re[k] *= gains[k];
        im[k] *= gains[k];
    }

    fftSetup.inverse (re, im, synth);

    for (int n = 0; n < kFftSize; ++n)
        synth[n] *= window[n] * kSynthesisScale;
}

// Adds the new frames from the next sample onward, as two contiguous runs of the ring.
void SpectralResonanceEngine::overlapAdd (const float* synthL, const float* synthR) noexcept
{
    const int start = writeIndex;
    const int firstRun = std::min (kFftSize, kRingSize - start);

    for (int j = 0; j < firstRun; ++j)
    {
        outAcc[0][start + j] += synthL[j];
        outAcc[1][start + j] += synthR[j];
    }
    for (int j = firstRun; j < kFftSize; ++j)
    {
        outAcc[0][j - firstRun] += synthL[j];
        outAcc[1][j - firstRun] += synthR[j];
    }
}
