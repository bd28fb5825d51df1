#include "engine/EngineMath.h"
#include "engine/VectorLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

// The lane forms give the scalar level to the last bit, over the whole range of powers a
// frame can hold, odd counts included (the tail runs on the scalar form).
TEST (VectorLevels, LevelsEqualTheScalarFormBitForBit)
{
    std::mt19937 random (5);
    std::uniform_real_distribution<double> exponent (-15.0, 9.0);
    constexpr int kCount = 20001;
    std::vector<double> powers (kCount);
    std::vector<float> narrowPowers (kCount);
    for (int i = 0; i < kCount; ++i)
    {
        powers[static_cast<size_t> (i)] = std::pow (10.0, exponent (random));
        narrowPowers[static_cast<size_t> (i)] = static_cast<float> (powers[static_cast<size_t> (i)]);
    }
    powers[0] = 0.0;
    narrowPowers[1] = 0.0f;

    std::vector<float> levels (kCount), narrowLevels (kCount);
    Orvane::EngineMath::powersToDb (powers.data(), levels.data(), kCount);
    Orvane::EngineMath::powersToDb (narrowPowers.data(), narrowLevels.data(), kCount);
    for (size_t i = 0; i < static_cast<size_t> (kCount); ++i)
    {
        ASSERT_EQ (levels[i], Orvane::EngineMath::powerToDb (powers[i])) << powers[i];
        ASSERT_EQ (narrowLevels[i], Orvane::EngineMath::powerToDb (narrowPowers[i])) << narrowPowers[i];
    }
}

TEST (VectorLevels, NonFinitePowersKeepTheirLevels)
{
    const float powers[4] { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f };
    float levels[4] {};
    Orvane::EngineMath::powersToDb (powers, levels, 4);
    EXPECT_EQ (levels[0], std::numeric_limits<float>::infinity());
    EXPECT_TRUE (std::isnan (levels[1]));
    EXPECT_EQ (levels[2], Orvane::EngineMath::powerToDb (1.0));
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
