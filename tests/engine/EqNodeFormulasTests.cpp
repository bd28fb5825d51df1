#include "engine/EqNodeFormulas.h"
#include "simd/LaneMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using Orvane::Lanes::Float8;

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

// Distance in float steps between two finite floats of the same sign.
std::int64_t stepsApart (float a, float b) { return std::abs (static_cast<std::int64_t> (bitsOf (a)) - static_cast<std::int64_t> (bitsOf (b))); }

constexpr auto node = Orvane::makeActiveNode;
using Type = Orvane::EqNodeType;
} // namespace

// The lanes give the single value's bits, and both stay within a few float steps of the
// library's functions over the ranges the node shapes use.
TEST (LaneMath, LanesEqualSingleValuesAndFollowTheLibrary)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> logInput (-14.0f, 16.0f), expInput (-86.0f, 87.0f);
    std::vector<float> logs (8 * 4000), exps (8 * 4000);
    for (size_t i = 0; i < logs.size(); ++i)
    {
        logs[i] = std::exp2 (logInput (random));
        exps[i] = expInput (random);
    }
    logs[0] = 1.0f;
    logs[1] = 1.41421356f;
    logs[2] = 0.70710677f;
    logs[3] = 2.0f;

    std::int64_t worstLog = 0, worstExp = 0;
    for (size_t i = 0; i < logs.size(); i += 8)
    {
        const Float8 logLanes = Orvane::LaneMath::log2 (Orvane::Lanes::load (logs.data() + i));
        const Float8 expLanes = Orvane::LaneMath::exp (Orvane::Lanes::load (exps.data() + i));
        for (size_t lane = 0; lane < 8; ++lane)
        {
            const float singleLog = Orvane::LaneMath::log2 (logs[i + lane]);
            const float singleExp = Orvane::LaneMath::exp (exps[i + lane]);
            ASSERT_EQ (bitsOf (logLanes[lane]), bitsOf (singleLog)) << logs[i + lane];
            ASSERT_EQ (bitsOf (expLanes[lane]), bitsOf (singleExp)) << exps[i + lane];

            const auto exactLog = static_cast<float> (std::log2 (static_cast<double> (logs[i + lane])));
            // Near log2 = 0 a step is tiny: there the error is judged against 2^-23.
            if (std::abs (exactLog) >= 1.0f)
                worstLog = std::max (worstLog, stepsApart (singleLog, exactLog));
            else
                EXPECT_NEAR (singleLog, exactLog, 3.0e-7f) << logs[i + lane];
            worstExp = std::max (worstExp, stepsApart (singleExp, static_cast<float> (std::exp (static_cast<double> (exps[i + lane])))));
        }
    }
    EXPECT_LE (worstLog, 2);
    EXPECT_LE (worstExp, 2);
}

// The power the cut's expansion takes (a base in (0, 1], an exponent from 1 to 1.48): lanes
// equal single values, and both stay close to the library's power.
TEST (LaneMath, PowerLanesEqualSingleValuesAndFollowTheLibrary)
{
    std::mt19937 random (5);
    std::uniform_real_distribution<float> octaves (-30.0f, 0.0f), exponents (1.0f, 1.48f);
    std::vector<float> bases (8 * 4000);
    for (auto& base : bases)
        base = std::exp2 (octaves (random));
    bases[0] = 1.0f;
    bases[1] = 0.5f;
    bases[2] = std::nextafter (1.0f, 0.0f);

    double worstRelative = 0.0;
    for (size_t i = 0; i < bases.size(); i += 8)
    {
        const float exponent = exponents (random);
        const Float8 lanes = Orvane::LaneMath::pow (Orvane::Lanes::load (bases.data() + i), exponent);
        for (size_t lane = 0; lane < 8; ++lane)
        {
            const float single = Orvane::LaneMath::pow (bases[i + lane], exponent);
            ASSERT_EQ (bitsOf (lanes[lane]), bitsOf (single)) << bases[i + lane] << " ^ " << exponent;
            const double exact = std::pow (static_cast<double> (bases[i + lane]), static_cast<double> (exponent));
            worstRelative = std::max (worstRelative, std::abs (single - exact) / exact);
        }
    }
    EXPECT_LE (worstRelative, 2.0e-6);
    EXPECT_EQ (Orvane::LaneMath::pow (1.0f, 1.3f), 1.0f);
    EXPECT_EQ (Orvane::LaneMath::pow (0.0f, 1.0f), 0.0f);
    EXPECT_EQ (Orvane::LaneMath::pow (std::numeric_limits<float>::denorm_min(), 1.0f), 0.0f);
}

