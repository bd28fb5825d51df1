#include "engine/VectorLevels.h"

#include "engine/EngineMath.h"
#include "engine/LaneMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <xmmintrin.h>

// Four-double vectors never cross a call boundary here: the helpers are forced inline, so
// that each dispatched copy of the entry points gets them compiled for its own target, and
// the calling convention that differs between targets never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Orvane::EngineMath
{
namespace
{
using Double4 = double __attribute__ ((vector_size (32)));
using Double2 = double __attribute__ ((vector_size (16)));
using Int4 = std::int64_t __attribute__ ((vector_size (32)));
// Unsigned, so that shifts are logical: AVX2 has no arithmetic shift of 64-bit lanes.
using Bits4 = std::uint64_t __attribute__ ((vector_size (32)));
using Lanes::Float4;
constexpr int kLanes = 4;

// Levels on lanes: level = e * 10 log10 2 + (the level of c) + 10 log10 (m / c) for a power
// x = m 2^e, m in [1, 2), with c the centre of m's step of the mantissa, looked up in a table.
// That sum is good to about 3e-13 dB, not to the last bit the scalar form's rounding gives;
// where a float rounding boundary lies within kLevelTolerance of the level, the scalar form
// decides, so that every float is the scalar one. Such levels are rare: about one in 25 000
// over the range of powers a spectrum holds, most of them within 4 dB of 0 dB, where the float
// steps are finest.
constexpr int kStepBits = 9;
constexpr int kSteps = 1 << kStepBits;
constexpr int kMantissaBits = 52;
constexpr std::uint64_t kMantissaMask = 0x000fffffffffffffULL;
constexpr std::uint64_t kExponentOfOne = 0x3ff0000000000000ULL;
// A small integer n written into the low bits of 2^52 reads as 2^52 + n; taking away the
// exponent bias as well leaves the power of two.
constexpr std::uint64_t kTwoTo52Bits = 0x4330000000000000ULL;
constexpr double kTwoTo52PlusBias = 4503599627370496.0 + 1023.0;
constexpr double kDbPerOctave = 3.01029995663981195214; // 10 log10 2
constexpr double kDbPerNeper = 4.34294481903251827651;  // 10 / ln 10
constexpr long double kDbPerNeperLong = 4.342944819032518276511289189166050822944L;
// 10 log10 (1 + s / kDbPerNeper) = s + kSquareTerm s^2 + kCubeTerm s^3 within 2.5e-13 dB for
// |s| <= kDbPerNeper 2^-10, the widest s a step leaves (fitted over that range).
constexpr double kSquareTerm = -0.11512929582315187;
constexpr double kCubeTerm = 0.017673001286024618;
// The lanes' level lies within 2^-41.8 dB of the scalar form's over the powers a frame holds,
// and within 2^-39.4 dB for the most extreme a double holds (both forms round at magnitudes
// up to 2^12 dB there): a margin of ten times that.
constexpr double kLevelTolerance = 0x1p-36;

struct LevelStep
{
    // kDbPerNeper / c rounded, and the level of a power of exactly kDbPerNeper over it
    // (kLevelOffsetDb already taken away), so that the two agree to the last bit.
    double scaledInverse;
    double levelDb;
};

// ln y for y in [1/2, 2], at compile time: 2 atanh ((y - 1) / (y + 1)), summed until the
// terms no longer count in long double.
constexpr long double naturalLogOf (long double y) noexcept
{
    const long double f = (y - 1.0L) / (y + 1.0L);
    const long double fSquared = f * f;
    long double sum = 0.0L, power = f;
    for (int k = 0; power != 0.0L && sum + power / (2 * k + 1) != sum; ++k, power *= fSquared)
        sum += power / (2 * k + 1);
    return 2.0L * sum;
}

struct LevelSteps
{
    alignas (64) LevelStep steps[kSteps] {};

    constexpr LevelSteps() noexcept
    {
        for (int j = 0; j < kSteps; ++j)
        {
            const long double centre = 1.0L + (j + 0.5L) / kSteps;
            const auto scaledInverse = static_cast<double> (kDbPerNeperLong / centre);
            const long double powerOfStep = static_cast<long double> (kDbPerNeper) / scaledInverse;
            steps[j] = { scaledInverse, static_cast<double> (kDbPerNeperLong * naturalLogOf (powerOfStep) - kLevelOffsetDb) };
        }
    }
};

// Worked out by the compiler: nothing to build when the library loads.
constexpr LevelSteps levelSteps;

[[gnu::always_inline]] inline Double4 splat (double x) noexcept { return Double4 {} + x; }

template <typename To, typename From>
[[gnu::always_inline]] inline To bitsAs (const From& from) noexcept
{
    static_assert (sizeof (To) == sizeof (From));
    To to;
    std::memcpy (&to, &from, sizeof (to));
    return to;
}

// The level of positive normal powers, before rounding to float.
[[gnu::always_inline]] inline Double4 levelsOf (const Double4& x) noexcept
{
    const Bits4 bits = bitsAs<Bits4> (x);
    const Double4 octaves = bitsAs<Double4> ((bits >> kMantissaBits) | kTwoTo52Bits) - kTwoTo52PlusBias;
    const Double4 mantissa = bitsAs<Double4> ((bits & kMantissaMask) | kExponentOfOne);
    const Bits4 step = (bits >> (kMantissaBits - kStepBits)) & (kSteps - 1);

    // Each lane's pair in one load; lanes 0 and 2, 1 and 3 side by side, so that unpacking
    // within the halves sorts them.
    Double2 pair[kLanes];
    for (int lane = 0; lane < kLanes; ++lane)
        std::memcpy (&pair[lane], &levelSteps.steps[step[lane]], sizeof (Double2));
    const Double4 evenLanes = __builtin_shufflevector (pair[0], pair[2], 0, 1, 2, 3);
    const Double4 oddLanes = __builtin_shufflevector (pair[1], pair[3], 0, 1, 2, 3);
    const Double4 scaledInverse = __builtin_shuffle (evenLanes, oddLanes, Int4 { 0, 4, 2, 6 });
    const Double4 stepLevel = __builtin_shuffle (evenLanes, oddLanes, Int4 { 1, 5, 3, 7 });

    // The product lies within a step of kDbPerNeper, so the difference is exact.
    const Double4 s = mantissa * scaledInverse - kDbPerNeper;
    const Double4 withinStep = s + (s * s) * (splat (kSquareTerm) + s * kCubeTerm);
    return (octaves * kDbPerOctave + stepLevel) + withinStep;
}

// Four levels into levelDb; false where one of them may differ from the scalar form's.
[[gnu::always_inline]] inline bool levelsOnLanes (const Double4& power, float* levelDb) noexcept
{
    const Double4 x = power + kPowerFloor;
    // Zero, negative, infinite and NaN sums take the scalar form.
    const Int4 ordinary = (x >= std::numeric_limits<double>::min()) & (x < std::numeric_limits<double>::infinity());
    const Double4 level = ordinary ? levelsOf (x) : splat (std::numeric_limits<double>::quiet_NaN());
    const Float4 below = __builtin_convertvector (level - kLevelTolerance, Float4);
    const Float4 above = __builtin_convertvector (level + kLevelTolerance, Float4);
    std::memcpy (levelDb, &below, sizeof (below));
    constexpr int kAllLanes = (1 << kLanes) - 1;
    return _mm_movemask_ps (reinterpret_cast<__m128> (below == above)) == kAllLanes;
}

[[gnu::always_inline]] inline Double4 loadPowers (const double* power) noexcept
{
    Double4 p;
    std::memcpy (&p, power, sizeof (p));
    return p;
}

[[gnu::always_inline]] inline Double4 loadPowers (const float* power) noexcept
{
    return Double4 { power[0], power[1], power[2], power[3] };
}

template <typename Power>
[[gnu::always_inline]] inline void powersToDbOnLanes (const Power* power, float* levelDb, int count) noexcept
{
    int k = 0;
    for (; k + kLanes <= count; k += kLanes)
    {
        if (__builtin_expect (! levelsOnLanes (loadPowers (power + k), levelDb + k), 0))
            for (int lane = 0; lane < kLanes; ++lane)
                levelDb[k + lane] = powerToDb (power[k + lane]);
    }
    for (; k < count; ++k)
        levelDb[k] = powerToDb (power[k]);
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
