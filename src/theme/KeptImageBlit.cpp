#include "theme/KeptImageBlit.h"

#include "theme/RendererState.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace OrvaneTheme
{
namespace
{
using juce::PixelARGB;
using juce::PixelRGB;
using juce::uint32;
using juce::uint8;

// The renderer's own test for a transform it copies without resampling, and the share of a
// pixel (in 256ths) below which a translation still counts as whole.
constexpr float kTranslationTolerance = 0.002f;
constexpr int kSubPixels = 256;
constexpr int kNotWholeBits = 224;

// An extra alpha of 256 leaves a source pixel as it is: JUCE's plain blend.
constexpr uint32 kWholeAlpha = 256;
// The cover of a pixel the image wholly covers, and the extra alpha at or above which JUCE
// copies a row with the plain blend.
constexpr uint32 kFullCover = 255;
constexpr uint32 kPlainBlendFrom = 0xfe;

// JUCE's image fill takes the first pixel of each run of covered pixels in a row at the
// context's alpha plus one, and the rest at that times the full cover (or plainly where that
// comes to nearly all): at an opacity below 1 the two differ, so where runs begin matters.
struct RunAlphas
{
    uint32 first, rest;
};

RunAlphas runAlphasFor (int contextAlpha) noexcept
{
    const auto extra = (uint32) contextAlpha + 1;
    const auto rest = (kFullCover * extra) >> 8;
    return { extra, rest < kPlainBlendFrom ? rest : kWholeAlpha };
}

// Any pixel pair, through JUCE's own blend: the reference the faster rows below keep to.
template <typename Dest, typename Src>
void blendRowWithJuce (uint8* dest, int destStride, const uint8* src, int srcStride, int count, uint32 extra) noexcept
{
    for (; count > 0; --count, dest += destStride, src += srcStride)
    {
        auto& d = *reinterpret_cast<Dest*> (dest);
        const auto& s = *reinterpret_cast<const Src*> (src);
        if (extra == kWholeAlpha)
            d.blend (s);
        else
            d.blend (s, extra);
    }
}

#if defined(__SSE2__)
// Premultiplied "over" on two pixels widened to 16-bit lanes, as PixelARGB::blend does it:
// each channel plus the target's times (256 - source alpha), shifted down by 8, the sum
// clamped at 255 (by the saturating pack that follows).
inline __m128i overWide (__m128i source, __m128i target) noexcept
{
    constexpr int kAlphaLane = _MM_SHUFFLE (3, 3, 3, 3);
    auto alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (source, kAlphaLane), kAlphaLane);
    alpha = _mm_sub_epi16 (_mm_set1_epi16 ((short) kWholeAlpha), alpha);
    return _mm_add_epi16 (source, _mm_srli_epi16 (_mm_mullo_epi16 (target, alpha), 8));
}

// The source's channels times the extra alpha, shifted down by 8, as blend (src, extraAlpha).
inline __m128i scaledWide (__m128i source, __m128i extra) noexcept
{
    return _mm_srli_epi16 (_mm_mullo_epi16 (source, extra), 8);
}
#endif

// Premultiplied ARGB over ARGB, four pixels at a time.
void blendArgbRow (uint8* dest, const uint8* src, int count, uint32 extra) noexcept
{
    int done = 0;
#if defined(__SSE2__)
    constexpr int kPixelsPerVector = 4;
    constexpr int kAllBytes = 0xffff;
    const auto zero = _mm_setzero_si128();
    const auto alphaBytes = _mm_set1_epi32 ((int) 0xff000000u);
    const auto extraLanes = _mm_set1_epi16 ((short) extra);

    for (; done + kPixelsPerVector <= count; done += kPixelsPerVector)
    {
        auto* d = reinterpret_cast<__m128i*> (dest + done * 4);
        const auto s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + done * 4));

        if (extra == kWholeAlpha)
        {
            // Where the source is opaque the blend gives the source, where it is all zero the
            // target: most of a kept image is one or the other.
            if (_mm_movemask_epi8 (_mm_cmpeq_epi8 (_mm_and_si128 (s, alphaBytes), alphaBytes)) == kAllBytes)
            {
                _mm_storeu_si128 (d, s);
                continue;
            }
            if (_mm_movemask_epi8 (_mm_cmpeq_epi8 (s, zero)) == kAllBytes)
                continue;
        }

        auto low = _mm_unpacklo_epi8 (s, zero), high = _mm_unpackhi_epi8 (s, zero);
        if (extra != kWholeAlpha)
        {
            low = scaledWide (low, extraLanes);
            high = scaledWide (high, extraLanes);
        }
        const auto t = _mm_loadu_si128 (d);
        low = overWide (low, _mm_unpacklo_epi8 (t, zero));
        high = overWide (high, _mm_unpackhi_epi8 (t, zero));
        _mm_storeu_si128 (d, _mm_packus_epi16 (low, high));
    }
