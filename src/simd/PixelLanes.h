#pragma once

#include "simd/CpuFeatures.h"
#include "simd/Platform.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if ORVANE_SIMD_X86_64
#include <immintrin.h>
#endif

// The window's pixel steps that want particular vector instructions. Pixels are bytes in the
// order the desktop renderer lays them out (blue first, alpha last, four to an ARGB pixel and
// three to an RGB one). Each step does what it can on lanes and says how far it got, so that its
// caller finishes the rest in its own plain form; the generic build's forms give the same bytes.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Orvane::Simd::PixelLanes
{
namespace Detail
{
constexpr std::uint32_t kOpaqueAlpha = 0xff000000u;

#if ORVANE_SIMD_X86_64
// Four RGB pixels' twelve bytes spread over four ARGB pixels with the alpha set, twice over:
// each half of the vector takes its twelve bytes from the load (the first 24 of 32 bytes).
ORVANE_WIDE_LANES inline int spreadRgbWide (std::uint8_t* argb, const std::uint8_t* rgb, int count) noexcept
{
    constexpr int kPixels = 8, kLoadedPixels = 11; // a 32-byte load reads 10 2/3 pixels
    const auto halves = _mm256_setr_epi32 (0, 1, 2, 2, 3, 4, 5, 5);
    const auto spread = _mm256_setr_epi8 (0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const auto opaque = _mm256_set1_epi32 ((int) kOpaqueAlpha);
    int done = 0;
    for (; done + kLoadedPixels <= count; done += kPixels)
    {
        const auto in = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (rgb + done * 3));
        const auto out = _mm256_or_si256 (_mm256_shuffle_epi8 (_mm256_permutevar8x32_epi32 (in, halves), spread), opaque);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (argb + done * 4), out);
    }
    return done;
}
#endif
} // namespace Detail

// Opaque RGB pixels as ARGB ones, alpha set, eight at a time where the processor has the wide
// lanes. Returns how many pixels it wrote: none elsewhere, since a plain spread of words is as
// quick as the narrow lanes would be.
inline int spreadRgbToArgb (std::uint8_t* argb, const std::uint8_t* rgb, int count) noexcept
{
#if ORVANE_SIMD_X86_64
    if (hasWideLanes())
        return Detail::spreadRgbWide (argb, rgb, count);
#endif
    (void) argb;
    (void) rgb;
    (void) count;
    return 0;
}

// One premultiplied ARGB colour (as its native 32-bit value) laid over ARGB pixels, four at a
// time: every channel keeps keep / 256 of itself, cut to whole levels, and takes the colour's on
// top, cut at 255, which is what PixelARGB::blend gives for a colour of alpha 256 - keep.
// Returns how many pixels it laid: whole groups of four only.
inline int layColourOver (std::uint8_t* argb, int count, std::uint32_t colour, int keep) noexcept
{
    constexpr int kPixels = 4;
    int done = 0;
#if ORVANE_SIMD_X86_64
    const __m128i zero = _mm_setzero_si128();
    const __m128i source = _mm_unpacklo_epi8 (_mm_set1_epi32 ((int) colour), zero);
    const __m128i kept = _mm_set1_epi16 ((short) keep);
    const auto layOn = [&] (__m128i channels) { return _mm_add_epi16 (source, _mm_srli_epi16 (_mm_mullo_epi16 (channels, kept), 8)); };
    for (; done + kPixels <= count; done += kPixels)
    {
        auto* const at = reinterpret_cast<__m128i*> (argb + done * 4);
        const __m128i four = _mm_loadu_si128 (at);
        // packus cuts each sum to 255.
        _mm_storeu_si128 (at, _mm_packus_epi16 (layOn (_mm_unpacklo_epi8 (four, zero)), layOn (_mm_unpackhi_epi8 (four, zero))));
    }
#else
    using Bytes = std::uint8_t __attribute__ ((vector_size (16)));
    using Channels = std::uint16_t __attribute__ ((vector_size (32)));
    constexpr std::uint16_t kChannelMax = 255;
    const std::uint32_t colours[kPixels] { colour, colour, colour, colour };
    Bytes colourBytes;
    std::memcpy (&colourBytes, colours, sizeof (colourBytes));
    const Channels source = __builtin_convertvector(colourBytes, Channels);
    const Channels kept = Channels {} + static_cast<std::uint16_t> (keep);
    for (; done + kPixels <= count; done += kPixels)
    {
        std::uint8_t* const at = argb + done * 4;
        Bytes four;
        std::memcpy (&four, at, sizeof (four));
        const Channels sum = source + ((__builtin_convertvector(four, Channels) * kept) >> 8);
        const Bytes out = __builtin_convertvector(sum > kChannelMax ? kChannelMax : sum, Bytes);
        std::memcpy (at, &out, sizeof (out));
    }
#endif
    return done;
}

// Square roots in place, correctly rounded (as std::sqrt), four at a time where the processor
// has the lanes for it.
inline void squareRoots (float* values, int count) noexcept
{
    int i = 0;
#if ORVANE_SIMD_X86_64
    constexpr int kFloats = 4;
    for (; i + kFloats <= count; i += kFloats)
        _mm_storeu_ps (values + i, _mm_sqrt_ps (_mm_loadu_ps (values + i)));
#endif
    for (; i < count; ++i)
        values[i] = std::sqrt (values[i]);
}
} // namespace Orvane::Simd::PixelLanes
