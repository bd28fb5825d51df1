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
constexpr double kSteadySeconds = 3.0;
constexpr float kSteadyMeanLimit = 0.1f;
constexpr float kSteadyPercentile99Limit = 0.3f;
constexpr float kOnsetMinimum = 0.8f;
constexpr double kRates[] { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
// Levels of steady material, RMS in dBFS: from quiet noise to full scale.
constexpr double kSteadyLevelsDb[] { -70.0, -63.0, -55.0, -45.0, -33.0, -20.0, -10.0, -3.0 };
// Levels of the onset scenes relative to how they are written (the loudest reaches -4 dBFS).
constexpr double kOnsetScalesDb[] { 0.0, -24.0, -48.0 };

// The hold lasts five frames at 48 kHz: the same time, in frames of the rate.
int holdFramesAt (double rate) { return static_cast<int> (std::lround (5.0 * rate / 48000.0)); }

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

Stereo scaled (Stereo x, double gainDb)
{
    const auto gain = static_cast<float> (std::pow (10.0, gainDb / 20.0));
    for (auto* side : { &x.left, &x.right })
        for (auto& v : *side)
            v *= gain;
    return x;
}

// Scaled so that the louder side's RMS is levelDb.
Stereo atRmsDb (Stereo x, double levelDb)
{
    const double current = 20.0 * std::log10 (std::max (rmsOf (x.left), rmsOf (x.right)));
    return scaled (std::move (x), levelDb - current);
}

// Independent noise on the two sides, as a stereo recording gives it.
Stereo stereoPink (double seconds, double rms, double rate = kRate) { return { pinkNoise (seconds, rms, 11, rate), pinkNoise (seconds, rms, 12, rate) }; }
Stereo stereoWhite (double seconds, double rms, double rate = kRate) { return { whiteNoise (seconds, rms, 21, rate), whiteNoise (seconds, rms, 22, rate) }; }

// A held bass note: a low fundamental with its harmonics falling off.
Samples bassNote (double seconds, double fundamental, double rate)
{
    std::vector<std::pair<double, double>> partials;
    for (int h = 1; h <= 8; ++h)
        partials.push_back ({ fundamental * h, 0.3 / h });
    return tones (seconds, partials, rate);
}

// The held transient amount T of every frame, one frame per 512-sample block from a reset,
// with the parameters each frame takes.
std::vector<float> transientPerFrame (const Stereo& input, double rate, const std::function<Orvane::Parameters (size_t)>& parametersAt)
{
    auto engine = makeEngine (rate);
    juce::AudioBuffer<float> buffer (2, kBlock);
    std::vector<float> amounts;
    for (size_t start = 0; start + kBlock <= input.left.size(); start += kBlock)
    {
        std::copy_n (input.left.data() + start, kBlock, buffer.getWritePointer (0));
        std::copy_n (input.right.data() + start, kBlock, buffer.getWritePointer (1));
        engine->processBlock (buffer, parametersAt (amounts.size()));
        amounts.push_back (EngineAccess::transientHold (*engine));
    }
    return amounts;
}

std::vector<float> transientPerFrame (const Stereo& input, double rate = kRate)
{
    return transientPerFrame (input, rate, [] (size_t) { return neutralParameters(); });
}

float percentile (std::vector<float> values, double fraction)
{
    std::sort (values.begin(), values.end());
    return values[static_cast<size_t> (fraction * static_cast<double> (values.size() - 1))];
}

float mean (const std::vector<float>& values)
{
    return std::accumulate (values.begin(), values.end(), 0.0f) / static_cast<float> (values.size());
}

struct SteadyCase
{
    const char* name;
    std::function<Stereo (double seconds, double rate)> make;
};

const std::vector<SteadyCase>& steadyCases()
{
    static const std::vector<SteadyCase> table {
        { "white noise", [] (double s, double r) { return stereoWhite (s, 0.1, r); } },
        { "pink noise", [] (double s, double r) { return stereoPink (s, 0.1, r); } },
        { "sine 40 Hz", [] (double s, double r) { return both (tones (s, { { 40.0, 0.5 } }, r)); } },
        { "sine 60 Hz", [] (double s, double r) { return both (tones (s, { { 60.0, 0.5 } }, r)); } },
        { "sine 110 Hz", [] (double s, double r) { return both (tones (s, { { 110.0, 0.5 } }, r)); } },
        { "sine 1 kHz", [] (double s, double r) { return both (tones (s, { { 1000.0, 0.3 } }, r)); } },
        { "held bass note 41 Hz", [] (double s, double r) { return both (bassNote (s, 41.2, r)); } },
        { "held bass note 55 Hz", [] (double s, double r) { return both (bassNote (s, 55.0, r)); } },
        { "sustained chord", [] (double s, double r) { return both (tones (s, { { 220.0, 0.1 }, { 277.2, 0.08 }, { 329.6, 0.08 }, { 440.0, 0.05 }, { 880.0, 0.02 } }, r)); } },
        { "pink noise with two steady tones", [] (double s, double r) { return added (stereoPink (s, 0.06, r), both (tones (s, { { 700.0, 0.05 }, { 2500.0, 0.05 } }, r))); } },
        { "held vowel", [] (double s, double r) { return both (heldVowel (s, 0.1, r)); } },
        { "held vowel over quiet noise", [] (double s, double r) { return added (both (heldVowel (s, 0.1, r)), stereoPink (s, 0.005, r)); } },
    };
    return table;
}

struct OnsetCase
{
    const char* name;
    std::function<Stereo (double rate, size_t onset)> make;
};

// Onsets start 100 samples into a frame's hop, after two seconds of what precedes them.
size_t onsetSample (double rate) { return static_cast<size_t> (std::lround (2.0 * rate / kBlock)) * kBlock + 100; }

Stereo withEvent (Stereo bed, size_t onset, const Samples& event)
{
    addAt (bed.left, onset, event);
    addAt (bed.right, onset, event);
    return bed;
}

// A burst of white noise at four times the bed's level (12 dB up).
Samples noiseBurst (double seconds, double bedRms, double rate) { return whiteNoise (seconds, 4.0 * bedRms, 5, rate); }

const std::vector<OnsetCase>& onsetCases()
{
    static const std::vector<OnsetCase> table {
        { "1 ms click 12 dB above pink noise", [] (double r, size_t at) { return withEvent (stereoPink (3.0, 0.05, r), at, noiseBurst (0.001, 0.05, r)); } },
        { "5 ms burst 12 dB above pink noise", [] (double r, size_t at) { return withEvent (stereoPink (3.0, 0.05, r), at, noiseBurst (0.005, 0.05, r)); } },
        { "5 ms burst 12 dB above white noise", [] (double r, size_t at) { return withEvent (stereoWhite (3.0, 0.05, r), at, noiseBurst (0.005, 0.05, r)); } },
        { "drum hit after silence", [] (double r, size_t at) { return withEvent (both (silence (3.0, r)), at, drumHit (0.5, 3, r)); } },
        { "drum hit over a held vowel", [] (double r, size_t at) { return withEvent (both (heldVowel (3.0, 0.05, r)), at, drumHit (0.5, 4, r)); } },
        { "plucked tone after silence", [] (double r, size_t at) { return withEvent (both (silence (3.0, r)), at, pluckedTone (196.0, 0.4, 1.0, r)); } },
        { "plucked tone over quiet noise", [] (double r, size_t at) { return withEvent (stereoPink (3.0, 0.005, r), at, pluckedTone (330.0, 0.3, 1.0, r)); } },
    };
    return table;
}

// Drum hits at a steady rate over quiet noise, each hit a little different; returns the
// share of the hits after the first half second whose frame reads at least kOnsetMinimum,
// and the mean T at the hits.
std::pair<double, double> hitsDetected (double hitsPerSecond, double rate)
{
    constexpr double kSeconds = 4.0;
    Stereo scene = stereoPink (kSeconds, 0.005, rate);
    std::vector<size_t> onsets;
    for (int hit = 0; (hit + 0.5) / hitsPerSecond < kSeconds - 0.4; ++hit)
    {
        const size_t onset = at ((hit + 0.5) / hitsPerSecond, rate) + static_cast<size_t> (37 * hit % kBlock);
        onsets.push_back (onset);
        const Samples event = drumHit (0.5, static_cast<unsigned> (100 + hit), rate);
        addAt (scene.left, onset, event);
        addAt (scene.right, onset, event);
    }
    const auto amounts = transientPerFrame (scene, rate);
    int counted = 0, detected = 0;
    double sum = 0.0;
    for (const size_t onset : onsets)
    {
        if (onset < at (kSteadySettleSeconds, rate))
            continue;
        const float t = amounts[onset / kBlock];
        ++counted;
        detected += t >= kOnsetMinimum ? 1 : 0;
        sum += t;
    }
    return { static_cast<double> (detected) / counted, sum / counted };
}

class TransientDetectorAtRate : public ::testing::TestWithParam<double>
{
};
} // namespace

