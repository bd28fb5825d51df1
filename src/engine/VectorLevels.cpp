#include "engine/VectorLevels.h"

#include "engine/EngineMath.h"
#include "engine/LaneMath.h"

#include <algorithm>
#include <cstring>

#include <xmmintrin.h>

// Vectors never cross a call boundary here: the helpers are forced inline, so that each
// dispatched copy of the entry points gets them compiled for its own target, and the calling
// convention that differs between targets never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Orvane::EngineMath
{
namespace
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

template <typename Power>
[[gnu::always_inline]] inline void powersToDbOnLanes (const Power* power, float* levelDb, int count) noexcept
{
    int k = 0;
    for (; k + Lanes::kWidth <= count; k += Lanes::kWidth)
        levelsOnLanes (power + k, levelDb + k);

    // The rest on lanes too, padded with silent powers.
    if (const int rest = count - k; rest > 0)
    {
        Power padded[Lanes::kWidth] {};
        float levels[Lanes::kWidth];
        std::copy_n (power + k, rest, padded);
        levelsOnLanes (padded, levels);
        std::copy_n (levels, rest, levelDb + k);
    }
}

} // namespace

__attribute__ ((target_clones ("avx2", "default")))
void decibelsToGains (const float* levelDb, float* gain, int count) noexcept
{
    constexpr float kNepersPerDb = 0.115129255f; // ln 10 / 20
    int k = 0;
    for (; k + Lanes::kWidth <= count; k += Lanes::kWidth)
        Lanes::store (gain + k, LaneMath::exp (Lanes::load (levelDb + k) * kNepersPerDb));
    // The rest with the same exponential, so that every bin's gain comes from the same arithmetic.
    for (; k < count; ++k)
        gain[k] = LaneMath::exp (levelDb[k] * kNepersPerDb);
}

__attribute__ ((target_clones ("avx2", "default")))
void powersToDb (const double* power, float* levelDb, int count) noexcept
{
    powersToDbOnLanes (power, levelDb, count);
}

__attribute__ ((target_clones ("avx2", "default")))
void powersToDb (const float* power, float* levelDb, int count) noexcept
{
    powersToDbOnLanes (power, levelDb, count);
}
} // namespace Orvane::EngineMath
