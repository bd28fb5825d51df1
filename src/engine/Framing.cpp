// Framing and tables: the rings, the window, the transforms and the per-bin and display tables.

#include "engine/Framing.h"

#include "engine/EngineMath.h"
#include "engine/EqNodeFormulas.h"
#include "simd/Platform.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace Orvane::EngineMath;

namespace Orvane::Engine
{
namespace
{
// The transform pair returns 4096 times the frame and the synthesis scales by 1 / 8192: a
// frame passed through unchanged is the input times the squared window over 2.
constexpr float kPassThroughScale = 0.5f;
// 4096 for the transform pair times 2 for the overlap of the squared window at hop 512.
constexpr float kSynthesisScale = 1.0f / 8192.0f;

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

// Reads one input sample pair with the non-finite repair; a mono buffer feeds both sides.
void readInputPair (const float* left, const float* right, int i, float& inL, float& inR, std::int64_t& repairs) noexcept
{
    inL = left[i];
    if (! std::isfinite (inL))
    {
        inL = 0.0f;
        ++repairs;
    }

    if (right == nullptr)
    {
        inR = inL;
        return;
    }

    inR = right[i];
    if (! std::isfinite (inR))
    {
        inR = 0.0f;
        ++repairs;
    }
}
} // namespace

Framing::Framing()
{
    for (int n = 0; n < kFftSize; ++n)
    {
        window[n] = std::sqrt (std::max (0.0f, 0.5f * (1.0f - std::cos (2.0f * kPi * static_cast<float> (n) / static_cast<float> (kFftSize)))));
        passThroughWindow[n] = window[n] * window[n] * kPassThroughScale;
    }
    prepare (kDefaultSampleRate);
}

void Framing::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : kDefaultSampleRate;
    const float binHz = getBinHz();

    for (int k = 0; k < kNumBins; ++k)
    {
        const float f = std::max (static_cast<float> (k) * binHz, 1.0f);
        binFreq[k] = f;
        binLog2Hz[k] = Orvane::shapeLog2Hz (f);
        binWeightDb[k] = psychoacousticWeightDb (f);

        const float erb = 24.7f * (4.37f * f / 1000.0f + 1.0f);
        const auto setBounds = [k, erb, binHz] (const NeighbourhoodWidth& width, int& low, int& high) {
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

void Framing::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        std::fill (std::begin (inRing[c]), std::end (inRing[c]), 0.0f);
        std::fill (std::begin (outAcc[c]), std::end (outAcc[c]), 0.0f);
        std::fill (std::begin (dryRing[c]), std::end (dryRing[c]), 0.0f);
    }
    writeIndex = 0;
    hopCounter = 0;
}

void Framing::process (bool msMode) noexcept
{
    // The windowed frame is gathered straight into the transform's own buffer.
    gatherFrame (fftSetup.timeSamples(), 0, 1.0f, msMode, window);
    analyseChannel (0, splitReA, splitImA);
    gatherFrame (fftSetup.timeSamples(), 1, -1.0f, msMode, window);
    analyseChannel (1, splitReB, splitImB);
}

// The 2048 newest samples, oldest first, as two contiguous runs of the ring, tapered as they
// are gathered.
ORVANE_LANE_CLONES
void Framing::gatherFrame (float* destination, int channel, float sideSign, bool msMode, const float* taper) noexcept
{
    const int start = (writeIndex - kFftSize) & kRingMask;
    const int firstRun = std::min (kFftSize, kRingSize - start);
    const float* left = inRing[0];
    const float* right = inRing[1];

    const auto gatherRun = [&] (int from, int to, int ringStart) {
        if (msMode)
            for (int j = from; j < to; ++j)
                destination[j] = (left[ringStart + j - from] + sideSign * right[ringStart + j - from]) * kSqrtHalf * taper[j];
        else
        {
            const float* source = inRing[channel];
            for (int j = from; j < to; ++j)
                destination[j] = source[ringStart + j - from] * taper[j];
        }
    };

    gatherRun (0, firstRun, start);
    gatherRun (firstRun, kFftSize, 0);
}

ORVANE_LANE_CLONES
void Framing::analyseChannel (int channel, float* re, float* im) noexcept
{
    fftSetup.forwardFromTime (re, im);

    for (int k = 0; k < kNumBins; ++k)
        power[channel][k] = re[k] * re[k] + im[k] * im[k];
    power[channel][0] = 0.0f;
}

void Framing::resynthesise (bool msMode, bool passThrough) noexcept
{
    if (passThrough)
    {
        // Left and right straight from the input: mid and side would recombine to them.
        gatherFrame (synthA, 0, 1.0f, false, passThroughWindow);
        gatherFrame (synthB, 1, -1.0f, false, passThroughWindow);
        overlapAdd (synthA, synthB);
        return;
    }

    inverseToSynthesis (splitReA, splitImA, synthA);
    inverseToSynthesis (splitReB, splitImB, synthB);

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

ORVANE_LANE_CLONES
void Framing::inverseToSynthesis (const float* re, const float* im, float* synth) noexcept
{
    fftSetup.inverseToTime (re, im);
    const float* frameTimes4096 = fftSetup.timeSamples();

    for (int n = 0; n < kFftSize; ++n)
        synth[n] = frameTimes4096[n] * (window[n] * kSynthesisScale);
}

// Adds the new frames from the next sample onward, as two contiguous runs of the ring.
ORVANE_LANE_CLONES
void Framing::overlapAdd (const float* synthL, const float* synthR) noexcept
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

// Leaving bypass, the accumulator holds nothing for the samples ahead: it is filled with what
// the frames of the last 2048 samples would have left there had they passed the input
// unchanged. The wet signal therefore starts as the delayed dry signal, and the frames to
// come, each windowed, fade the processed signal in over the next 2048 samples.
void Framing::clearWet() noexcept
{
    for (auto& channel : outAcc)
        std::fill (std::begin (channel), std::end (channel), 0.0f);
}

void Framing::clearWetBehind (int count) noexcept
{
    for (int i = 1; i <= count; ++i)
    {
        const int position = (writeIndex - i) & kRingMask;
        outAcc[0][position] = outAcc[1][position] = 0.0f;
    }
}

void Framing::passDelayed (float* left, float* right, int numSamples, std::int64_t& repairs) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        float inL, inR;
        readInputPair (left, right, i, inL, inR, repairs);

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
}
} // namespace Orvane::Engine
