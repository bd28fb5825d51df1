#pragma once

#include "engine/EngineMath.h"
#include "simd/LaneVectors.h"

#include <cstdint>
#include <cstring>

// Eight levels at a time on vector lanes, for the functions that take levels in a pass of
// their own (VectorLevels.cpp) and for those that take them beside other work. Forced inline,
// so that each dispatched copy of a caller gets them compiled for its own target, and vectors
// never cross a call boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Orvane::EngineMath::LaneLevels
{
using Lanes::Double4;
using Lanes::Float4;
using Lanes::Float8;
using Lanes::Int8;

// The powers with the floor added, as floats: float powers in single precision, double ones
// in double before they are narrowed, as the scalar form adds it.
[[gnu::always_inline]] inline Float8 flooredPowers (const float* power) noexcept
{
    return Lanes::load (power) + kNarrowPowerFloor;
}

[[gnu::always_inline]] inline Float8 flooredPowers (const double* power) noexcept
{
    Double4 low, high;
    std::memcpy (&low, power, sizeof (low));
    std::memcpy (&high, power + 4, sizeof (high));
    const Float4 narrowLow = __builtin_convertvector(low + kPowerFloor, Float4);
    const Float4 narrowHigh = __builtin_convertvector(high + kPowerFloor, Float4);
    return __builtin_shufflevector (narrowLow, narrowHigh, 0, 1, 2, 3, 4, 5, 6, 7);
}

// Where a floored power's bits lie above the smallest normal float's, counted without sign:
// below kNarrowSpan exactly for the powers the single-precision level takes (the largest
// float lies at kNarrowSpan - 1; zero and subnormal powers wrap round to the top, and negative,
// infinite and NaN ones lie above it).
using Unsigned8 = std::uint32_t __attribute__ ((vector_size (32)));
constexpr std::uint32_t kSmallestNormalBits = 0x00800000;
constexpr std::uint32_t kNarrowSpan = 0x7f000000;

// Eight levels, stored, and where their floored powers lie (as above). A pass keeps the
// highest of these and asks once at its end (allNarrow) whether every power took the
// single-precision level, instead of once per vector; only where some did not does it take
// its levels again in the scalar form (scalarLevels), which gives the same float wherever the
// single-precision level applies.
template <typename Power>
[[gnu::always_inline]] inline Unsigned8 levelsOnLanes (const Power* power, float* levelDb) noexcept
{
    const Float8 x = flooredPowers (power);
    Lanes::store (levelDb, levelOfFlooredPower (x));
    Unsigned8 bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits - kSmallestNormalBits;
}

[[gnu::always_inline]] inline Unsigned8 higherOf (const Unsigned8& a, const Unsigned8& b) noexcept { return Lanes::max (a, b); }

[[gnu::always_inline]] inline bool allNarrow (const Unsigned8& highest) noexcept
{
    bool narrow = true;
    for (int lane = 0; lane < Lanes::kWidth; ++lane)
        narrow = narrow && highest[lane] < kNarrowSpan;
    return narrow;
}

template <typename Power>
[[gnu::always_inline]] inline void scalarLevels (const Power* power, float* levelDb, int count) noexcept
{
    for (int k = 0; k < count; ++k)
        levelDb[k] = powerToDb (power[k]);
}
} // namespace Orvane::EngineMath::LaneLevels
