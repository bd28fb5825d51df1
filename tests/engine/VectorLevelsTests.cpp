#include "engine/EngineMath.h"
#include "engine/VectorLevels.h"
#include "simd/LaneMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
double fromBits (std::uint64_t bits)
{
    double x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

std::uint64_t bitsOf (double x)
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

// Both forms of the lanes (double and float powers) give the scalar level to the last bit for
// every power given, tails of odd length included.
void expectScalarLevels (const std::vector<double>& powers)
{
    const auto count = static_cast<int> (powers.size());
    std::vector<float> narrowPowers (powers.size());
    for (size_t i = 0; i < powers.size(); ++i)
        narrowPowers[i] = static_cast<float> (powers[i]);

    std::vector<float> levels (powers.size()), narrowLevels (powers.size());
    Orvane::EngineMath::powersToDb (powers.data(), levels.data(), count);
    Orvane::EngineMath::powersToDb (narrowPowers.data(), narrowLevels.data(), count);
    for (size_t i = 0; i < powers.size(); ++i)
    {
        const float expected = Orvane::EngineMath::powerToDb (powers[i]);
        const float narrowExpected = Orvane::EngineMath::powerToDb (narrowPowers[i]);
        // Bits, not values: NaN levels have to be NaN, and -0 is not 0.
        ASSERT_EQ (std::memcmp (&levels[i], &expected, sizeof (float)), 0)
            << powers[i] << ": " << levels[i] << " for " << expected;
        ASSERT_EQ (std::memcmp (&narrowLevels[i], &narrowExpected, sizeof (float)), 0)
            << narrowPowers[i] << ": " << narrowLevels[i] << " for " << narrowExpected;
    }
}
} // namespace

// Random powers over the whole range a frame holds, with random mantissas, so that mantissas
// on both sides of sqrt(2) (where the logarithm carries one into the exponent) and every
// exponent from far below the power floor up are met.
TEST (VectorLevels, LevelsEqualTheScalarFormBitForBit)
{
    std::mt19937_64 random (5);
    std::uniform_int_distribution<int> exponent (-60, 40);
    constexpr int kCount = 2000003;
    std::vector<double> powers (kCount);
    for (auto& power : powers)
        power = std::ldexp (fromBits ((random() >> 12) | bitsOf (1.0)), exponent (random));
    powers[0] = 0.0;
    expectScalarLevels (powers);
}

// Where rounding is most likely to part ways: powers of two and their neighbours, mantissas on
// a fine grid and the floats either side of sqrt(2), powers near 1 and near the power floor,
// tiny and subnormal powers, levels near 0 dB (where the float steps are finest) and the
// largest powers.
TEST (VectorLevels, LevelsEqualTheScalarFormAtEdges)
{
    std::vector<double> powers;
    auto addNeighbours = [&powers] (double x, int reach) {
        const auto bits = bitsOf (x);
        for (int d = -reach; d <= reach; ++d)
            powers.push_back (fromBits (bits + static_cast<std::uint64_t> (static_cast<std::int64_t> (d))));
    };

    for (int e = -80; e <= 60; ++e)
        addNeighbours (std::ldexp (1.0, e), 40);
    constexpr int kSteps = 512;
    for (int e : { -40, -20, -1, 0, 1, 7, 23 })
        for (int j = 0; j <= kSteps; ++j)
            addNeighbours (std::ldexp (1.0 + j / static_cast<double> (kSteps), e), 3);
    constexpr float kSqrtTwo = 1.41421356f;
    for (int e : { -40, -1, 0, 7 })
        for (float mantissa : { std::nextafter (kSqrtTwo, 1.0f), kSqrtTwo, std::nextafter (kSqrtTwo, 2.0f) })
            powers.push_back (std::ldexp (static_cast<double> (mantissa), e));
    addNeighbours (1.0, 2000);
    addNeighbours (1.0e-12, 2000);
    addNeighbours (std::pow (10.0, Orvane::EngineMath::kLevelOffsetDb / 10.0), 20000);
    for (double x = 1.0e-300; x < 1.0e-11; x *= 1.37)
        powers.push_back (x);
    for (double x = 1.0e-13; x < 1.0e-11; x += 1.0e-15)
        powers.push_back (x);
    for (int k = -15; k <= 22; ++k)
        addNeighbours (std::pow (10.0, k), 20);
    addNeighbours (std::numeric_limits<double>::denorm_min(), 100);
    addNeighbours (std::numeric_limits<double>::min(), 100);
    addNeighbours (std::numeric_limits<double>::max(), 100);
    powers.push_back (0.0);
    powers.push_back (-0.0);
    expectScalarLevels (powers);
}

