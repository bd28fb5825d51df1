#pragma once

#include "engine/EngineMath.h"
#include "engine/simd/LaneVectors.h"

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
    const Float4 narrowLow = __builtin_convertvector (low + kPowerFloor, Float4);
    const Float4 narrowHigh = __builtin_convertvector (high + kPowerFloor, Float4);
    return __builtin_shufflevector (narrowLow, narrowHigh, 0, 1, 2, 3, 4, 5, 6, 7);
}

// Eight levels, stored, and the lanes whose powers the single-precision level takes (every
// lane, in a frame within the loudest level). A pass asks once at its end whether every lane
// did, instead of once per vector, and only where some did not takes its levels again in the
// scalar form (scalarLevels), which gives the same float wherever the single-precision level
// applies.
template <typename Power>
[[gnu::always_inline]] inline Int8 levelsOnLanes (const Power* power, float* levelDb) noexcept
{
    const Float8 x = flooredPowers (power);
    Lanes::store (levelDb, levelOfFlooredPower (x));
    return takesNarrowLevel (x);
}

// The lane mask a pass starts from before it gathers levelsOnLanes' answers: all set.
constexpr Int8 kAllLanes = { -1, -1, -1, -1, -1, -1, -1, -1 };

template <typename Power>
[[gnu::always_inline]] inline void scalarLevels (const Power* power, float* levelDb, int count) noexcept
{
    for (int k = 0; k < count; ++k)
        levelDb[k] = powerToDb (power[k]);
}
} // namespace Orvane::EngineMath::LaneLevels
