#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace EngineTest;

namespace
{
constexpr int kBins = EngineAccess::kBins;
using Curve = std::vector<float>;
constexpr float kCutToleranceDb = 1.0e-5f;

// The passes as plainly written, one cosine per tap: the engine's faster forms must give the
// same curves.
float referenceTaper (int offset, int halfWidth)
{
    return 0.5f * (1.0f + std::cos (3.14159265358979323846f * static_cast<float> (std::abs (offset)) / static_cast<float> (halfWidth + 1)));
}

// The spread's weighted mean in double: the sum of up to 97 products is rounded once.
double preciseTaper (int offset, int halfWidth)
{
    return 0.5 * (1.0 + std::cos (3.14159265358979323846 * static_cast<double> (std::abs (offset)) / static_cast<double> (halfWidth + 1)));
}

Curve referenceSpread (const Curve& g, float sharpness)
{
    const float sigma = 1.0f - sharpness;
    Curve out (kBins, 0.0f);
    for (int k = 1; k < kBins; ++k)
    {
        const int h = std::clamp (static_cast<int> (std::round ((3.0f + 0.075f * static_cast<float> (k)) * sigma)), 1, 48);
        float low = g[static_cast<size_t> (k)];
        double weighted = 0.0, taperSum = 0.0;
        for (int j = std::max (k - h, 1); j <= std::min (k + h, kBins - 1); ++j)
        {
            const float t = referenceTaper (j - k, h);
            low = std::min (low, t * t * g[static_cast<size_t> (j)]);
            const double precise = preciseTaper (j - k, h);
            weighted += precise * g[static_cast<size_t> (j)];
            taperSum += precise;
        }
        const auto mean = static_cast<float> (weighted / std::max (taperSum, 0.00001));
        const float gk = g[static_cast<size_t> (k)];
        out[static_cast<size_t> (k)] = gk + (0.45f * mean + 0.55f * low - gk) * sigma;
    }
    return out;
}

Curve referenceDilate (const Curve& g, float smooth)
{
    Curve out (kBins, 0.0f);
    for (int k = 1; k < kBins; ++k)
    {
        const int h = std::clamp (static_cast<int> (std::round ((1.2f + 0.03f * static_cast<float> (k)) * smooth)), 1, 24);
        float v = g[static_cast<size_t> (k)];
        for (int j = std::max (k - h, 1); j <= std::min (k + h, kBins - 1); ++j)
            if (v > g[static_cast<size_t> (j)])
                v = std::min (std::pow (referenceTaper (j - k, h), 1.5f) * g[static_cast<size_t> (j)], v);
        const float gk = g[static_cast<size_t> (k)];
        out[static_cast<size_t> (k)] = gk + (v - gk) * smooth;
    }
    return out;
}

Curve referenceSmoothingPass (const Curve& g, float amount)
{
    Curve out (kBins, 0.0f);
    for (int k = 1; k < kBins - 1; ++k)
    {
        const float filtered = 0.25f * g[static_cast<size_t> (k - 1)] + 0.5f * g[static_cast<size_t> (k)] + 0.25f * g[static_cast<size_t> (k + 1)];
        out[static_cast<size_t> (k)] = amount >= 1.0f ? filtered : g[static_cast<size_t> (k)] + (filtered - g[static_cast<size_t> (k)]) * amount;
    }
    out[kBins - 1] = g[kBins - 1];
    return out;
}

// Sparse cuts of random depth and width, as a resonant spectrum gives them; seed 12 gives a
// cut in every bin, as dense noise at full depth does, where the tap loops end early.
Curve randomCurve (unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_int_distribution<int> bin (1, kBins - 1), width (0, 3);
    std::uniform_real_distribution<float> depth (-36.0f, -0.5f);
    Curve g (kBins, 0.0f);
    if (seed == 12)
        for (int k = 1; k < kBins; ++k)
            g[static_cast<size_t> (k)] = 0.1f * depth (random);
    for (int n = 0; n < 40; ++n)
    {
        const int centre = bin (random), w = width (random);
        const float d = depth (random);
        for (int k = std::max (centre - w, 1); k <= std::min (centre + w, kBins - 1); ++k)
            g[static_cast<size_t> (k)] = std::min (g[static_cast<size_t> (k)], d);
    }
    g[kBins - 1] = -7.0f; // the top bin takes part in every pass
    return g;
}

class CutCurveShaping : public ::testing::Test
{
protected:
    Curve shape (const Curve& input, float sharpness, float smooth)
    {
        parameters.sharpness = sharpness;
        parameters.curveSmooth = smooth;
        std::copy (input.begin(), input.end(), EngineAccess::gainDb (*engine, 0));
        EngineAccess::shapeCurves (*engine, parameters);
        const float* g = EngineAccess::gainDb (*engine, 0);
        return Curve (g, g + kBins);
    }