// Steady material at every level from quiet noise to full scale, after half a second: T stays
// near 0, so the guard leaves the cuts alone.
TEST_P (TransientDetectorAtRate, SteadyMaterialGivesNoTransientAtAnyLevel)
{
    const double rate = GetParam();
    std::printf ("%.1f kHz: %-34s %12s %12s %12s\n", rate / 1000.0, "steady signal (after 0.5 s)", "worst mean T", "worst p99 T", "at dBFS");
    for (const auto& c : steadyCases())
    {
        const Stereo unit = c.make (kSteadySeconds, rate);
        float worstMean = 0.0f, worstP99 = 0.0f;
        double worstLevel = 0.0;
        for (const double levelDb : kSteadyLevelsDb)
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string (levelDb) + " dBFS, " + std::to_string (rate) + " Hz");
            const auto amounts = transientPerFrame (atRmsDb (unit, levelDb), rate);
            const std::vector<float> settled (amounts.begin() + static_cast<long> (kSteadySettleSeconds * rate / kBlock), amounts.end());
            const float m = mean (settled), p99 = percentile (settled, 0.99);
            EXPECT_LE (m, kSteadyMeanLimit);
            EXPECT_LE (p99, kSteadyPercentile99Limit);
            if (std::max (m, p99) > std::max (worstMean, worstP99))
                worstLevel = levelDb;
            worstMean = std::max (worstMean, m);
            worstP99 = std::max (worstP99, p99);
        }
        std::printf ("%.1f kHz: %-34s %12.3f %12.3f %12.0f\n", rate / 1000.0, c.name, worstMean, worstP99, worstLevel);
    }
}

