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

// Eight levels; powers the single-precision level does not take (none in a frame that is
// within the loudest level) are taken one by one in the scalar form.
template <typename Power>
[[gnu::always_inline]] inline void levelsOnLanes (const Power* power, float* levelDb) noexcept
{
    const Float8 x = flooredPowers (power);
    Lanes::store (levelDb, levelOfFlooredPower (x));
    if (__builtin_expect (! Lanes::allSet (takesNarrowLevel (x)), 0))
        for (int lane = 0; lane < Lanes::kWidth; ++lane)
            levelDb[lane] = powerToDb (power[lane]);
}
} // namespace Orvane::EngineMath::LaneLevels
