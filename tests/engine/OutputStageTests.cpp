#include "EngineTestSupport.h"

#include "support/AllocationCounter.h"
#include "diagnostics/DiagnosticsEngine.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace EngineTest;

namespace
{
constexpr int kLatency = SpectralResonanceEngine::kLatency;
constexpr double kFrameRate = kRate / 512.0;

std::function<void (int, float&, float&)> noise (unsigned seed, float amplitude)
{
    auto random = std::make_shared<std::mt19937> (seed);
    return [random, amplitude] (int, float& l, float& r) {
        std::uniform_real_distribution<float> d (-amplitude, amplitude);
        l = d (*random);
        r = d (*random);
    };
}

Orvane::EqTargetNode soloBell (float freq)
{
    Orvane::EqTargetNode node;
    node.active = true;
    node.solo = true;
    node.freq = freq;
    return node;
}
} // namespace

TEST (GainBallistics, CoefficientsAtExampleSettings)
{
    const auto engine = makeEngine();
    struct Case
    {
        const char* name;
        float attackMs, releaseMs, smooth;
        double attack, release;
    };
    const auto coefficient = [] (double seconds) { return std::exp (-1.0 / (seconds * kFrameRate)); };
    const double attack6 = 0.003 + 0.145 * std::pow (5.5 / 59.5, 1.35);
    const double release85 = 0.007 + 0.68 * std::pow (70.0 / 335.0, 1.45);
    const Case cases[] {
        { "instant attack, shortest release", 0.5f, 15.0f, 0.0f, 0.0, std::exp (-1.0 / 0.65625) },
        { "default attack and release", 6.0f, 85.0f, 0.35f, coefficient (attack6), coefficient (1.1225 * release85) },
        { "slowest attack", 60.0f, 85.0f, 0.0f, std::exp (-1.0 / 13.875), coefficient (release85) },
        { "slowest release, full smoothing", 6.0f, 350.0f, 1.0f, coefficient (attack6), coefficient (1.35 * 0.687) },
        { "release below its knob range", 6.0f, 5.0f, 0.0f, coefficient (attack6), std::exp (-1.0 / 0.65625) },
    };

    auto p = neutralParameters();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p.attackMs = c.attackMs;
        p.releaseMs = c.releaseMs;
        p.curveSmooth = c.smooth;
        const auto coefficients = EngineAccess::ballistics (p, EngineAccess::frameControls (*engine, p));
        EXPECT_NEAR (coefficients.attack, c.attack, 1e-5);
        EXPECT_NEAR (coefficients.release, c.release, 1e-5);
    }
}

TEST (GainBallistics, TransientGuardBendsTheCoefficientsDuringAHeldTransient)
{
    const auto engine = makeEngine();
    auto p = neutralParameters();
    p.attackMs = 60.0f;
    const auto plain = EngineAccess::ballistics (p, EngineAccess::frameControls (*engine, p, 1.0f));

    p.transientGuard = 0.0f; // protect: slower attack (capped), faster release
    const auto protect = EngineAccess::ballistics (p, EngineAccess::frameControls (*engine, p, 1.0f));
    EXPECT_NEAR (protect.attack, 0.99f, 1e-6f);
    EXPECT_NEAR (protect.release, plain.release * 0.03f, 1e-6f);

    p.transientGuard = 1.0f; // push: faster attack, release untouched
    const auto push = EngineAccess::ballistics (p, EngineAccess::frameControls (*engine, p, 1.0f));
    EXPECT_NEAR (push.attack, plain.attack * 0.04f, 1e-6f);
    EXPECT_NEAR (push.release, plain.release, 1e-6f);
}

// With unit gains the output is the input 2048 samples late, and automatic gain settles at 1.
TEST (OutputStage, UnitGainsPassTheInputDelayedAndAutomaticGainSettlesAtOne)
{
    auto engine = makeEngine();
    auto p = neutralParameters();
    p.depth = 0.0f;
    p.autoGain = true;
    const int length = 48000 * 3;
    std::vector<float> inL (static_cast<size_t> (length)), inR (static_cast<size_t> (length));
    auto source = noise (7, 0.5f);
    for (int n = 0; n < length; ++n)
        source (n, inL[static_cast<size_t> (n)], inR[static_cast<size_t> (n)]);

    const auto out = process (
        *engine, p, length, [&] (int n, float& l, float& r) { l = inL[static_cast<size_t> (n)]; r = inR[static_cast<size_t> (n)]; }, 333);

    EXPECT_NEAR (EngineAccess::autoGainLevel (*engine), 1.0f, 1e-4f);
    for (int n = length / 2; n < length; ++n)
    {
        ASSERT_NEAR (out.left[static_cast<size_t> (n)], inL[static_cast<size_t> (n - kLatency)], 1e-4f) << n;
        ASSERT_NEAR (out.right[static_cast<size_t> (n)], inR[static_cast<size_t> (n - kLatency)], 1e-4f) << n;
    }
}

