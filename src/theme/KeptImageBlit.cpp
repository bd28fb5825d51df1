#include "theme/KeptImageBlit.h"

#include "simd/CpuFeatures.h"
#include "simd/PixelLanes.h"
#include "simd/Platform.h"
#include "theme/RendererState.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <vector>

// Vectors pass between the always-inline lane steps only, never across a real call.
#pragma GCC diagnostic ignored "-Wpsabi"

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

// A kept image's cover is worked out at its second copy with nothing drawn into it between.
constexpr int kCopiesBeforeCover = 2;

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

// The blend on vector lanes, four pixels at a time (SSE2, which every x86-64 processor has) or
// eight (AVX2), written once with the compiler's vector extension: forced inline, so that each
// caller gets it compiled for its own target.
template <int pixels>
struct Lanes;

template <>
struct Lanes<4>
{
    using Bytes = uint8 __attribute__ ((vector_size (16)));
    using Wide = juce::uint16 __attribute__ ((vector_size (32)));
    using Words = std::uint64_t __attribute__ ((vector_size (16)));
};

template <>
struct Lanes<8>
{
    using Bytes = uint8 __attribute__ ((vector_size (32)));
    using Wide = juce::uint16 __attribute__ ((vector_size (64)));
    using Words = std::uint64_t __attribute__ ((vector_size (32)));
};

// Each pixel's alpha (its fourth channel) in all four of its lanes.
template <int pixels>
typename Lanes<pixels>::Wide alphasOf (typename Lanes<pixels>::Wide);

