#pragma once

#include "simd/LaneVectors.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// Base-2 logarithm and natural exponential for one float or eight float lanes, written once
// for both: the same operations in the same order, so a value computed on its own equals the
// one computed on lanes to the last bit (there is no fused multiply-add in either form). The
// EQ node shapes use them, so that the engine's vector forms and every scalar use of a shape
// (the analyzer's curve, the tests' plain forms) agree exactly, and so do the cut gains.
// Accurate to about two units in the last place; the expansion's power, at the end, to less.
namespace Orvane::LaneMath
{
using Orvane::Lanes::Float8;
using Orvane::Lanes::Int8;

template <typename Value>
struct IntegerOf;
template <>
struct IntegerOf<float>
{
    using Type = std::int32_t;
};
template <>
struct IntegerOf<Float8>
{
    using Type = Int8;
};

template <typename Value>
[[gnu::always_inline]] inline typename IntegerOf<Value>::Type bitsOf (const Value& x) noexcept
{
    typename IntegerOf<Value>::Type bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

template <typename Value>
[[gnu::always_inline]] inline Value fromBits (const typename IntegerOf<Value>::Type& bits) noexcept
{
    Value x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

[[gnu::always_inline]] inline float toFloat (std::int32_t i) noexcept { return static_cast<float> (i); }
[[gnu::always_inline]] inline Float8 toFloat (const Int8& i) noexcept { return __builtin_convertvector(i, Float8); }
[[gnu::always_inline]] inline std::int32_t toInteger (float x) noexcept { return static_cast<std::int32_t> (x); }
[[gnu::always_inline]] inline Int8 toInteger (const Float8& x) noexcept { return __builtin_convertvector(x, Int8); }

[[gnu::always_inline]] inline float select (bool condition, float a, float b) noexcept { return condition ? a : b; }
[[gnu::always_inline]] inline Float8 select (const Int8& condition, const Float8& a, const Float8& b) noexcept { return condition ? a : b; }

template <typename Value>
[[gnu::always_inline]] inline Value splat (float x) noexcept
{
    return Value {} + x;
}

constexpr std::int32_t kExponentShift = 23;
constexpr std::int32_t kExponentBias = 127;
constexpr std::int32_t kMantissaMask = 0x007fffff;
constexpr std::int32_t kExponentOfOne = 0x3f800000;
constexpr float kLog2OfE = 1.44269504088896341f;

// The polynomials below are taken either term after term (Horner's scheme) or in pairs of
// terms joined by powers of the argument (Estrin's scheme): about the same accuracy, a much
// shorter chain of dependent steps, but other roundings. The node shapes and the gains keep
// the first; the expansion's power, with its shorter polynomials, takes the second.
enum class Scheme
{
    horner,
    estrin
};

// P(f) of ln(1 + f) = f - f^2 / 2 + f^3 P(f), for f in [sqrt(1/2) - 1, sqrt(2) - 1).
constexpr float kLogTerms[] { 3.3333331174e-1f, -2.4999993993e-1f, 2.0000714765e-1f, -1.6668057665e-1f, 1.4249322787e-1f,
                              -1.2420140846e-1f, 1.1676998740e-1f, -1.1514610310e-1f, 7.0376836292e-2f };
// Q(r) of e^r = 1 + r + r^2 Q(r), for |r| <= ln 2 / 2.
constexpr float kExpTerms[] { 5.0000001201e-1f, 1.6666665459e-1f, 4.1665795894e-2f, 8.3334519073e-3f, 1.3981999507e-3f, 1.9875691500e-4f };

// c[0] + c[1] x + ... + c[n - 1] x^(n - 1).
template <Scheme scheme, typename Value, size_t n>
[[gnu::always_inline]] inline Value polynomial (const Value& x, const float (&c)[n]) noexcept
{
    if constexpr (scheme == Scheme::horner)
    {
        Value p = splat<Value> (c[n - 1]);
        for (size_t i = n - 1; i-- > 0;)
            p = p * x + c[i];
        return p;
    }
    else
    {
        // Pairs, then pairs of pairs, and so on, each level joined by the next square of x.
        Value terms[n];
        size_t count = 0;
        for (size_t i = 0; i < n; i += 2)
            terms[count++] = i + 1 < n ? x * c[i + 1] + c[i] : splat<Value> (c[i]);
        for (Value power = x * x; count > 1; power = power * power)
        {
            size_t joined = 0;
            for (size_t i = 0; i < count; i += 2)
                terms[joined++] = i + 1 < count ? terms[i + 1] * power + terms[i] : terms[i];
            count = joined;
        }
        return terms[0];
    }
}

// A positive x as 2^exponent (1 + fraction), the fraction in (sqrt(1/2) - 1, sqrt(2) - 1) and
// exact, the exponent a whole number (a zero or subnormal x reads as about 2^-127).
template <typename Value>
struct LogArgument
{
    Value exponent, fraction;
};

// The bits of sqrt(1/2), rounded up: taken away from x's bits, they carry out of the mantissa
// exactly when its mantissa lies above sqrt(2), so that the exponent comes out one higher and
// the mantissa, written back over the same bits, half as large.
constexpr std::int32_t kBitsAboveSqrtHalf = 0x3f3504f4;

// bits - c, wrapping around (x's bits come out negative only for a negative x, whose logarithm
// is no number anyway; the wrap keeps the arithmetic defined).
[[gnu::always_inline]] inline std::int32_t wrappingDifference (std::int32_t bits, std::int32_t c) noexcept
{
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (bits) - static_cast<std::uint32_t> (c));
}

[[gnu::always_inline]] inline Int8 wrappingDifference (const Int8& bits, std::int32_t c) noexcept
{
    using Unsigned8 = std::uint32_t __attribute__ ((vector_size (32)));
    return reinterpret_cast<Int8> (reinterpret_cast<Unsigned8> (bits) - static_cast<std::uint32_t> (c));
}

template <typename Value>
[[gnu::always_inline]] inline LogArgument<Value> reduceForLog (const Value& x) noexcept
{
    const auto shifted = wrappingDifference (bitsOf (x), kBitsAboveSqrtHalf);
    const Value m = fromBits<Value> ((shifted & kMantissaMask) + kBitsAboveSqrtHalf);
    return { toFloat (shifted >> kExponentShift), m - 1.0f };
}

// log2 x for positive normal x: x = 2^e (1 + f), ln(1 + f) = f - f^2 / 2 + f^3 P(f), and
// log2 x = e + ln(1 + f) log2(e).
template <typename Value>
[[gnu::always_inline]] inline Value log2 (const Value& x) noexcept
{
    const auto [e, f] = reduceForLog (x);
    const Value z = f * f;
    const Value p = polynomial<Scheme::horner> (f, kLogTerms);
    const Value lnOnePlusF = f + (f * z * p - 0.5f * z);
    return e + lnOnePlusF * kLog2OfE;
}

// e^r for |r| up to about ln 2 / 2, from its minimax polynomial.
template <typename Value>
[[gnu::always_inline]] inline Value expOfReduced (const Value& r) noexcept
{
    return polynomial<Scheme::horner> (r, kExpTerms) * (r * r) + r + 1.0f;
}

// A biased exponent moved into its field. The shift is taken unsigned: a NaN that passes
// through exp() gives a negative exponent here (its result is discarded later), and shifting a
// negative signed value is undefined.
[[gnu::always_inline]] inline std::int32_t intoExponentField (std::int32_t biased) noexcept
{
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (biased) << kExponentShift);
}
[[gnu::always_inline]] inline Int8 intoExponentField (const Int8& biased) noexcept { return biased << kExponentShift; }

// 2^n for a whole n inside the exponent's normal range, written into the exponent.
template <typename Value>
[[gnu::always_inline]] inline Value powerOfTwo (const Value& n) noexcept
{
    return fromBits<Value> (intoExponentField (toInteger (n) + kExponentBias));
}

constexpr float kRoundingShift = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer

// Outside [lowest, highest] the result is 0 below and infinity above; x is compared as given,
// so that a NaN falls through both tests and stays a NaN.
template <typename Value>
[[gnu::always_inline]] inline Value clampedToRange (const Value& x, float lowest, float highest) noexcept
{
    return select (x < lowest, splat<Value> (lowest), select (x > highest, splat<Value> (highest), x));
}

template <typename Value>
[[gnu::always_inline]] inline Value outsideRange (const Value& x, const Value& inside, float lowest, float highest) noexcept
{
    const Value result = select (x < lowest, splat<Value> (0.0f), inside);
    return select (x > highest, splat<Value> (std::numeric_limits<float>::infinity()), select (x != x, x, result));
}

// The exponential's range: below kExpLowest it gives 0 and above kExpHighest infinity, close to
// where the float range ends.
constexpr float kExpLowest = -87.0f, kExpHighest = 88.0f;

// e^x for x in [kExpLowest, kExpHighest]: x = n ln 2 + r with |r| <= ln 2 / 2 (ln 2 in two
// parts, so that r is exact), e^r from its minimax polynomial, 2^n written into the exponent.
template <typename Value>
[[gnu::always_inline]] inline Value expWithinRange (const Value& x) noexcept
{
    constexpr float kLn2HighPart = 0.693359375f;
    constexpr float kLn2LowPart = -2.12194440e-4f;

    const Value n = (x * kLog2OfE + kRoundingShift) - kRoundingShift;
    const Value r = (x - n * kLn2HighPart) - n * kLn2LowPart;
    return expOfReduced (r) * powerOfTwo (n);
}

// e^x for any x: 0 below the range, infinity above it, NaN for NaN.
template <typename Value>
[[gnu::always_inline]] inline Value exp (const Value& x) noexcept
{
    return outsideRange (x, expWithinRange (clampedToRange (x, kExpLowest, kExpHighest)), kExpLowest, kExpHighest);
}

// The power below serves the expansion, whose cuts need far fewer digits than a float holds
// (an error of 1e-5 of a cut of 36 dB is 4e-4 dB), so it takes shorter polynomials than the
// logarithm and exponential above, fitted to the whole error they leave (minimax and
// Chebyshev fits, coefficients rounded to floats, evaluated in float).
// P(f) of log2(1 + f) = f P(f), for f in [sqrt(1/2) - 1, sqrt(2) - 1]: within 7.2e-7 of it.
constexpr float kCoarseLog2Terms[] { 1.4426963329315186f, -0.7213677167892456f, 0.4806486964225769f, -0.35918480157852173f,
                                     0.29509973526000977f, -0.2709774971008301f, 0.17616723477840424f };
// Q(r) of 2^r = 1 + r Q(r), for |r| <= 1/2: within a relative 2.9e-7 of it.
constexpr float kCoarseExp2Terms[] { 0.6931471824645996f, 0.2402234822511673f, 0.05550333112478256f, 0.009666373021900654f,
                                     0.0013400436146184802f };

// log2 x for positive normal x, within 4.5e-6: x = 2^e (1 + f), log2 x = e + f P(f).
template <typename Value>
[[gnu::always_inline]] inline Value coarseLog2 (const Value& x) noexcept
{
    const auto [e, f] = reduceForLog (x);
    return e + f * polynomial<Scheme::estrin> (f, kCoarseLog2Terms);
}

// 2^x within a relative 7.1e-6: x = n + r with |r| <= 1/2 (exact), 2^r = 1 + r Q(r). Below
// -126 it gives 0 and above 127 infinity.
template <typename Value>
[[gnu::always_inline]] inline Value coarseExp2 (const Value& x) noexcept
{
    constexpr float kLowest = -126.0f, kHighest = 127.0f;

    const Value clamped = clampedToRange (x, kLowest, kHighest);
    const Value n = (clamped + kRoundingShift) - kRoundingShift;
    const Value r = clamped - n;
    const Value twoToR = r * polynomial<Scheme::estrin> (r, kCoarseExp2Terms) + 1.0f;
    return outsideRange (x, twoToR * powerOfTwo (n), kLowest, kHighest);
}

// x^y for positive x, as 2^(y log2 x) with the shorter chains: for x in (0, 1] and y in
// [1, 1.5], as the expansion takes it, within a relative 1.2e-5 (the logarithm's error times
// y ln 2 plus the exponential's) besides the float roundings of y log2 x. A zero or subnormal
// x reads as about 2^-127, so that for y of 1 or more the result is 0.
template <typename Value>
[[gnu::always_inline]] inline Value pow (const Value& x, float y) noexcept
{
    return coarseExp2 (y * coarseLog2 (x));
}
} // namespace Orvane::LaneMath