// Powers no frame should hold still take the scalar levels: +inf, NaN for NaN and negative
// powers, -inf for a power that cancels the floor.
TEST (VectorLevels, NonFinitePowersKeepTheirLevels)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> powers { kInfinity, kNaN, 1.0, 0.0, -1.0, -kInfinity, -Orvane::EngineMath::kPowerFloor, 2.0, -kNaN };
    expectScalarLevels (powers);

    std::vector<float> levels (powers.size());
    Orvane::EngineMath::powersToDb (powers.data(), levels.data(), static_cast<int> (powers.size()));
    EXPECT_EQ (levels[0], kInfinity);
    EXPECT_TRUE (std::isnan (levels[1]));
    EXPECT_EQ (levels[3], Orvane::EngineMath::powerToDb (0.0));
    EXPECT_TRUE (std::isnan (levels[4]));
}

// The single-precision level against the logarithm in double, from silent powers (the floor
// alone) past the loudest a frame may hold up to the top of the float range: within half a
// float step of the exact level plus a millionth of a dB.
TEST (VectorLevels, LevelsFollowTheExactLogarithmClosely)
{
    constexpr double kMargin = 1.0e-6;
    const auto expectNearExact = [] (double power, float level) {
        const double exact = 10.0 * std::log10 (power + Orvane::EngineMath::kPowerFloor) - Orvane::EngineMath::kLevelOffsetDb;
        const auto rounded = static_cast<float> (exact);
        const double halfStep = 0.5 * (std::nextafter (std::abs (rounded), std::numeric_limits<float>::infinity()) - std::abs (rounded));
        ASSERT_LE (std::abs (level - exact), halfStep + kMargin) << power;
    };

    std::mt19937_64 random (11);
    std::uniform_real_distribution<double> exponent (-16.0, 38.5);
    std::vector<double> powers;
    for (int i = 0; i < 1000000; ++i)
        powers.push_back (std::pow (10.0, exponent (random)));
    for (double power = 0.0; power < 1.0e-10; power += 1.0e-14)
        powers.push_back (power);
    powers.push_back (0.0);

    std::vector<float> levels (powers.size()), narrowLevels (powers.size());
    std::vector<float> narrowPowers (powers.begin(), powers.end());
    Orvane::EngineMath::powersToDb (powers.data(), levels.data(), static_cast<int> (powers.size()));
    Orvane::EngineMath::powersToDb (narrowPowers.data(), narrowLevels.data(), static_cast<int> (powers.size()));
    for (size_t i = 0; i < powers.size(); ++i)
    {
        expectNearExact (powers[i], levels[i]);
        expectNearExact (static_cast<double> (narrowPowers[i]), narrowLevels[i]);
    }
}

TEST (VectorLevels, GainsFollowTheExponentialClosely)
{
    std::vector<float> levels;
    for (float db = -90.0f; db <= 12.0f; db += 0.0137f)
        levels.push_back (db);
    levels.push_back (0.0f);
    std::vector<float> gains (levels.size());
    Orvane::EngineMath::decibelsToGains (levels.data(), gains.data(), static_cast<int> (levels.size()));

    for (size_t i = 0; i < levels.size(); ++i)
    {
        // The exponent is formed in single precision, as the scalar form forms it.
        const double exact = std::exp (static_cast<double> (levels[i] * 0.115129255f));
        ASSERT_NEAR (gains[i], exact, 3.0e-7 * exact) << levels[i] << " dB";
    }
    EXPECT_EQ (gains.back(), 1.0f);
}

// The gains' vectors leave out the exponential's range handling and ask whether every exponent
// lay within it: with levels beyond it anywhere in the pass (or NaN), every gain is still the
// whole exponential's, to the last bit, the gains written beside the levels or over them (as
// the analyzer's snapshot writes them).
TEST (VectorLevels, GainsBeyondTheExponentialsRangeAreTheWholeExponentials)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    for (const bool inPlace : { false, true })
        for (const float odd : { -1000.0f, 1000.0f, 755.7f, -kInfinity, kInfinity, std::numeric_limits<float>::quiet_NaN() })
        {
            SCOPED_TRACE (::testing::Message() << odd << (inPlace ? ", in place" : ", beside the levels"));
            std::vector<float> levels { -6.0f };
            for (float db = -80.0f; db <= 6.0f; db += 0.37f)
                levels.push_back (db);
            levels[levels.size() / 2] = odd;
            std::vector<float> gains (levels.size());
            float* destination = inPlace ? levels.data() : gains.data();
            const std::vector<float> given = levels;
            Orvane::EngineMath::decibelsToGains (levels.data(), destination, static_cast<int> (levels.size()));

            for (size_t i = 0; i < given.size(); ++i)
            {
                const float expected = Orvane::LaneMath::exp (given[i] * 0.115129255f);
                ASSERT_EQ (std::memcmp (&destination[i], &expected, sizeof (float)), 0) << given[i] << " dB: " << destination[i] << " for " << expected;
            }
            EXPECT_NEAR (destination[0], 0.501187f, 1.0e-6f);
        }
}