#endif
    blendRowWithJuce<PixelARGB, PixelARGB> (dest + done * 4, 4, src + done * 4, 4, count - done, extra);
}

// The rows below take pixels as bytes in the order JUCE lays them out on little-endian desktop
// systems (blue first, alpha last); anywhere else every row goes through JUCE's blend.
#if JUCE_LITTLE_ENDIAN && ! JUCE_ANDROID && ! JUCE_MAC
constexpr bool kKnownByteOrder = true;
#else
constexpr bool kKnownByteOrder = false;
#endif

// Opaque RGB into ARGB at full opacity is a copy with the alpha set: four pixels' twelve bytes
// read as three words and spread over four.
void copyRgbIntoArgbRow (uint8* dest, const uint8* src, int count) noexcept
{
    constexpr uint32 kOpaque = 0xff000000u;
    int done = 0;
    for (; done + 4 <= count; done += 4, dest += 16, src += 12)
    {
        uint32 in[3];
        std::memcpy (in, src, sizeof (in));
        const uint32 out[4] = { in[0] | kOpaque, (in[0] >> 24) | (in[1] << 8) | kOpaque, (in[1] >> 16) | (in[2] << 16) | kOpaque,
                                (in[2] >> 8) | kOpaque };
        std::memcpy (dest, out, sizeof (out));
    }
    for (; done < count; ++done, dest += 4, src += 3)
    {
        dest[0] = src[0];
        dest[1] = src[1];
        dest[2] = src[2];
        dest[3] = 0xff;
    }
}

// One image copied into one target: rows of it blended at an extra alpha, each the fastest way
// that writes what JUCE's image fill would.
class RowBlender
{
public:
    RowBlender (const juce::Image::BitmapData& target, const juce::Image::BitmapData& source, juce::Point<int> sourceOrigin) noexcept
        : dest (target), src (source), origin (sourceOrigin)
    {
    }

    static bool handles (juce::Image::PixelFormat format) noexcept
    {
        return format == juce::Image::ARGB || format == juce::Image::RGB;
    }

    void blend (int x, int y, int count, uint32 extra) const noexcept
    {
        auto* d = dest.getPixelPointer (x, y);
        const auto* s = src.getPixelPointer (x - origin.x, y - origin.y);
        const bool intoArgb = kKnownByteOrder && dest.pixelFormat == juce::Image::ARGB && dest.pixelStride == 4;

        if (intoArgb && src.pixelFormat == juce::Image::ARGB && src.pixelStride == 4)
            blendArgbRow (d, s, count, extra);
        else if (intoArgb && src.pixelFormat == juce::Image::RGB && src.pixelStride == 3 && extra == kWholeAlpha)
            copyRgbIntoArgbRow (d, s, count);
        else if (dest.pixelFormat == juce::Image::RGB && src.pixelFormat == juce::Image::RGB && dest.pixelStride == src.pixelStride
                 && extra == kWholeAlpha)
            std::memcpy (d, s, (size_t) (count * src.pixelStride));
        else if (dest.pixelFormat == juce::Image::ARGB)
            blendWithJuce<PixelARGB> (d, s, count, extra);
        else
            blendWithJuce<PixelRGB> (d, s, count, extra);
    }

    // A run of covered pixels, its first at the run's own alpha.
    void blendRun (int x, int y, int count, RunAlphas alphas) const noexcept
    {
        if (alphas.first == alphas.rest)
        {
            blend (x, y, count, alphas.rest);
            return;
        }
        blend (x, y, 1, alphas.first);
        if (count > 1)
            blend (x + 1, y, count - 1, alphas.rest);
    }

private:
    template <typename Dest>
    void blendWithJuce (uint8* d, const uint8* s, int count, uint32 extra) const noexcept
    {
        if (src.pixelFormat == juce::Image::ARGB)
            blendRowWithJuce<Dest, PixelARGB> (d, dest.pixelStride, s, src.pixelStride, count, extra);
        else
            blendRowWithJuce<Dest, PixelRGB> (d, dest.pixelStride, s, src.pixelStride, count, extra);
    }

