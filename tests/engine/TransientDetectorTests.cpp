#include "EngineTestSupport.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

using EngineTest::kBlock;
using EngineTest::makeEngine;
using EngineTest::neutralParameters;
using namespace TestSignals;

namespace
{
constexpr double kSteadySettleSeconds = 0.5;
constexpr float kSteadyMeanLimit = 0.1f;
constexpr float kSteadyPercentile99Limit = 0.3f;
constexpr float kOnsetMinimum = 0.8f;
constexpr int kHoldFrames = 5;

Stereo both (const Samples& x) { return { x, x }; }

Stereo added (Stereo a, const Stereo& b)
{
    for (size_t n = 0; n < a.left.size(); ++n)
    {
        a.left[n] += b.left[n];
        a.right[n] += b.right[n];
    }
    return a;
}

// Independent noise on the two sides, as a stereo recording gives it.
Stereo stereoPink (double seconds, double rms) { return { pinkNoise (seconds, rms, 11), pinkNoise (seconds, rms, 12) }; }
Stereo stereoWhite (double seconds, double rms) { return { whiteNoise (seconds, rms, 21), whiteNoise (seconds, rms, 22) }; }

// The held transient amount T of every frame, one frame per 512-sample block from a reset.
std::vector<float> transientPerFrame (const Stereo& input)
{
    auto engine = makeEngine();
    const auto p = neutralParameters();
    juce::AudioBuffer<float> buffer (2, kBlock);
    std::vector<float> amounts;
    for (size_t start = 0; start + kBlock <= input.left.size(); start += kBlock)
    {
        std::copy_n (input.left.data() + start, kBlock, buffer.getWritePointer (0));
        std::copy_n (input.right.data() + start, kBlock, buffer.getWritePointer (1));
        engine->processBlock (buffer, p);
        amounts.push_back (EngineAccess::transientHold (*engine));
    }
    return amounts;
}

struct SteadyCase
{
    const char* name;
    std::function<Stereo (double)> make;
};

const std::vector<SteadyCase>& steadyCases()
{
    static const std::vector<SteadyCase> table {
        { "white noise, -20 dBFS", [] (double s) { return stereoWhite (s, 0.1); } },
        { "pink noise, -20 dBFS", [] (double s) { return stereoPink (s, 0.1); } },
        { "pink noise, -50 dBFS", [] (double s) { return stereoPink (s, 0.003); } },
        { "sine 1 kHz", [] (double s) { return both (tones (s, { { 1000.0, 0.3 } })); } },
        { "sine 60 Hz", [] (double s) { return both (tones (s, { { 60.0, 0.5 } })); } },
        { "sustained chord", [] (double s) { return both (tones (s, { { 220.0, 0.1 }, { 277.2, 0.08 }, { 329.6, 0.08 }, { 440.0, 0.05 }, { 880.0, 0.02 } })); } },
        { "pink noise with two steady tones", [] (double s) { return added (stereoPink (s, 0.06), both (tones (s, { { 700.0, 0.05 }, { 2500.0, 0.05 } }))); } },
        { "held vowel", [] (double s) { return both (heldVowel (s, 0.1)); } },
        { "held vowel over quiet noise", [] (double s) { return added (both (heldVowel (s, 0.1)), stereoPink (s, 0.005)); } },
    };
    return table;
}

struct OnsetCase
{
    const char* name;
    double onsetSeconds;
    std::function<Stereo()> make;
};

// Onsets that start 100 samples into a frame's hop, after two seconds of what precedes them.
constexpr double kOnsetSeconds = (187 * kBlock + 100) / kRate;

Stereo withEvent (Stereo bed, const Samples& event)
{
    addAt (bed.left, at (kOnsetSeconds), event);
    addAt (bed.right, at (kOnsetSeconds), event);
    return bed;
}

// A burst of the bed's own noise at four times its level (12 dB up).
Samples noiseBurst (double seconds, double bedRms) { return whiteNoise (seconds, 4.0 * bedRms, 5); }

const std::vector<OnsetCase>& onsetCases()
{
    static const std::vector<OnsetCase> table {
        { "1 ms click 12 dB above pink noise", kOnsetSeconds, [] { return withEvent (stereoPink (3.0, 0.05), noiseBurst (0.001, 0.05)); } },
        { "5 ms burst 12 dB above pink noise", kOnsetSeconds, [] { return withEvent (stereoPink (3.0, 0.05), noiseBurst (0.005, 0.05)); } },
        { "5 ms burst 12 dB above white noise", kOnsetSeconds, [] { return withEvent (stereoWhite (3.0, 0.05), noiseBurst (0.005, 0.05)); } },
        { "drum hit after silence", kOnsetSeconds, [] { return withEvent (both (silence (3.0)), drumHit (0.5, 3)); } },
        { "drum hit over a held vowel", kOnsetSeconds, [] { return withEvent (both (heldVowel (3.0, 0.05)), drumHit (0.5, 4)); } },
        { "plucked tone after silence", kOnsetSeconds, [] { return withEvent (both (silence (3.0)), pluckedTone (196.0, 0.4, 1.0)); } },
        { "plucked tone over quiet noise", kOnsetSeconds, [] { return withEvent (stereoPink (3.0, 0.005), pluckedTone (330.0, 0.3, 1.0)); } },
    };
    return table;
}

float percentile (std::vector<float> values, double fraction)
{
    std::sort (values.begin(), values.end());
    return values[static_cast<size_t> (fraction * static_cast<double> (values.size() - 1))];
}
} // namespace

