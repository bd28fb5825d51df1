#pragma once

#include "simd/Platform.h"

#include <cstdint>
#include <cstring>

#if ORVANE_SIMD_X86_64
#include <xmmintrin.h>
#endif

// Eight-float vectors in the compiler's generic vector extension, so any target builds them;
// the functions that use them are compiled once per processor family (target clones) and
// pick the widest registers at run time. The helpers are forced inline so each copy gets
// them compiled for its own target, and the vectors never cross a call boundary (so the
// calling convention, which differs between targets, never applies).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Orvane::Lanes
{
using Float8 = float __attribute__ ((vector_size (32)));
using Int8 = int __attribute__ ((vector_size (32)));
constexpr int kWidth = 8;
// Four floats: one register on every x86-64 processor, whatever the target.
using Float4 = float __attribute__ ((vector_size (16)));
// Doubles and 64-bit counts, two or four to a vector, for sums kept in double precision.
using Double2 = double __attribute__ ((vector_size (16)));
using Double4 = double __attribute__ ((vector_size (32)));
using Count2 = std::int64_t __attribute__ ((vector_size (16)));
using Count4 = std::int64_t __attribute__ ((vector_size (32)));

[[gnu::always_inline]] inline Float8 load (const float* source) noexcept
{
    Float8 v;
    std::memcpy (&v, source, sizeof (v));
    return v;
}

[[gnu::always_inline]] inline Int8 load (const int* source) noexcept
{
    Int8 v;
    std::memcpy (&v, source, sizeof (v));
    return v;
}

[[gnu::always_inline]] inline void store (float* destination, const Float8& v) noexcept { std::memcpy (destination, &v, sizeof (v)); }

// Adding to a zero vector turns -0 into +0 only; used for constants.
[[gnu::always_inline]] inline Float8 splat (float x) noexcept { return Float8 {} + x; }

// One value from memory in every lane, written as a shuffle of lane 0, which compiles to a
// broadcast (a brace list of eight copies compiles to a chain of lane inserts).
[[gnu::always_inline]] inline Float8 broadcast (const float* source) noexcept
{
    Float8 v {};
    v[0] = *source;
    return __builtin_shuffle (v, Int8 {});
}

// Whether every lane of a comparison's mask is set, from the two halves' sign bits.
[[gnu::always_inline]] inline bool allSet (const Int8& mask) noexcept
{
#if ORVANE_SIMD_X86_64
    Float4 halves[2];
    std::memcpy (halves, &mask, sizeof (halves));
    constexpr int kAllLanes = 0xf;
    return (_mm_movemask_ps (reinterpret_cast<__m128> (halves[0])) & _mm_movemask_ps (reinterpret_cast<__m128> (halves[1]))) == kAllLanes;
#else
    for (int lane = 0; lane < kWidth; ++lane)
        if (mask[lane] == 0)
            return false;
    return true;
#endif
}

// The selections of std::min and std::max, for one float or lane by lane, so that a step
// written once for both gives the same value either way.
template <typename Value>
[[gnu::always_inline]] inline Value min (const Value& a, const Value& b) noexcept
{
    return b < a ? b : a;
}
template <typename Value>
[[gnu::always_inline]] inline Value max (const Value& a, const Value& b) noexcept
{
    return a < b ? b : a;
}
} // namespace Orvane::Lanes