// A real onset, loud or quiet: T of at least 0.8 in the frame whose hop holds it (from a low
// T just before), held for as long as five frames at 48 kHz.
TEST_P (TransientDetectorAtRate, OnsetsGiveAFullTransientThenHoldIt)
{
    const double rate = GetParam();
    const int hold = holdFramesAt (rate);
    const size_t onsetFrame = onsetSample (rate) / kBlock;
    std::printf ("%.1f kHz: %-40s %6s %8s %8s %8s\n", rate / 1000.0, "onset", "dB", "T before", "T onset", "T held");
    for (const auto& c : onsetCases())
        for (const double scaleDb : kOnsetScalesDb)
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string (scaleDb) + " dB, " + std::to_string (rate) + " Hz");
            const auto amounts = transientPerFrame (scaled (c.make (rate, onsetSample (rate)), scaleDb), rate);
            std::printf ("%.1f kHz: %-40s %6.0f %8.3f %8.3f %8.3f\n", rate / 1000.0, c.name, scaleDb, amounts[onsetFrame - 1], amounts[onsetFrame],
                         amounts[onsetFrame + static_cast<size_t> (hold)]);
            EXPECT_LE (amounts[onsetFrame - 1], kSteadyPercentile99Limit);
            EXPECT_GE (amounts[onsetFrame], kOnsetMinimum);
            for (int f = 1; f <= hold; ++f)
                EXPECT_GE (amounts[onsetFrame + static_cast<size_t> (f)], amounts[onsetFrame]) << "frame +" << f;
        }
}

