#include "engine/VectorLevels.h"

#include "engine/EngineMath.h"
#include "engine/LaneLevels.h"
#include "simd/LaneMath.h"
#include "simd/Platform.h"

#include <algorithm>
#include <cstring>

// Vectors never cross a call boundary here: the helpers are forced inline, so that each
// dispatched copy of the entry points gets them compiled for its own target, and the calling
// convention that differs between targets never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Orvane::EngineMath
{
namespace
{
using LaneLevels::levelsOnLanes;

template <typename Power>
[[gnu::always_inline]] inline void powersToDbOnLanes (const Power* power, float* levelDb, int count) noexcept
{
    LaneLevels::Unsigned8 highest {};
    int k = 0;
    for (; k + Lanes::kWidth <= count; k += Lanes::kWidth)
        highest = LaneLevels::higherOf (highest, levelsOnLanes (power + k, levelDb + k));

    // The rest on lanes too, padded with silent powers.
    if (const int rest = count - k; rest > 0)
    {
        Power padded[Lanes::kWidth] {};
        float levels[Lanes::kWidth];
        std::copy_n (power + k, rest, padded);
        highest = LaneLevels::higherOf (highest, levelsOnLanes (padded, levels));
        std::copy_n (levels, rest, levelDb + k);
    }

    if (__builtin_expect (! LaneLevels::allNarrow (highest), 0))
        LaneLevels::scalarLevels (power, levelDb, count);
}

constexpr float kNepersPerDb = 0.115129255f; // ln 10 / 20

// One gain with the whole exponential, which gives the same float as its vector form.
[[gnu::always_inline]] inline float gainOf (float levelDb) noexcept { return LaneMath::exp (levelDb * kNepersPerDb); }

// The gains' exponents lie far inside the exponential's range (a cut of 72 dB gives about
// -8.3), so the vectors take it without its range handling. Each vector asks whether every
// exponent's size was within this bound (its bits without the sign at most this float's; a
// NaN's lie above); only one that was not takes its eight gains whole, which gives the same
// float inside the range. Its levels are not yet written over then, so the gains may be
// written over the levels themselves.
constexpr float kExponentsWithinRange = -LaneMath::kExpLowest;
static_assert (kExponentsWithinRange <= LaneMath::kExpHighest);
} // namespace

ORVANE_LANE_CLONES
void decibelsToGains (const float* levelDb, float* gain, int count) noexcept
{
    using Unsigned8 = LaneLevels::Unsigned8;
    constexpr std::uint32_t kMagnitudeBits = 0x7fffffff;
    const auto bound = static_cast<std::uint32_t> (LaneMath::bitsOf (kExponentsWithinRange));
    int k = 0;
    for (; k + Lanes::kWidth <= count; k += Lanes::kWidth)
    {
        const Lanes::Float8 x = Lanes::load (levelDb + k) * kNepersPerDb;
        const Unsigned8 size = reinterpret_cast<Unsigned8> (LaneMath::bitsOf (x)) & kMagnitudeBits;
        if (__builtin_expect (Lanes::allSet (size <= bound), 1))
            Lanes::store (gain + k, LaneMath::expWithinRange (x));
        else
            for (int lane = 0; lane < Lanes::kWidth; ++lane)
                gain[k + lane] = gainOf (levelDb[k + lane]);
    }
    for (; k < count; ++k)
        gain[k] = gainOf (levelDb[k]);
}

ORVANE_LANE_CLONES
void powersToDb (const double* power, float* levelDb, int count) noexcept
{
    powersToDbOnLanes (power, levelDb, count);
}

ORVANE_LANE_CLONES
void powersToDb (const float* power, float* levelDb, int count) noexcept
{
    powersToDbOnLanes (power, levelDb, count);
}
} // namespace Orvane::EngineMath