TEST (OutputStage, DeltaAtDepthZeroIsSilent)
{
    auto engine = makeEngine();
    auto p = neutralParameters();
    p.depth = 0.0f;
    p.deltaListen = true;
    const auto out = process (*engine, p, 48000, noise (3, 0.9f));

    float peak = 0.0f;
    for (size_t n = 0; n < out.left.size(); ++n)
        peak = std::max ({ peak, std::abs (out.left[n]), std::abs (out.right[n]) });
    EXPECT_LT (juce::Decibels::gainToDecibels (peak, -200.0f), -100.0f);
}

// While a node is soloed the output is the wet signal shaped by the audition band: unity at
// the node (or its inverse), the floor far from it.
TEST (OutputStage, SoloAuditionBandAtAndFarFromTheNode)
{
    struct Case
    {
        const char* name;
        bool invert;
        float blend;
        float toneHz;
        double expectedGain;
    };
    const float nodeHz = binCentreHz (43);
    const Case cases[] {
        { "at the node", false, 1.0f, nodeHz, 1.0 },
        { "far from the node", false, 1.0f, 8.0f * nodeHz, 0.04 },
        { "far, blend 0.75", false, 0.75f, 8.0f * nodeHz, 1.0 - 0.96 * 0.75 },
        { "inverted, at the node", true, 1.0f, nodeHz, 0.06 },
        { "inverted, far from the node", true, 1.0f, 8.0f * nodeHz, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto engine = makeEngine();
        auto p = neutralParameters();
        p.depth = 1.0f;
        p.autoGain = true; // a solo bypasses mix and automatic gain
        p.mix = 0.3f;
        p.nodes[2] = soloBell (nodeHz);
        p.notchAuditionInvert = c.invert;
        p.auditionBlendAmount = c.blend;
        const int length = 24000;
        const auto out = process (*engine, p, length, sines ({ { c.toneHz, 0.5f } }));
        const double gain = rms (out.left, length / 2, length) / (0.5 / std::sqrt (2.0));
        EXPECT_NEAR (gain, c.expectedGain, 0.01 * c.expectedGain);
    }
}

// A unit cosine on a bin centre reads -3.92 dB: levels are on the doubled transform scale.
TEST (OutputStage, UnitCosineAtABinCentreReadsMinus392Db)
{
    auto engine = makeEngineWithReader();
    auto p = neutralParameters();
    p.depth = 0.0f;
    const int point = 80;
    const int bin = engine->getDisplayBins()[point];
    process (*engine, p, 8 * 512, sines ({ { binCentreHz (bin), 1.0f } }));

    UiSnapshot snapshot;
    ASSERT_TRUE (engine->copyFrontSnapshot (snapshot));
    EXPECT_NEAR (snapshot.inputDb[point], -3.92f, 0.01f);
    EXPECT_NEAR (snapshot.outputDb[point], -3.92f, 0.01f);
    EXPECT_EQ (snapshot.reductionDb[point], 0.0f);
}

TEST (OutputStage, OverflowingOutputIsWrittenAsZeroAndCounted)
{
    auto engine = makeEngine();
    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
    engine->setDiagnostics (&diagnostics);
    auto p = neutralParameters();
    p.depth = 0.0f;
    // A soloed node keeps the transforms running: a frame with no cut and no audition passes
    // the input through without them.
    p.nodes[0] = soloBell (900.0f);
    const auto before = diagnostics.nanInfFixes.load();

    // Samples this large overflow the transform, so the wet signal is not finite.
    const float huge = std::numeric_limits<float>::max() / 2.0f;
    const auto out = process (*engine, p, 4096, [huge] (int, float& l, float& r) { l = r = huge; });

    const auto repairs = diagnostics.nanInfFixes.load() - before;
    std::int64_t zeros = 0;
    for (size_t n = kLatency; n < out.left.size(); ++n)
    {
        ASSERT_TRUE (std::isfinite (out.left[n]) && std::isfinite (out.right[n])) << n;
        zeros += (out.left[n] == 0.0f ? 1 : 0) + (out.right[n] == 0.0f ? 1 : 0);
    }
    EXPECT_GT (repairs, 0);
    EXPECT_GE (repairs, zeros);
}

TEST (OutputStage, MetersAndGainReductionFollowTheSignal)
{
    auto engine = makeEngine();
    auto p = neutralParameters();
    p.depth = 1.0f;
    p.mix = 0.5f;
    process (*engine, p, 48000, sines ({ { binCentreHz (200), 0.5f }, { binCentreHz (500), 0.05f } }));

    EXPECT_NEAR (engine->inPeakL.exchange (0.0f), 0.55f, 0.01f);
    EXPECT_GT (engine->outPeakL.exchange (0.0f), 0.1f);
    const float gr = engine->grNow.load();
    EXPECT_GT (gr, 1.0f);
    // The meter is scaled by the mix; with AUDIO ONLY telemetry it is not.
    EXPECT_LE (gr, 0.5f * 14.0f + 1e-4f);
    EXPECT_GE (engine->grPeak.exchange (0.0f), gr);
    p.mixTelemetry = 2;
    process (*engine, p, 512, sines ({ { binCentreHz (200), 0.5f } }));
    EXPECT_NEAR (engine->grNow.load(), 2.0f * gr, 0.05f * gr);
}

TEST (OutputStage, ProcessingAllocatesNothingAtHeavySettings)
{
    auto engine = makeEngine();
    auto p = neutralParameters();
    p.depth = 2.0f;
    p.sharpness = 0.0f;
    p.curveSmooth = 1.0f;
    p.msBalance = 0.4f;
    p.nodes[0] = soloBell (900.0f);
    p.nodes[1].active = true;
    p.nodes[1].gain = -12.0f;
    juce::AudioBuffer<float> buffer (2, 1500);
    auto source = noise (5, 0.5f);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        source (i, *buffer.getWritePointer (0, i), *buffer.getWritePointer (1, i));
    Orvane::DiagnosticsEngine::getInstance();

    OrvaneTest::ScopedAllocationCounter allocations;
    for (int block = 0; block < 4; ++block)
        engine->processBlock (buffer, p);
    EXPECT_EQ (allocations.count(), 0u);
}

// Delta listen outputs what the suppression removes, scaled by the mix unless the telemetry
// mode says otherwise.
TEST (OutputStage, DeltaFollowsTheMixOnlyInTheFirstTelemetryMode)
{
    const auto runDelta = [] (int telemetry) {
        auto engine = makeEngine();
        auto p = neutralParameters();
        p.depth = 1.0f;
        p.deltaListen = true;
        p.mix = 0.5f;
        p.mixTelemetry = telemetry;
        return process (*engine, p, 24000, sines ({ { binCentreHz (300), 0.3f } }));
    };
    const auto scaled = runDelta (0), full = runDelta (1);

    const double scaledRms = rms (scaled.left, 12000, 24000);
    EXPECT_GT (scaledRms, 0.01);
    for (size_t n = 12000; n < 24000; ++n)
        ASSERT_NEAR (full.left[n], 2.0f * scaled.left[n], 1e-6f) << n;
}

// When suppression removes energy the make-up gain rises, up to its limit of 1.65, and glides
// back to 1 once automatic gain is switched off.
TEST (OutputStage, AutomaticGainIsLimitedAndGlidesBackWhenOff)
{
    auto engine = makeEngine();
    auto p = neutralParameters();
    p.autoGain = true;
    p.depth = 0.0f;
    p.nodes[0].active = true;
    p.nodes[0].freq = binCentreHz (300);
    p.nodes[0].gain = -12.0f; // notches the tone by 72 dB; the noise around it passes
    auto tone = sines ({ { binCentreHz (300), 0.3f } });
    auto hiss = noise (9, 0.01f);
    const auto source = [&] (int n, float& l, float& r) {
        float nl, nr;
        hiss (n, nl, nr);
        tone (n, l, r);
        l += nl;
        r += nr;
    };
    process (*engine, p, 96000, source);
    EXPECT_NEAR (EngineAccess::autoGainLevel (*engine), 1.65f, 0.01f);

    p.autoGain = false;
    const float before = EngineAccess::autoGainLevel (*engine);
    process (*engine, p, 1, source);
    EXPECT_FLOAT_EQ (EngineAccess::autoGainLevel (*engine), 0.9992f * before + (1.0f - 0.9992f));
    process (*engine, p, 20000, source);
    // In single precision the glide comes to rest a few rounding steps from 1.
    EXPECT_NEAR (EngineAccess::autoGainLevel (*engine), 1.0f, 5e-4f);
}

// A transform that could not be set up: the engine passes the delayed dry signal whatever the
// settings (never silence) and says so once in the diagnostics.
TEST (OutputStage, MissingTransformPassesTheDelayedDrySignalAndIsReported)
{
    auto engine = makeEngine();
    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
    engine->setDiagnostics (&diagnostics);
    auto& fft = EngineAccess::transform (*engine);
    const auto plans = RealFftTestAccess::takePlans (fft);

    const int errorsBefore = diagnostics.runtimeErrors;
    engine->prepare (kRate);
    engine->prepare (kRate);
    EXPECT_EQ (diagnostics.runtimeErrors, errorsBefore + 1);
    EXPECT_TRUE (diagnostics.getBreadcrumbs().joinIntoString ("\n").contains ("Transform set-up failed"));

    // The wet signal is silent, so each of these would be silence (or, with delta listen, the
    // dry signal by chance) if the dry path did not take over.
    struct Case
    {
        const char* name;
        bool deltaListen, solo;
    };
    const Case cases[] {
        { "full mix with automatic gain", false, false },
        { "delta listen", true, false },
        { "a soloed node", false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        engine->reset();
        auto p = neutralParameters();
        p.depth = 2.0f;
        p.autoGain = true;
        p.deltaListen = c.deltaListen;
        if (c.solo)
            p.nodes[0] = soloBell (1000.0f);
        constexpr int kLength = 8 * 512;
        auto source = noise (7, 0.5f);
        std::vector<float> inL (kLength), inR (kLength);
        const auto out = process (*engine, p, kLength, [&] (int n, float& l, float& r) {
            source (n, l, r);
            inL[static_cast<size_t> (n)] = l;
            inR[static_cast<size_t> (n)] = r;
        });
        for (int n = kLatency; n < kLength; ++n)
        {
            ASSERT_EQ (out.left[static_cast<size_t> (n)], inL[static_cast<size_t> (n - kLatency)]) << n;
            ASSERT_EQ (out.right[static_cast<size_t> (n)], inR[static_cast<size_t> (n - kLatency)]) << n;
        }
    }

    RealFftTestAccess::givePlans (fft, plans);
}

// An engine on its own has no diagnostics: it still repairs and passes audio, counts nothing,
// and tells of a missing transform once a processor hands it the diagnostics.
TEST (OutputStage, WithoutDiagnosticsNothingIsCountedUntilTheyAreHandedOver)
{
    auto engine = makeEngine();
    auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
    const auto blocksBefore = diagnostics.blocksRun.load();
    const auto repairsBefore = diagnostics.nanInfFixes.load();

    auto p = neutralParameters();
    p.depth = 1.0f;
    const auto out = process (*engine, p, 4 * 512, [] (int n, float& l, float& r) {
        l = n % 100 == 7 ? std::numeric_limits<float>::quiet_NaN() : 0.25f;
        r = 0.25f;
    });
    for (size_t n = 0; n < out.left.size(); ++n)
        ASSERT_TRUE (std::isfinite (out.left[n]) && std::isfinite (out.right[n])) << n;
    EXPECT_EQ (diagnostics.blocksRun.load(), blocksBefore);
    EXPECT_EQ (diagnostics.nanInfFixes.load(), repairsBefore);

    auto& fft = EngineAccess::transform (*engine);
    const auto plans = RealFftTestAccess::takePlans (fft);
    const int errorsBefore = diagnostics.runtimeErrors;
    engine->prepare (kRate);
    EXPECT_EQ (diagnostics.runtimeErrors, errorsBefore);

    engine->setDiagnostics (&diagnostics);
    engine->prepare (kRate);
    EXPECT_EQ (diagnostics.runtimeErrors, errorsBefore + 1);

    RealFftTestAccess::givePlans (fft, plans);
}