// Hits in a row: at 8 a second each still reads as an onset, although each hit's decay fills
// most of the time to the next. At 16 a second (a roll) the hits and their holds are most of
// every second's frames, so they become what the material usually reads; that share is
// printed, not held to a figure.
TEST_P (TransientDetectorAtRate, HitsInARowEachReadAsAnOnset)
{
    const double rate = GetParam();
    for (const double hitsPerSecond : { 8.0, 16.0 })
    {
        const auto [share, meanT] = hitsDetected (hitsPerSecond, rate);
        std::printf ("%.1f kHz: %2.0f hits/s: %3.0f %% of hits reach %.1f, mean T at a hit %.2f\n", rate / 1000.0, hitsPerSecond, 100.0 * share, kOnsetMinimum, meanT);
        if (hitsPerSecond == 8.0)
            EXPECT_GE (share, 0.8);
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, TransientDetectorAtRate, ::testing::ValuesIn (kRates),
                          [] (const ::testing::TestParamInfo<double>& info) { return std::to_string (static_cast<int> (info.param)) + "Hz"; });

// Moving the mid/side focus away from 0 (or back) makes the engine analyse mid and side where
// it analysed left and right: a new basis, not a new sound.
TEST (TransientDetector, ChangingTheChannelBasisIsNoTransient)
{
    const Stereo noise = stereoPink (4.0, 0.05);
    const auto switchFrame = static_cast<size_t> (2.0 * kRate / kBlock);
    for (const float balance : { 0.3f, -0.6f })
    {
        const auto amounts = transientPerFrame (noise, kRate, [switchFrame, balance] (size_t frame) {
            auto p = neutralParameters();
            // Into mid/side at the switch, back to left/right a second later.
            p.msBalance = frame >= switchFrame && frame < switchFrame + static_cast<size_t> (kRate / kBlock) ? balance : 0.0f;
            return p;
        });
        const std::vector<float> settled (amounts.begin() + static_cast<long> (kSteadySettleSeconds * kRate / kBlock), amounts.end());
        EXPECT_LE (*std::max_element (settled.begin(), settled.end()), kSteadyPercentile99Limit) << "balance " << balance;
    }
}

namespace
{
constexpr int kLatency = SpectralResonanceEngine::kLatency;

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

Stereo run (const Stereo& input, const Orvane::Parameters& p, double rate = kRate)
{
    auto engine = makeEngine (rate);
    const auto out = EngineTest::process (*engine, p, static_cast<int> (input.left.size()), [&input] (int n, float& l, float& r) {
        l = input.left[static_cast<size_t> (n)];
        r = input.right[static_cast<size_t> (n)];
    });
    return { out.left, out.right };
}

// Amplitude of a sine at f in x[from, to).
double toneAmplitude (const Samples& x, size_t from, size_t to, double f, double rate)
{
    double re = 0.0, im = 0.0;
    for (size_t n = from; n < to; ++n)
    {
        re += x[n] * std::cos (kTwoPi * f * static_cast<double> (n) / rate);
        im += x[n] * std::sin (kTwoPi * f * static_cast<double> (n) / rate);
    }
    return 2.0 * std::sqrt (re * re + im * im) / static_cast<double> (to - from);
}

// Steady rings in steady material: what the guard must leave to the suppression.
struct RingCase
{
    const char* name;
    double rate;
    std::vector<double> ringHz;
    std::function<Stereo (double seconds, double rate)> make;
};

const std::vector<RingCase>& ringCases()
{
    static const std::vector<RingCase> table {
        { "tones in pink noise", kRate, { 700.0, 2500.0 },
          [] (double s, double r) { return added (stereoPink (s, 0.06, r), both (tones (s, { { 700.0, 0.05 }, { 2500.0, 0.05 } }, r))); } },
        { "1 kHz ring in -58 dBFS pink noise", kRate, { 1000.0 },
          [] (double s, double r) { return added (stereoPink (s, 0.00126, r), both (tones (s, { { 1000.0, 0.0012 } }, r))); } },
        { "110 Hz ring over a held 41 Hz note at 96 kHz", 96000.0, { 110.0 },
          [] (double s, double r) { return added (both (bassNote (s, 41.2, r)), both (tones (s, { { 110.0, 0.15 } }, r))); } },
    };
    return table;
}
} // namespace

// In use, at 100 % depth: with the guard fully protecting (TRANSIENT 0) steady rings are cut
// about as deeply as with the guard neutral (50 %), loud or quiet, high or low, while the
// first 5 ms of a drum-like hit pass as the delayed dry signal.
TEST (TransientDetector, ProtectingGuardCutsSteadyRingsAndLetsHitsThrough)
{
    std::printf ("%-46s %8s %12s %12s\n", "ring", "Hz", "cut at 0 %", "cut at 50 %");
    for (const auto& c : ringCases())
    {
        const Stereo steady = c.make (5.0, c.rate);
        const auto from = at (3.0, c.rate), to = at (5.0, c.rate) - kLatency;
        const Stereo protecting = run (steady, initAtFullDepth (0.0f), c.rate);
        const Stereo neutral = run (steady, initAtFullDepth (0.5f), c.rate);
        for (const double f : c.ringHz)
        {
            const double dry = toneAmplitude (steady.left, from, to, f, c.rate);
            const auto cutDb = [&] (const Stereo& out) { return 20.0 * std::log10 (dry / toneAmplitude (out.left, from + kLatency, to + kLatency, f, c.rate)); };
            std::printf ("%-46s %8.0f %9.2f dB %9.2f dB\n", c.name, f, cutDb (protecting), cutDb (neutral));
            EXPECT_GT (cutDb (neutral), 3.0) << c.name << ", " << f << " Hz";
            EXPECT_NEAR (cutDb (protecting), cutDb (neutral), 2.0) << c.name << ", " << f << " Hz";
        }
    }

    const Stereo steady = ringCases().front().make (5.0, kRate);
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
