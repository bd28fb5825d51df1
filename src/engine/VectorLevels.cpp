#include "engine/VectorLevels.h"

#include "engine/EngineMath.h"
#include "engine/simd/LaneLevels.h"
#include "engine/simd/LaneMath.h"
#include "engine/simd/Platform.h"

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

} // namespace

ORVANE_LANE_CLONES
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