TEST (LaneMath, ExponentialEdges)
{
    EXPECT_EQ (Orvane::LaneMath::exp (-200.0f), 0.0f);
    EXPECT_EQ (Orvane::LaneMath::exp (200.0f), std::numeric_limits<float>::infinity());
    EXPECT_EQ (Orvane::LaneMath::exp (-std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_TRUE (std::isnan (Orvane::LaneMath::exp (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ (Orvane::LaneMath::exp (0.0f), 1.0f);
}

// The engine takes the node shapes for all bins at once; the analyzer's curve and the plain
// forms take them one frequency at a time. Both must give the same bits, for counts that are
// not a whole number of vectors too.
TEST (EqNodeFormulas, ManyAtOnceEqualOneAtATime)
{
    const Orvane::EqTargetNode nodes[] {
        node (Type::bell, 400.0f, -6.0f, 0.8f),
        node (Type::bell, 2500.0f, 12.0f, 9.0f),
        node (Type::bell, 5.0f, -3.0f, 0.1f),
        node (Type::highShelf, 9000.0f, 5.0f, 1.0f),
        node (Type::highShelf, 20.0f, -18.0f, 6.0f),
        node (Type::bell, 1000.0f, 0.005f, 1.0f),
    };
    for (const int count : { 1023, 7, 17 })
    {
        std::vector<float> f (static_cast<size_t> (count)), log2Hz (f.size()), many (f.size());
        for (int k = 0; k < count; ++k)
        {
            f[static_cast<size_t> (k)] = 23.4375f * static_cast<float> (k + 1) - (k == 0 ? 20.0f : 0.0f);
            log2Hz[static_cast<size_t> (k)] = Orvane::shapeLog2Hz (f[static_cast<size_t> (k)]);
        }

        for (const auto& n : nodes)
        {
            SCOPED_TRACE (::testing::Message() << "type " << static_cast<int> (n.type) << " at " << n.freq << " Hz, count " << count);
            if (n.type == Type::bell)
                Orvane::bellBiasDb (log2Hz.data(), n, many.data(), count);
            else
                Orvane::shelfBiasDb (log2Hz.data(), n, many.data(), count);
            for (int k = 0; k < count; ++k)
            {
                const float one = n.type == Type::bell ? Orvane::bellBiasDb (f[static_cast<size_t> (k)], n) : Orvane::shelfBiasDb (f[static_cast<size_t> (k)], n);
                ASSERT_EQ (bitsOf (many[static_cast<size_t> (k)]), bitsOf (one)) << "bin " << k;
            }
        }
    }
}

// The shapes as the node describes them: a bell has its gain at its frequency and half of it
// (in the Gaussian's sense) one width away; a shelf has half its gain at its corner.
TEST (EqNodeFormulas, ShapesHitTheirDefiningPoints)
{
    const auto bell = node (Type::bell, 1000.0f, -12.0f, 1.0f);
    EXPECT_NEAR (Orvane::bellBiasDb (1000.0f, bell), -12.0f, 1.0e-5f);
    EXPECT_NEAR (Orvane::bellBiasDb (2000.0f, bell), -12.0f * std::exp (-0.5f), 1.0e-4f);
    EXPECT_NEAR (Orvane::bellBiasDb (500.0f, bell), -12.0f * std::exp (-0.5f), 1.0e-4f);

    const auto shelf = node (Type::highShelf, 4000.0f, 6.0f, 1.0f);
    EXPECT_NEAR (Orvane::shelfBiasDb (4000.0f, shelf), 3.0f, 1.0e-5f);
    EXPECT_GT (Orvane::shelfBiasDb (16000.0f, shelf), 5.9f);
    EXPECT_LT (Orvane::shelfBiasDb (250.0f, shelf), 0.01f);

    EXPECT_EQ (Orvane::bellBiasDb (1000.0f, node (Type::bell, 1000.0f, 0.005f, 1.0f)), 0.0f); // flat
}