template <>
[[gnu::always_inline]] inline Lanes<4>::Wide alphasOf<4> (Lanes<4>::Wide v)
{
    return __builtin_shufflevector (v, v, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
}

template <>
[[gnu::always_inline]] inline Lanes<8>::Wide alphasOf<8> (Lanes<8>::Wide v)
{
    return __builtin_shufflevector (v, v, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 19, 19, 19, 19, 23, 23, 23, 23, 27, 27,
                                    27, 27, 31, 31, 31, 31);
}

// Premultiplied ARGB over ARGB as PixelARGB::blend (src, extra) does it, per channel on 16-bit
// lanes: the source times the extra alpha shifted down by 8 (unless the extra alpha is whole),
// plus the target times (256 - that source's alpha) shifted down by 8, clamped at 255.
// Returns how many pixels it blended: whole vectors only.
template <int pixels>
[[gnu::always_inline]] inline int blendArgbVectors (uint8* dest, const uint8* src, int count, uint32 extra) noexcept
{
    using Bytes = typename Lanes<pixels>::Bytes;
    using Wide = typename Lanes<pixels>::Wide;
    using Words = typename Lanes<pixels>::Words;
    constexpr std::uint64_t kAlphas = 0xff000000ff000000ull;
    constexpr juce::uint16 kChannelMax = 255;

    int done = 0;
    for (; done + pixels <= count; done += pixels)
    {
        uint8* const d = dest + done * 4;
        Bytes s;
        std::memcpy (&s, src + done * 4, sizeof (s));

        if (extra == kWholeAlpha)
        {
            // Where the source is opaque the blend gives the source, where it is all zero the
            // target: most of a kept image is one or the other.
            Words w;
            std::memcpy (&w, &s, sizeof (w));
            std::uint64_t all = ~std::uint64_t (0), any = 0;
            for (int i = 0; i < pixels / 2; ++i)
            {
                all &= w[i];
                any |= w[i];
            }
            if ((all & kAlphas) == kAlphas)
            {
                std::memcpy (d, &s, sizeof (s));
                continue;
            }
            if (any == 0)
                continue;
        }

        Bytes t;
        std::memcpy (&t, d, sizeof (t));
        auto source = __builtin_convertvector(s, Wide);
        if (extra != kWholeAlpha)
            source = (source * (juce::uint16) extra) >> 8;
        const auto sum = source + ((__builtin_convertvector(t, Wide) * ((juce::uint16) kWholeAlpha - alphasOf<pixels> (source))) >> 8);
        const Bytes out = __builtin_convertvector(sum > kChannelMax ? kChannelMax : sum, Bytes);
        std::memcpy (d, &out, sizeof (out));
    }
    return done;
}

#if ORVANE_SIMD_X86_64
ORVANE_WIDE_LANES int blendArgbWide (uint8* dest, const uint8* src, int count, uint32 extra) noexcept
{
    return blendArgbVectors<8> (dest, src, count, extra);
}
#endif

// Premultiplied ARGB over ARGB: vectors first, JUCE's blend for the last few pixels.
void blendArgbRow (uint8* dest, const uint8* src, int count, uint32 extra) noexcept
{
    int done = 0;
#if ORVANE_SIMD_X86_64
    if (Orvane::Simd::hasWideLanes())
        done = blendArgbWide (dest, src, count, extra);
#endif
    done += blendArgbVectors<4> (dest + done * 4, src + done * 4, count - done, extra);
    blendRowWithJuce<PixelARGB, PixelARGB> (dest + done * 4, 4, src + done * 4, 4, count - done, extra);
}

// The rows below take pixels as bytes in the order JUCE lays them out on little-endian desktop
// systems (blue first, alpha last); anywhere else every row goes through JUCE's blend.
#if JUCE_LITTLE_ENDIAN && ! JUCE_ANDROID && ! JUCE_MAC
constexpr bool kKnownByteOrder = true;
#else
constexpr bool kKnownByteOrder = false;
#endif

// Opaque RGB pixels as ARGB ones, alpha set: at full opacity JUCE's blend of them is that copy.
void expandRgbRow (uint8* dest, const uint8* src, int count) noexcept
{
    int done = Orvane::Simd::PixelLanes::spreadRgbToArgb (dest, src, count);
    // Four pixels' twelve bytes read as three words and spread over four.
    constexpr uint32 kOpaque = 0xff000000u;
    for (; done + 4 <= count; done += 4)
    {
        uint32 in[3];
        std::memcpy (in, src + done * 3, sizeof (in));
        const uint32 out[4] = { in[0] | kOpaque, (in[0] >> 24) | (in[1] << 8) | kOpaque, (in[1] >> 16) | (in[2] << 16) | kOpaque,
                                (in[2] >> 8) | kOpaque };
        std::memcpy (dest + done * 4, out, sizeof (out));
    }
    for (; done < count; ++done)
    {
        dest[done * 4] = src[done * 3];
        dest[done * 4 + 1] = src[done * 3 + 1];
        dest[done * 4 + 2] = src[done * 3 + 2];
        dest[done * 4 + 3] = 0xff;
    }
}

// RGB into ARGB: below full opacity, the pixels made ARGB a stretch at a time and blended as
// such (JUCE blends an RGB pixel as an opaque ARGB one).
void blendRgbIntoArgbRow (uint8* dest, const uint8* src, int count, uint32 extra) noexcept
{
    if (extra == kWholeAlpha)
    {
        expandRgbRow (dest, src, count);
        return;
    }
    constexpr int kStretch = 64;
    uint8 expanded[kStretch * 4];
    for (int done = 0; done < count; done += kStretch)
    {
        const int n = std::min (kStretch, count - done);
        expandRgbRow (expanded, src + done * 3, n);
        blendArgbRow (dest + done * 4, expanded, n, extra);
    }
}

// One image copied into one target: rows of it blended at an extra alpha, each the fastest way
// that writes what JUCE's image fill would.
class RowBlender
{
public:
    RowBlender (const juce::Image::BitmapData& target, const juce::Image::BitmapData& source, juce::Point<int> sourceOrigin,
                const KeptImageCover* sourceCover) noexcept
        : dest (target), src (source), origin (sourceOrigin), cover (sourceCover),
          intoArgb (kKnownByteOrder && dest.pixelFormat == juce::Image::ARGB && dest.pixelStride == 4)
    {
    }

    static bool handles (juce::Image::PixelFormat format) noexcept
    {
        return format == juce::Image::ARGB || format == juce::Image::RGB;
    }

    // With the source's cover, only the stretches of the row that are not wholly clear.
    void blend (int x, int y, int count, uint32 extra) const noexcept
    {
        if (cover == nullptr)
        {
            blendPixels (x, y, count, extra);
            return;
        }
        const int start = x - origin.x, end = start + count, row = y - origin.y;
        auto [run, last] = cover->runsOfRow (row);
        run = std::upper_bound (run, last, start, [] (int at, const KeptImageCover::Run& r) { return at < r.end; });
        for (; run != last && run->start < end; ++run)
        {
            const int from = std::max (run->start, start), to = std::min (run->end, end);
            if (run->opaque && extra == kWholeAlpha && intoArgb)
                std::memcpy (dest.getPixelPointer (from + origin.x, y), src.getPixelPointer (from, row), (size_t) (to - from) * 4);
            else
                blendPixels (from + origin.x, y, to - from, extra);
        }
    }

    void blendPixels (int x, int y, int count, uint32 extra) const noexcept
    {
        auto* d = dest.getPixelPointer (x, y);
        const auto* s = src.getPixelPointer (x - origin.x, y - origin.y);

        if (src.pixelFormat == juce::Image::ARGB && src.pixelStride == 4)
            blendArgbPixels (dest, x, y, reinterpret_cast<const PixelARGB*> (s), count, extra);
        else if (intoArgb && src.pixelFormat == juce::Image::RGB && src.pixelStride == 3)
            blendRgbIntoArgbRow (d, s, count, extra);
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
        blendInRunParts (x, count, alphas, [this, y] (int from, int n, uint32 extra) { blend (from, y, n, extra); });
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
    const KeptImageCover* cover;
    bool intoArgb;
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

// Where the clip is an edge table (a path's) the covered pixels are JUCE's own: the image's
// area clipped to it as the renderer clips it, walked with the renderer's walk. Only the pixels
// are written here, the whole runs on vector lanes, with the extra alpha JUCE's image fill takes
// for each kind of step.
class EdgeTableBlender
{
public:
    EdgeTableBlender (const RowBlender& rowBlender, int contextAlpha) noexcept : blender (rowBlender), extra ((uint32) contextAlpha + 1) {}

    void setEdgeTableYPos (int newY) noexcept { y = newY; }
    void handleEdgeTablePixel (int x, int level) const noexcept { blender.blend (x, y, 1, scaled (level)); }
    void handleEdgeTablePixelFull (int x) const noexcept { blender.blend (x, y, 1, extra); }
    void handleEdgeTableLine (int x, int width, int level) const noexcept
    {
        const auto lineAlpha = scaled (level);
        blender.blend (x, y, width, lineAlpha < kPlainBlendFrom ? lineAlpha : kWholeAlpha);
    }
    void handleEdgeTableLineFull (int x, int width) const noexcept { blender.blend (x, y, width, extra < kPlainBlendFrom ? extra : kWholeAlpha); }

private:
    uint32 scaled (int level) const noexcept { return ((uint32) level * extra) >> 8; }

    const RowBlender& blender;
    const uint32 extra;
    int y = 0;
};
} // namespace

// JUCE's image fill takes the first pixel of each run of covered pixels in a row at the
// context's alpha plus one, and the rest at that times the full cover (or plainly where that
// comes to nearly all): at an opacity below 1 the two differ, so where runs begin matters.
RunAlphas runAlphasFor (int contextAlpha) noexcept
{
    const auto extra = (uint32) contextAlpha + 1;
    const auto rest = (kFullCover * extra) >> 8;
    return { extra, rest < kPlainBlendFrom ? rest : kWholeAlpha };
}

void blendArgbPixels (const juce::Image::BitmapData& target, int x, int y, const PixelARGB* pixels, int count, uint32 extra) noexcept
{
    auto* d = target.getPixelPointer (x, y);
    const auto* s = reinterpret_cast<const uint8*> (pixels);
    if (kKnownByteOrder && target.pixelFormat == juce::Image::ARGB && target.pixelStride == 4)
        blendArgbRow (d, s, count, extra);
    else if (target.pixelFormat == juce::Image::ARGB)
        blendRowWithJuce<PixelARGB, PixelARGB> (d, target.pixelStride, s, 4, count, extra);
    else
        blendRowWithJuce<PixelRGB, PixelARGB> (d, target.pixelStride, s, 4, count, extra);
}

std::optional<DirectCopy> findDirectCopy (juce::Graphics& g, juce::Image::PixelFormat format, int width, int height,
                                          const juce::AffineTransform& transform)
{
    // JUCE's own renderer only: a context derived from it may do its own thing with an image.
    auto& context = g.getInternalContext();
    if (typeid (context) != typeid (juce::LowLevelGraphicsSoftwareRenderer))
        return std::nullopt;
    auto* renderer = static_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context);

    auto& state = RendererState::of (*renderer);
    DirectCopy copy;
    copy.alpha = state.fillType.colour.getAlpha();
    if (state.clip == nullptr || copy.alpha == 0)
        return copy;

    const auto* clip = dynamic_cast<const SoftwareRectangleClip*> (state.clip.get());
    const auto* shapeClip = dynamic_cast<const SoftwareEdgeTableClip*> (state.clip.get());
    if ((clip == nullptr && shapeClip == nullptr) || ! RowBlender::handles (state.image.getFormat()) || ! RowBlender::handles (format))
        return std::nullopt;

    // The renderer's choice between its untransformed copy and resampling, step by step.
    const auto t = state.transform.getTransformWith (transform);
    if (! SoftwareSavedState::isOnlyTranslationAllowingError (t, kTranslationTolerance))
        return std::nullopt;
    auto tx = (int) (t.getTranslationX() * (float) kSubPixels);
    auto ty = (int) (t.getTranslationY() * (float) kSubPixels);
    if (state.interpolationQuality != juce::Graphics::lowResamplingQuality && ((tx | ty) & kNotWholeBits) != 0)
        return std::nullopt;
    tx = (tx + kSubPixels / 2) >> 8;
    ty = (ty + kSubPixels / 2) >> 8;

    copy.target = state.image;
    copy.origin = { tx, ty };
    copy.area = juce::Rectangle<int> (tx, ty, width, height).getIntersection (state.image.getBounds());
    copy.rectangles = clip != nullptr ? &clip->clip : nullptr;
    copy.shape = shapeClip != nullptr ? &shapeClip->edgeTable : nullptr;
    return copy;
}

bool blitImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform, const KeptImageCover* cover)
{
    if (! image.isValid())
        return false;
    const auto copy = findDirectCopy (g, image.getFormat(), image.getWidth(), image.getHeight(), transform);
    if (! copy.has_value())
        return false;
    const auto area = copy->area;
    if (area.isEmpty())
        return true;

    const juce::Image::BitmapData target (copy->target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    const RowBlender blender (target, source, copy->origin, cover != nullptr && cover->knows (image) ? cover : nullptr);

    if (copy->shape != nullptr)
    {
        juce::EdgeTable covered (area);
        covered.clipToEdgeTable (*copy->shape);
        EdgeTableBlender pixels (blender, copy->alpha);
        covered.iterate (pixels);
        return true;
    }

    static thread_local std::vector<juce::Rectangle<int>> rectangles;
    rectangles.clear();
    for (const auto& r : *copy->rectangles)
    {
        const auto covered = r.getIntersection (area);
        if (! covered.isEmpty())
            rectangles.push_back (covered);
    }
    if (rectangles.empty())
        return true;

    const auto alphas = runAlphasFor (copy->alpha);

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

KeptImageCover& KeptImageCover::operator= (const KeptImageCover&) noexcept
{
    watch (nullptr);
    return *this;
}

KeptImageCover::~KeptImageCover()
{
    watch (nullptr);
}

void KeptImageCover::drawImageTransformed (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform)
{
    auto* pixels = image.getPixelData();
    if (pixels != watched)
        watch (pixels);
    if (! known && pixels != nullptr && ++unchangedCopies >= kCopiesBeforeCover)
        workOut (image);
    if (! blitImage (g, image, transform, this))
        g.drawImageTransformed (image, transform);
}

bool KeptImageCover::knows (const juce::Image& image) const noexcept
{
    return known && watched != nullptr && image.getPixelData() == watched;
}

std::pair<const KeptImageCover::Run*, const KeptImageCover::Run*> KeptImageCover::runsOfRow (int row) const noexcept
{
    const auto* first = runs.data();
    return { first + rowStarts[(size_t) row], first + rowStarts[(size_t) row + 1] };
}

void KeptImageCover::workOut (const juce::Image& image)
{
    watch (image.getPixelData());
    if (watched == nullptr || ! kKnownByteOrder || image.getFormat() != juce::Image::ARGB)
        return;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    if (pixels.pixelStride != 4)
        return;

    // Pixels are judged a vector's worth at a time: stretches finer than that would cost more
    // steps than they save.
    constexpr int kStretch = 8;
    constexpr uint32 kAlphaBits = 0xff000000u;
    runs.clear();
    rowStarts.assign ((size_t) pixels.height + 1, 0);
    for (int y = 0; y < pixels.height; ++y)
    {
        rowStarts[(size_t) y] = (int) runs.size();
        const auto* row = pixels.getLinePointer (y);
        const auto rowRuns = runs.size();
        for (int x = 0; x < pixels.width; x += kStretch)
        {
            const int end = std::min (pixels.width, x + kStretch);
            uint32 any = 0, all = ~uint32 (0);
            for (int i = x; i < end; ++i)
            {
                uint32 p;
                std::memcpy (&p, row + i * 4, sizeof (p));
                any |= p;
                all &= p;
            }
            if (any == 0)
                continue;
            const bool opaque = (all & kAlphaBits) == kAlphaBits;
            if (runs.size() > rowRuns && runs.back().end == x && runs.back().opaque == opaque)
                runs.back().end = end;
            else
                runs.push_back ({ x, end, opaque });
        }
    }
    rowStarts[(size_t) pixels.height] = (int) runs.size();
    known = true;
}

void KeptImageCover::watch (juce::ImagePixelData* pixels)
{
    if (watched != nullptr)
        watched->listeners.remove (this);
    watched = pixels;
    if (watched != nullptr)
        watched->listeners.add (this);
    unchangedCopies = 0;
    known = false;
}

void KeptImageCover::imageDataChanged (juce::ImagePixelData*)
{
    unchangedCopies = 0;
    known = false;
}

void KeptImageCover::imageDataBeingDeleted (juce::ImagePixelData*)
{
    watched = nullptr;
    unchangedCopies = 0;
    known = false;
}
} // namespace OrvaneTheme