// Steady material, after half a second: T stays near 0, so the guard leaves the cuts alone.
TEST (TransientDetector, SteadyMaterialGivesNoTransient)
{
    std::printf ("%-40s %8s %8s %8s\n", "steady signal (after 0.5 s)", "mean T", "p99 T", "max T");
    for (const auto& c : steadyCases())
    {
        SCOPED_TRACE (c.name);
        const auto amounts = transientPerFrame (c.make (4.0));
        const std::vector<float> settled (amounts.begin() + static_cast<long> (kSteadySettleSeconds * kRate / kBlock), amounts.end());
        const float mean = std::accumulate (settled.begin(), settled.end(), 0.0f) / static_cast<float> (settled.size());
        const float p99 = percentile (settled, 0.99);
        std::printf ("%-40s %8.3f %8.3f %8.3f\n", c.name, mean, p99, *std::max_element (settled.begin(), settled.end()));
        EXPECT_LE (mean, kSteadyMeanLimit);
        EXPECT_LE (p99, kSteadyPercentile99Limit);
    }
}

// A real onset: T of at least 0.8 in the frame whose hop holds it (from a low T just before),
// held for five more frames.
TEST (TransientDetector, OnsetsGiveAFullTransientThenHoldIt)
{
    std::printf ("%-40s %8s %8s %8s\n", "onset", "T before", "T onset", "T +5");
    for (const auto& c : onsetCases())
    {
        SCOPED_TRACE (c.name);
        const auto amounts = transientPerFrame (c.make());
        const auto onsetFrame = static_cast<size_t> (c.onsetSeconds * kRate) / kBlock;
        std::printf ("%-40s %8.3f %8.3f %8.3f\n", c.name, amounts[onsetFrame - 1], amounts[onsetFrame], amounts[onsetFrame + kHoldFrames]);
        EXPECT_LE (amounts[onsetFrame - 1], kSteadyPercentile99Limit);
        EXPECT_GE (amounts[onsetFrame], kOnsetMinimum);
        for (int f = 1; f <= kHoldFrames; ++f)
            EXPECT_GE (amounts[onsetFrame + static_cast<size_t> (f)], amounts[onsetFrame]) << "frame +" << f;
    }
}

