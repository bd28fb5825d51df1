#pragma once

#include "simd/LaneVectors.h"
#include "simd/Platform.h"

#if ORVANE_SIMD_X86_64
#include <immintrin.h>
#endif

// Eight floats in one AVX2 register, for the loops whose generic vectors compile to more
// instructions than the work needs (a broadcast of one value to three). Only functions marked
// ORVANE_WIDE_LANES use them, and only where Simd::hasWideLanes() holds; elsewhere they are
// the generic vectors, so those functions still build. Forced inline, so each compiles into
// its caller with the caller's target.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Orvane::Simd::Wide
{
#if ORVANE_SIMD_X86_64
using Floats = __m256;
using Mask = __m256; // all bits set in a lane that is selected
#else
using Floats = Lanes::Float8;
using Mask = Lanes::Int8;
#endif

#define ORVANE_WIDE_STEP [[gnu::always_inline]] ORVANE_WIDE_LANES inline

#if ORVANE_SIMD_X86_64
ORVANE_WIDE_STEP Floats load (const float* source) noexcept
{
    return _mm256_loadu_ps (source);
}
ORVANE_WIDE_STEP void store (float* destination, Floats v) noexcept { _mm256_storeu_ps (destination, v); }
ORVANE_WIDE_STEP Floats splat (float x) noexcept { return _mm256_set1_ps (x); }
ORVANE_WIDE_STEP Floats broadcast (const float* source) noexcept { return _mm256_broadcast_ss (source); }
ORVANE_WIDE_STEP Floats add (Floats a, Floats b) noexcept { return _mm256_add_ps (a, b); }
ORVANE_WIDE_STEP Floats sub (Floats a, Floats b) noexcept { return _mm256_sub_ps (a, b); }
ORVANE_WIDE_STEP Floats mul (Floats a, Floats b) noexcept { return _mm256_mul_ps (a, b); }
// a where a < b, else b (so b where either is NaN).
ORVANE_WIDE_STEP Floats min (Floats a, Floats b) noexcept { return _mm256_min_ps (a, b); }
ORVANE_WIDE_STEP Floats max (Floats a, Floats b) noexcept { return _mm256_max_ps (a, b); }
// high in the lanes the mask selects, low in the rest.
ORVANE_WIDE_STEP Floats select (Floats low, Floats high, Mask mask) noexcept { return _mm256_blendv_ps (low, high, mask); }

// The lanes where eight ints equal a value.
ORVANE_WIDE_STEP Mask equalTo (const int* values, int x) noexcept
{
    const __m256i v = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (values));
    return _mm256_castsi256_ps (_mm256_cmpeq_epi32 (v, _mm256_set1_epi32 (x)));
}

// The least and the greatest of the eight lanes.
ORVANE_WIDE_STEP float lowestLane (Floats v) noexcept
{
    __m128 m = _mm_min_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
    m = _mm_min_ps (m, _mm_movehl_ps (m, m));
    m = _mm_min_ss (m, _mm_shuffle_ps (m, m, 1));
    return _mm_cvtss_f32 (m);
}

ORVANE_WIDE_STEP float highestLane (Floats v) noexcept
{
    __m128 m = _mm_max_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
    m = _mm_max_ps (m, _mm_movehl_ps (m, m));
    m = _mm_max_ss (m, _mm_shuffle_ps (m, m, 1));
    return _mm_cvtss_f32 (m);
}

// How many lanes are not zero; unordered, so that a NaN counts, as in the plain comparison.
ORVANE_WIDE_STEP int countNonZero (Floats v) noexcept
{
    const __m256 nonZero = _mm256_cmp_ps (v, _mm256_setzero_ps(), _CMP_NEQ_UQ);
    return __builtin_popcount (static_cast<unsigned> (_mm256_movemask_ps (nonZero)));
}
#else
ORVANE_WIDE_STEP Floats load (const float* source) noexcept
{
    return Lanes::load (source);
}
ORVANE_WIDE_STEP void store (float* destination, Floats v) noexcept { Lanes::store (destination, v); }
ORVANE_WIDE_STEP Floats splat (float x) noexcept { return Lanes::splat (x); }
ORVANE_WIDE_STEP Floats broadcast (const float* source) noexcept { return Lanes::broadcast (source); }
ORVANE_WIDE_STEP Floats add (Floats a, Floats b) noexcept { return a + b; }
ORVANE_WIDE_STEP Floats sub (Floats a, Floats b) noexcept { return a - b; }
ORVANE_WIDE_STEP Floats mul (Floats a, Floats b) noexcept { return a * b; }
ORVANE_WIDE_STEP Floats min (Floats a, Floats b) noexcept { return a < b ? a : b; }
ORVANE_WIDE_STEP Floats max (Floats a, Floats b) noexcept { return a > b ? a : b; }
ORVANE_WIDE_STEP Floats select (Floats low, Floats high, Mask mask) noexcept { return mask != 0 ? high : low; }
ORVANE_WIDE_STEP Mask equalTo (const int* values, int x) noexcept { return Lanes::load (values) == x; }

ORVANE_WIDE_STEP float lowestLane (Floats v) noexcept
{
    float m = v[0];
    for (int lane = 1; lane < Lanes::kWidth; ++lane)
        m = v[lane] < m ? v[lane] : m;
    return m;
}

ORVANE_WIDE_STEP float highestLane (Floats v) noexcept
{
    float m = v[0];
    for (int lane = 1; lane < Lanes::kWidth; ++lane)
        m = v[lane] > m ? v[lane] : m;
    return m;
}

ORVANE_WIDE_STEP int countNonZero (Floats v) noexcept
{
    int count = 0;
    for (int lane = 0; lane < Lanes::kWidth; ++lane)
        count += v[lane] != 0.0f ? 1 : 0;
    return count;
}
#endif

#undef ORVANE_WIDE_STEP
} // namespace Orvane::Simd::Wide
