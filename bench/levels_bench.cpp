// Speed of the engine's level logarithm: nanoseconds per level of the many-at-once forms
// (double and float powers) beside the plain scalar form, on one frame's worth of powers
// (two channels of 1024 bins) spread over the range a spectrum holds.
// Each figure is the best of several rounds, so that a shared machine's interruptions do not
// count.
// Usage: levels_bench [rounds]   (15 rounds)

#include "engine/EngineMath.h"
#include "engine/VectorLevels.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
constexpr int kLevelsPerFrame = 2 * 1024;
constexpr int kFramesPerRound = 2000;
constexpr double kLowestExponent = -15.0; // powers from 1e-15 ...
constexpr double kHighestExponent = 9.0;  // ... to 1e9

template <typename Work>
double bestNanosPerLevel (int rounds, Work&& work)
{
    double best = 1.0e30;
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFramesPerRound; ++frame)
            work();
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min (best, elapsed.count() / (static_cast<double> (kFramesPerRound) * kLevelsPerFrame));
    }
    return best;
}
} // namespace

int main (int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 15;

    std::mt19937 random (17);
    std::uniform_real_distribution<double> exponent (kLowestExponent, kHighestExponent);
    std::vector<double> powers (kLevelsPerFrame);
    std::vector<float> narrowPowers (kLevelsPerFrame);
    for (size_t i = 0; i < powers.size(); ++i)
    {
        powers[i] = std::pow (10.0, exponent (random));
        narrowPowers[i] = static_cast<float> (powers[i]);
    }
    std::vector<float> levels (kLevelsPerFrame);
    volatile float sink = 0.0f;

    const double scalar = bestNanosPerLevel (rounds, [&] {
        for (int i = 0; i < kLevelsPerFrame; ++i)
            levels[static_cast<size_t> (i)] = Orvane::EngineMath::powerToDb (powers[static_cast<size_t> (i)]);
        sink = sink + levels[0];
    });
    const double wide = bestNanosPerLevel (rounds, [&] {
        Orvane::EngineMath::powersToDb (powers.data(), levels.data(), kLevelsPerFrame);
        sink = sink + levels[0];
    });
    const double narrow = bestNanosPerLevel (rounds, [&] {
        Orvane::EngineMath::powersToDb (narrowPowers.data(), levels.data(), kLevelsPerFrame);
        sink = sink + levels[0];
    });

    std::printf ("ns per level (best of %d rounds of %d frames x %d levels)\n", rounds, kFramesPerRound, kLevelsPerFrame);
    std::printf ("  scalar powerToDb         %6.2f\n", scalar);
    std::printf ("  powersToDb, double power %6.2f\n", wide);
    std::printf ("  powersToDb, float power  %6.2f\n", narrow);
    return 0;
}
