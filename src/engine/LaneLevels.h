#pragma once

#include "engine/EngineMath.h"
#include "engine/LaneVectors.h"

#include <cstring>

#include <xmmintrin.h>

// Eight levels at a time on vector lanes, for the functions that take levels in a pass of
// their own (VectorLevels.cpp) and for those that take them beside other work. Forced inline,
// so that each dispatched copy of a caller gets them compiled for its own target, and vectors
// never cross a call boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Orvane::EngineMath::LaneLevels
{
using Double4 = double __attribute__ ((vector_size (32)));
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

[[gnu::always_inline]] inline bool allLanesSet (const Int8& mask) noexcept
{
    Float4 halves[2];
    std::memcpy (halves, &mask, sizeof (halves));
    constexpr int kAllLanes = 0xf;
    return (_mm_movemask_ps (reinterpret_cast<__m128> (halves[0])) & _mm_movemask_ps (reinterpret_cast<__m128> (halves[1]))) == kAllLanes;
}

// Eight levels; powers the single-precision level does not take (none in a frame that is
// within the loudest level) are taken one by one in the scalar form.
template <typename Power>
[[gnu::always_inline]] inline void levelsOnLanes (const Power* power, float* levelDb) noexcept
{
    const Float8 x = flooredPowers (power);
    Lanes::store (levelDb, levelOfFlooredPower (x));
    if (__builtin_expect (! allLanesSet (takesNarrowLevel (x)), 0))
        for (int lane = 0; lane < Lanes::kWidth; ++lane)
            levelDb[lane] = powerToDb (power[lane]);
}
} // namespace Orvane::EngineMath::LaneLevels
