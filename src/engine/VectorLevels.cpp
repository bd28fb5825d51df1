#include "engine/VectorLevels.h"

#include "engine/EngineMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Four-double vectors never cross a call boundary here: the helpers are forced inline, so
// that each dispatched copy of the entry points gets them compiled for its own target, and
// the calling convention that differs between targets never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Orvane::EngineMath
{
namespace
{
using Double4 = double __attribute__ ((vector_size (32)));
using Int4 = std::int64_t __attribute__ ((vector_size (32)));
// Unsigned, so that shifts are logical: AVX2 has no arithmetic shift of 64-bit lanes.
using Bits4 = std::uint64_t __attribute__ ((vector_size (32)));
using Float4 = float __attribute__ ((vector_size (16)));
using Float8 = float __attribute__ ((vector_size (32)));
using Int8 = std::int32_t __attribute__ ((vector_size (32)));
constexpr int kFloatLanes = 8;
constexpr int kLanes = 4;

// ln 2 split so that e * kLn2High is exact for every exponent of a double.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kSqrt2 = 1.41421356237309504880;
constexpr double kDbPerNeper = 4.34294481903251827651; // 10 / ln 10
constexpr std::uint64_t kMantissaMask = 0x000fffffffffffffULL;
constexpr std::uint64_t kExponentOfOne = 0x3ff0000000000000ULL;
constexpr int kMantissaBits = 52;
constexpr double kExponentBias = 1023.0;
// A small integer n written into the low bits of 2^52 reads as 2^52 + n.
constexpr std::uint64_t kTwoTo52Bits = 0x4330000000000000ULL;
constexpr double kTwoTo52 = 4503599627370496.0;

[[gnu::always_inline]] inline Double4 splat (double x) noexcept { return Double4 {} + x; }

// ln x for positive normal x: x = m 2^e with m in [sqrt(1/2), sqrt(2)), and
// ln m = 2 atanh f, f = (m - 1) / (m + 1), |f| < 0.1716, summed to the term f^21 / 21, whose
// successor lies below a thousandth of the double's last place.
[[gnu::always_inline]] inline Double4 naturalLog (const Double4& x) noexcept
{
    Bits4 bits;
    std::memcpy (&bits, &x, sizeof (bits));
    const Bits4 exponentField = ((bits >> kMantissaBits) & 0x7ffU) | kTwoTo52Bits;
    const Bits4 mantissaBits = (bits & kMantissaMask) | kExponentOfOne;
    Double4 e, m;
    std::memcpy (&e, &exponentField, sizeof (e));
    std::memcpy (&m, &mantissaBits, sizeof (m));

    const Int4 high = m >= splat (kSqrt2);
    m = high ? m * 0.5 : m;
    e = (e - kTwoTo52) - (high ? splat (kExponentBias - 1.0) : splat (kExponentBias));

    const Double4 f = (m - 1.0) / (m + 1.0);
    const Double4 s = f * f;
    // The series in s = f^2, sum over k = 0..9 of s^k / (2k + 3), in pairs (Estrin's
    // scheme) so that the lanes' work does not wait on one long chain.
    const Double4 s2 = s * s;
    const Double4 s4 = s2 * s2;
    const Double4 s8 = s4 * s4;
    const Double4 p01 = splat (1.0 / 3.0) + s * (1.0 / 5.0);
    const Double4 p23 = splat (1.0 / 7.0) + s * (1.0 / 9.0);
    const Double4 p45 = splat (1.0 / 11.0) + s * (1.0 / 13.0);
    const Double4 p67 = splat (1.0 / 15.0) + s * (1.0 / 17.0);
    const Double4 p89 = splat (1.0 / 19.0) + s * (1.0 / 21.0);
    const Double4 series = (p01 + s2 * p23) + s4 * (p45 + s2 * p67) + s8 * p89;
    const Double4 twoF = f + f;
    const Double4 logM = twoF + twoF * (s * series);
    return e * kLn2High + (e * kLn2Low + logM);
}

[[gnu::always_inline]] inline Double4 levelsOf (const Double4& power) noexcept
{
    const Double4 x = power + kPowerFloor;
    const Double4 level = naturalLog (x) * kDbPerNeper - kLevelOffsetDb;
    // Infinite and NaN powers keep their scalar levels (+inf and NaN).
    return x < std::numeric_limits<double>::infinity() ? level : x;
}

[[gnu::always_inline]] inline Double4 loadPowers (const double* power) noexcept
{
    Double4 p;
    std::memcpy (&p, power, sizeof (p));
    return p;
}

[[gnu::always_inline]] inline void storeLevels (float* levelDb, const Double4& level) noexcept
{
    const Float4 narrow = __builtin_convertvector (level, Float4);
    std::memcpy (levelDb, &narrow, sizeof (narrow));
}

// Two vectors per step: each one's logarithm is a long chain of dependent operations, and
// two independent chains keep the arithmetic units busy.
[[gnu::always_inline]] inline void powersToDbOnLanes (const double* power, float* levelDb, int count) noexcept
{
    int k = 0;
    for (; k + 2 * kLanes <= count; k += 2 * kLanes)
    {
        const Double4 first = levelsOf (loadPowers (power + k));
        const Double4 second = levelsOf (loadPowers (power + k + kLanes));
        storeLevels (levelDb + k, first);
        storeLevels (levelDb + k + kLanes, second);
    }
    for (; k + kLanes <= count; k += kLanes)
        storeLevels (levelDb + k, levelsOf (loadPowers (power + k)));
    for (; k < count; ++k)
        levelDb[k] = powerToDb (power[k]);
}

[[gnu::always_inline]] inline Float8 splatFloat (float x) noexcept { return Float8 {} + x; }

// e^x on float lanes: x = n ln 2 + r with |r| <= ln 2 / 2 (ln 2 in two parts, so that r is
// exact), e^r from its Taylor-like minimax polynomial, and 2^n written into the exponent.
[[gnu::always_inline]] inline Float8 exponential (const Float8& exponent) noexcept
{
    Float8 x = exponent;
    constexpr float kLog2e = 1.44269504088896341f;
    constexpr float kLn2HighPart = 0.693359375f;
    constexpr float kLn2LowPart = -2.12194440e-4f;
    constexpr float kRoundingShift = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer
    constexpr float kLowest = -87.0f, kHighest = 88.0f;

    x = x < splatFloat (kLowest) ? splatFloat (kLowest) : x;
    x = x > splatFloat (kHighest) ? splatFloat (kHighest) : x;
    const Float8 n = (x * kLog2e + kRoundingShift) - kRoundingShift;
    const Float8 r = (x - n * kLn2HighPart) - n * kLn2LowPart;
    const Float8 r2 = r * r;
    Float8 p = splatFloat (1.9875691500e-4f);
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    const Float8 er = p * r2 + r + 1.0f;

    const Int8 exponentBits = (__builtin_convertvector (n, Int8) + 127) << 23;
    Float8 scale;
    std::memcpy (&scale, &exponentBits, sizeof (scale));
    return er * scale;
}
} // namespace

__attribute__ ((target_clones ("avx2", "default")))
void decibelsToGains (const float* levelDb, float* gain, int count) noexcept
{
    constexpr float kNepersPerDb = 0.115129255f; // ln 10 / 20
    int k = 0;
    for (; k + kFloatLanes <= count; k += kFloatLanes)
    {
        Float8 level;
        std::memcpy (&level, levelDb + k, sizeof (level));
        const Float8 g = exponential (level * kNepersPerDb);
        std::memcpy (gain + k, &g, sizeof (g));
    }
    for (; k < count; ++k)
        gain[k] = std::exp (levelDb[k] * kNepersPerDb);
}

__attribute__ ((target_clones ("avx2", "default")))
void powersToDb (const double* power, float* levelDb, int count) noexcept
{
    powersToDbOnLanes (power, levelDb, count);
}

__attribute__ ((target_clones ("avx2", "default")))
void powersToDb (const float* power, float* levelDb, int count) noexcept
{
    // Widened in a plain loop first: the vector conversion of four floats at a time compiles
    // to two halves through memory.
    constexpr int kChunk = 256;
    double wide[kChunk];
    for (int start = 0; start < count; start += kChunk)
    {
        const int n = std::min (kChunk, count - start);
        for (int k = 0; k < n; ++k)
            wide[k] = static_cast<double> (power[start + k]);
        powersToDbOnLanes (wide, levelDb + start, n);
    }
}
} // namespace Orvane::EngineMath