namespace
{
constexpr int kLatency = SpectralResonanceEngine::kLatency;
constexpr double kToneHz[] { 700.0, 2500.0 };

// The initial transparent program with the depth at 100 %.
Orvane::Parameters initAtFullDepth (float transientGuard)
{
    Orvane::Parameters p;
    p.depth = 1.0f;
    p.sharpness = 0.5f;
    p.selectivity = 0.5f;
    p.curveSmooth = 0.0f;
    p.transientGuard = transientGuard;
    p.autoGain = false;
    return p;
}

Stereo tonesInPink (double seconds)
{
    return added (stereoPink (seconds, 0.06), both (tones (seconds, { { kToneHz[0], 0.05 }, { kToneHz[1], 0.05 } })));
}

Stereo run (const Stereo& input, const Orvane::Parameters& p)
{
    auto engine = makeEngine();
    const auto out = EngineTest::process (*engine, p, static_cast<int> (input.left.size()), [&input] (int n, float& l, float& r) {
        l = input.left[static_cast<size_t> (n)];
        r = input.right[static_cast<size_t> (n)];
    });
    return { out.left, out.right };
}

// Amplitude of a sine at f in x[from, to).
double toneAmplitude (const Samples& x, size_t from, size_t to, double f)
{
    double re = 0.0, im = 0.0;
    for (size_t n = from; n < to; ++n)
    {
        re += x[n] * std::cos (kTwoPi * f * static_cast<double> (n) / kRate);
        im += x[n] * std::sin (kTwoPi * f * static_cast<double> (n) / kRate);
    }
    return 2.0 * std::sqrt (re * re + im * im) / static_cast<double> (to - from);
}
} // namespace

// In use, at 100 % depth: with the guard fully protecting (TRANSIENT 0) steady tones in noise
// are cut about as deeply as with the guard neutral (50 %), while the first 5 ms of a
// drum-like hit pass as the delayed dry signal.
TEST (TransientDetector, ProtectingGuardCutsSteadyTonesAndLetsHitsThrough)
{
    const Stereo steady = tonesInPink (5.0);
    const auto from = at (3.0), to = at (5.0) - kLatency;
    std::printf ("%-10s %14s %14s\n", "tone", "cut at 0 %", "cut at 50 %");
    for (const double f : kToneHz)
    {
        const double dry = toneAmplitude (steady.left, from, to, f);
        const auto cutDb = [&] (float guard) {
            const Stereo out = run (steady, initAtFullDepth (guard));
            return 20.0 * std::log10 (dry / toneAmplitude (out.left, from + kLatency, to + kLatency, f));
        };
        const double protecting = cutDb (0.0f), neutral = cutDb (0.5f);
        std::printf ("%-10.0f %11.2f dB %11.2f dB\n", f, protecting, neutral);
        EXPECT_GT (neutral, 3.0) << f << " Hz";
        EXPECT_NEAR (protecting, neutral, 2.0) << f << " Hz";
    }

    Stereo hit = steady;
    const size_t hitStart = at (3.5) + 100;
    addAt (hit.left, hitStart, drumHit (0.6, 9));
    addAt (hit.right, hitStart, drumHit (0.6, 9));
    const Stereo out = run (hit, initAtFullDepth (0.0f));
    const Stereo neutralOut = run (hit, initAtFullDepth (0.5f));
    const size_t span = at (0.005);
    const auto hitDb = [&] (const Samples& x, size_t start) { return rmsDb (x, start, start + span); };
    for (const auto* side : { &hit.left, &hit.right })
    {
        const bool isLeft = side == &hit.left;
        const double dryDb = hitDb (*side, hitStart);
        EXPECT_NEAR (hitDb (isLeft ? out.left : out.right, hitStart + kLatency), dryDb, 1.0);
        // What lets the hit through is the guard: neutral, the cuts stay on during it.
        EXPECT_LT (hitDb (isLeft ? neutralOut.left : neutralOut.right, hitStart + kLatency), dryDb - 3.0);
    }
}