    const juce::Image::BitmapData& dest;
    const juce::Image::BitmapData& src;
    juce::Point<int> origin;
};

// Where the runs differ from the rectangles (an opacity below 1): the rows are cut into bands
// where the same rectangles cross them, and rectangles that touch side by side make one run.
void blendRuns (const RowBlender& blender, const std::vector<juce::Rectangle<int>>& rectangles, RunAlphas alphas)
{
    static thread_local std::vector<int> edges;
    static thread_local std::vector<juce::Range<int>> runs;
    edges.clear();
    for (const auto& r : rectangles)
    {
        edges.push_back (r.getY());
        edges.push_back (r.getBottom());
    }
    std::sort (edges.begin(), edges.end());
    edges.erase (std::unique (edges.begin(), edges.end()), edges.end());

    for (size_t band = 0; band + 1 < edges.size(); ++band)
    {
        const int top = edges[band], bottom = edges[band + 1];
        runs.clear();
        for (const auto& r : rectangles)
            if (r.getY() <= top && r.getBottom() >= bottom)
                runs.push_back (r.getHorizontalRange());
        std::sort (runs.begin(), runs.end(), [] (auto a, auto b) { return a.getStart() < b.getStart(); });

        size_t joined = 0;
        for (size_t i = 1; i < runs.size(); ++i)
        {
            if (runs[i].getStart() == runs[joined].getEnd())
                runs[joined].setEnd (runs[i].getEnd());
            else
                runs[++joined] = runs[i];
        }
        if (! runs.empty())
            runs.resize (joined + 1);

        for (int y = top; y < bottom; ++y)
            for (const auto& run : runs)
                blender.blendRun (run.getStart(), y, run.getLength(), alphas);
    }
}
} // namespace

bool blitImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform)
{
    // JUCE's own renderer only: a context derived from it may do its own thing with an image.
    auto& context = g.getInternalContext();
    if (typeid (context) != typeid (juce::LowLevelGraphicsSoftwareRenderer) || ! image.isValid())
        return false;
    auto* renderer = static_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context);

    auto& state = RendererState::of (*renderer);
    const auto alpha = state.fillType.colour.getAlpha();
    if (state.clip == nullptr || alpha == 0)
        return true;

    const auto* clip = dynamic_cast<const SoftwareRectangleClip*> (state.clip.get());
    if (clip == nullptr || ! RowBlender::handles (state.image.getFormat()) || ! RowBlender::handles (image.getFormat()))
        return false;

    // The renderer's choice between its untransformed copy and resampling, step by step.
    const auto t = state.transform.getTransformWith (transform);
    if (! SoftwareSavedState::isOnlyTranslationAllowingError (t, kTranslationTolerance))
        return false;
    auto tx = (int) (t.getTranslationX() * (float) kSubPixels);
    auto ty = (int) (t.getTranslationY() * (float) kSubPixels);
    if (state.interpolationQuality != juce::Graphics::lowResamplingQuality && ((tx | ty) & kNotWholeBits) != 0)
        return false;
    tx = (tx + kSubPixels / 2) >> 8;
    ty = (ty + kSubPixels / 2) >> 8;

    const auto area = juce::Rectangle<int> (tx, ty, image.getWidth(), image.getHeight()).getIntersection (state.image.getBounds());
    if (area.isEmpty())
        return true;

    static thread_local std::vector<juce::Rectangle<int>> rectangles;
    rectangles.clear();
    for (const auto& r : clip->clip)
    {
        const auto covered = r.getIntersection (area);
        if (! covered.isEmpty())
            rectangles.push_back (covered);
    }
    if (rectangles.empty())
        return true;

    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    const RowBlender blender (target, source, { tx, ty });
    const auto alphas = runAlphasFor (alpha);

    if (alphas.first == alphas.rest)
    {
        for (const auto& r : rectangles)
            for (int y = r.getY(); y < r.getBottom(); ++y)
                blender.blend (r.getX(), y, r.getWidth(), alphas.rest);
    }
    else
    {
        blendRuns (blender, rectangles, alphas);
    }
    return true;
}

void drawImageTransformed (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform)
{
    if (! blitImage (g, image, transform))
        g.drawImageTransformed (image, transform);
}

void drawImageAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    drawImageTransformed (g, image, juce::AffineTransform::translation ((float) x, (float) y));
}
} // namespace OrvaneTheme
