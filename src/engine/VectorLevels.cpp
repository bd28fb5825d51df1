#include "engine/VectorLevels.h"

#include "engine/EngineMath.h"
#include "engine/LaneLevels.h"
#include "engine/LaneMath.h"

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