    static void expectCurvesNear (const Curve& actual, const Curve& expected, float tolerance)
    {
        ASSERT_EQ (actual[0], 0.0f);
        for (int k = 0; k < kBins; ++k)
            ASSERT_NEAR (actual[static_cast<size_t> (k)], expected[static_cast<size_t> (k)], tolerance) << "bin " << k;
    }

    std::unique_ptr<SpectralResonanceEngine> engine = makeEngine();
    Orvane::Parameters parameters = neutralParameters();
};
} // namespace

TEST_F (CutCurveShaping, StereoLinkMovesBothCurvesTowardsTheDeeperCut)
{
    struct Case
    {
        const char* name;
        float link;
        float balance;
        bool linked;
    };
    const Case cases[] {
        { "full link, left/right", 1.0f, 0.0f, true },
        { "no link", 0.0f, 0.0f, false },
        { "full link, mid/side with the mid weighted out", 1.0f, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Curve a = randomCurve (1), b = randomCurve (2);
        std::copy (a.begin(), a.end(), EngineAccess::gainDb (*engine, 0));
        std::copy (b.begin(), b.end(), EngineAccess::gainDb (*engine, 1));
        parameters.stereoLink = c.link;
        parameters.msBalance = c.balance;
        EngineAccess::linkChannels (*engine, parameters);

        for (int k = 1; k < kBins; ++k)
        {
            const auto i = static_cast<size_t> (k);
            ASSERT_EQ (EngineAccess::gainDb (*engine, 0)[k], c.linked ? std::min (a[i], b[i]) : a[i]) << "bin " << k;
            ASSERT_EQ (EngineAccess::gainDb (*engine, 1)[k], c.linked ? std::min (a[i], b[i]) : b[i]) << "bin " << k;
        }
    }
}

TEST_F (CutCurveShaping, PartialLinkBlendsHalfway)
{
    Curve a (kBins, 0.0f), b (kBins, 0.0f);
    a[100] = -10.0f;
    b[100] = -2.0f;
    std::copy (a.begin(), a.end(), EngineAccess::gainDb (*engine, 0));
    std::copy (b.begin(), b.end(), EngineAccess::gainDb (*engine, 1));
    parameters.stereoLink = 0.5f;
    EngineAccess::linkChannels (*engine, parameters);
    EXPECT_FLOAT_EQ (EngineAccess::gainDb (*engine, 0)[100], -10.0f);
    EXPECT_FLOAT_EQ (EngineAccess::gainDb (*engine, 1)[100], -6.0f);
}

TEST_F (CutCurveShaping, SpreadOfAnIsolatedCutGivesTaperedShoulders)
{
    Curve g (kBins, 0.0f);
    g[200] = -10.0f;
    const Curve out = shape (g, 0.5f, 0.0f);

    EXPECT_NEAR (out[200], -7.975f, 1e-4f);
    for (int k = 191; k <= 209; ++k)
        EXPECT_LT (out[static_cast<size_t> (k)], 0.0f) << "bin " << k;
    EXPECT_EQ (out[190], 0.0f);
    EXPECT_EQ (out[210], 0.0f);
    // The shoulders fall away from the centre on both sides.
    for (int d = 1; d <= 8; ++d)
    {
        EXPECT_GT (out[static_cast<size_t> (200 + d + 1)], out[static_cast<size_t> (200 + d)]) << d;
        EXPECT_GT (out[static_cast<size_t> (200 - d - 1)], out[static_cast<size_t> (200 - d)]) << d;
    }
}

// Which passes run is decided by the sharpness and the smoothing: the engine's curve equals
// the plain passes applied in exactly that combination.
TEST_F (CutCurveShaping, PassesRunByTheirSwitchesAndMatchThePlainForm)
{
    struct Case
    {
        float sharpness, smooth;
        bool spread, dilation;
        int fullPasses;
        float partial;
    };
    const Case cases[] {
        { 1.0f, 0.0f, false, false, 0, 0.0f },   // nothing runs
        { 0.985f, 0.0f, false, false, 0, 0.0f }, // sigma 0.015 is below the spread's switch
        { 0.5f, 0.0f, true, false, 0, 0.0f },
        { 0.0f, 0.0f, true, false, 0, 0.0f },  // widest spread, clamped at 48 bins
        { 1.0f, 0.03f, false, true, 0, 0.0f }, // dilation without smoothing
        { 1.0f, 0.3f, false, true, 1, 0.2f },
        { 0.55f, 0.35f, true, true, 1, 0.4f }, // the defaults
        { 0.2f, 0.7f, true, true, 2, 0.8f },
        { 0.0f, 1.0f, true, true, 4, 0.0f }, // the heaviest setting: four full passes
    };

    // Both forms of the passes: the AVX2 one (where the processor has it) and the generic one.
    const bool wideAvailable = EngineAccess::wideLanes (*engine);
    for (const bool wide : { false, true })
        for (unsigned seed = 10; seed < 13; ++seed)
            for (const auto& c : cases)
            {
                if (wide && ! wideAvailable)
                    continue;
                EngineAccess::setWideLanes (*engine, wide);
                SCOPED_TRACE (::testing::Message() << (wide ? "AVX2" : "generic") << ", seed " << seed << ", sharpness " << c.sharpness << ", smooth " << c.smooth);
                const Curve input = randomCurve (seed);
                Curve expected = input;
                if (c.spread)
                    expected = referenceSpread (expected, c.sharpness);
                if (c.dilation)
                    expected = referenceDilate (expected, c.smooth);
                for (int pass = 0; pass < c.fullPasses; ++pass)
                    expected = referenceSmoothingPass (expected, 1.0f);
                if (c.partial > 0.0f) // the fraction as the smoothing forms it, 4 * smooth - passes
                    expected = referenceSmoothingPass (expected, 4.0f * c.smooth - static_cast<float> (c.fullPasses));

                // The spread's mean is summed in double both ways, but along different paths, so a
                // rounding to float may land one step apart; everything else is the same operations
                // in the same order.
                expectCurvesNear (shape (input, c.sharpness, c.smooth), expected, kCutToleranceDb);
            }
}

TEST_F (CutCurveShaping, DilationReachesAtMost24Bins)
{
    Curve g (kBins, 0.0f);
    g[900] = -30.0f;
    const Curve out = shape (g, 1.0f, 1.0f);
    EXPECT_LT (out[900 - 24 - 4], 0.0f); // smoothing passes add a few bins to the dilation
    EXPECT_EQ (out[900 - 24 - 5], 0.0f);
    EXPECT_EQ (out[900 + 24 + 5], 0.0f);
}

// Above 48 kHz a bin spans more hertz, so the smoothing takes fewer passes and its reach in
// hertz stays that of 48 kHz; at and below 48 kHz it takes the full count.
TEST_F (CutCurveShaping, SmoothingKeepsItsReachInHertzAbove48kHz)
{
    struct Case
    {
        double rate;
        int fullPasses;
    };
    const Case cases[] { { 44100.0, 4 }, { 48000.0, 4 }, { 96000.0, 2 }, { 192000.0, 1 } };
    const Curve input = randomCurve (11);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "rate " << c.rate);
        engine->prepare (c.rate);
        Curve expected = referenceDilate (input, 1.0f);
        for (int pass = 0; pass < c.fullPasses; ++pass)
            expected = referenceSmoothingPass (expected, 1.0f);
        expectCurvesNear (shape (input, 1.0f, 1.0f), expected, kCutToleranceDb);
    }
}
