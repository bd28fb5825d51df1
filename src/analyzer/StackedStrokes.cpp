#include "analyzer/StackedStrokes.h"

#include "simd/PixelLanes.h"
#include "simd/Platform.h"
#include "theme/KeptImageBlit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

// Vectors pass between the always-inline lane steps only, never across a real call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Orvane::Ui::AnalyzerPaint
{
namespace
{
// Table steps per pixel of distance: an edge's cover is off by at most a 128th.
constexpr float kStepsPerPixel = 64.0f;

// Four floats on vector lanes (GCC and Clang vector extensions).
typedef float Lanes __attribute__ ((vector_size (16)));
typedef int IntLanes __attribute__ ((vector_size (16)));
// Eight on the distance pass's lanes: one AVX register where the processor has it, two SSE
// registers elsewhere.
typedef float WideLanes __attribute__ ((vector_size (32)));
typedef int WideIntLanes __attribute__ ((vector_size (32)));
constexpr int kLanes = 8;
constexpr WideLanes kLaneOffsets { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f };

struct Segment
{
    float x, y, dx, dy, invLengthSquared;
};

// The path as straight segments in device pixels, flattened as the renderer flattens a stroke.
std::vector<Segment> flatten (const juce::Path& path, float scale, juce::Point<int> origin)
{
    std::vector<Segment> segments;
    juce::PathFlatteningIterator it (path, juce::AffineTransform::scale (scale), juce::Path::defaultToleranceForMeasurement);
    while (it.next())
    {
        const float dx = it.x2 - it.x1, dy = it.y2 - it.y1;
        const float lengthSquared = dx * dx + dy * dy;
        segments.push_back ({ it.x1 - (float) origin.x, it.y1 - (float) origin.y, dx, dy, lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f });
    }
    return segments;
}

// The squared distance from points (one or several on lanes), relative to a segment's start,
// to the segment.
template <typename X>
__attribute__ ((always_inline)) inline X squaredDistanceTo (float dx, float dy, float inv, X px, float py) noexcept
{
    auto t = (px * dx + py * dy) * inv;
    t = t > 0.0f ? t : 0.0f;
    t = t < 1.0f ? t : 1.0f;
    const auto ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey;
}

// The segments either side of a nearest one that may still be nearest a few pixels away.
constexpr int kSegmentsAround = 1;

// The distance from a pixel centre to the path, over the segments around the given ones (each
// stretch of them once).
float distanceAround (const std::vector<Segment>& segments, float px, float py, std::array<int, 4> around) noexcept
{
    const int last = (int) segments.size() - 1;
    std::sort (around.begin(), around.end());
    float best = std::numeric_limits<float>::max();
    int next = 0; // the first segment not yet measured
    for (const int index : around)
        for (int k = std::max (next, std::max (0, index - kSegmentsAround)); k <= std::min (last, index + kSegmentsAround); ++k)
        {
            const auto& s = segments[(size_t) k];
            best = std::min (best, squaredDistanceTo (s.dx, s.dy, s.invLengthSquared, px - s.x, py - s.y));
            next = k + 1;
        }
    return std::sqrt (best);
}

// One layer laid on one 8-bit channel as the renderer lays a translucent colour: premultiplied,
// scaled by the edge's cover level and added over the rest, every product cut to whole levels.
int layChannel (int dest, int sourceLevel, int sourceAlpha, int cover) noexcept
{
    if (cover < 255)
    {
        sourceLevel = (sourceLevel * cover) >> 8;
        sourceAlpha = (sourceAlpha * cover) >> 8;
    }
    return std::min (255, sourceLevel + ((dest * (256 - sourceAlpha)) >> 8));
}

// What the stack leaves at each distance (in table steps), as one premultiplied colour that,
// laid over any pixel, gives what the layers laid one by one give: their cuts to whole levels
// included, which over a dozen layers add up to several levels. It is worked out by laying the
// layers on black and on white: the colour is what they leave on black, the alpha what is left
// of white.
std::vector<juce::PixelARGB> makeProfile (const StrokeLayer* layers, int numLayers, float scale, float reach)
{
    std::vector<juce::PixelARGB> profile ((size_t) std::ceil (reach * kStepsPerPixel) + 2);
    for (size_t step = 0; step < profile.size(); ++step)
    {
        const float distance = (float) step / kStepsPerPixel;
        std::array<int, 3> onBlack {}, onWhite { 255, 255, 255 };
        for (int k = 0; k < numLayers; ++k)
        {
            // An antialiased edge: the share of a pixel centred at that distance the stroke covers.
            const float share = juce::jlimit (0.0f, 1.0f, layers[k].halfWidth * scale - distance + 0.5f);
            const int cover = (int) (share * 255.0f + 0.5f);
            if (cover <= 0)
                continue;
            const auto source = layers[k].colour.getPixelARGB();
            const std::array<int, 3> levels { source.getRed(), source.getGreen(), source.getBlue() };
            for (size_t c = 0; c < 3; ++c)
            {
                onBlack[c] = layChannel (onBlack[c], levels[c], source.getAlpha(), cover);
                onWhite[c] = layChannel (onWhite[c], levels[c], source.getAlpha(), cover);
            }
        }

        // White keeps (256 - alpha) / 256 of itself: the alpha that leaves what is left of it.
        int alpha = 0;
        for (size_t c = 0; c < 3; ++c)
            alpha += 256 - (((onWhite[c] - onBlack[c]) * 256 + 254) / 255);
        alpha = juce::jlimit (0, 255, (alpha + 1) / 3);
        profile[step] = juce::PixelARGB ((juce::uint8) alpha, (juce::uint8) onBlack[0], (juce::uint8) onBlack[1], (juce::uint8) onBlack[2]);
    }
    return profile;
}

// The stacks of the live curtain and of the EQ curve come back frame after frame: their tables
// are kept while their layers and the scale stay the same.
const std::vector<juce::PixelARGB>& keptProfile (const StrokeLayer* layers, int numLayers, float scale, float reach)
{
    struct KeptProfile
    {
        std::vector<StrokeLayer> layers;
        float scale = 0.0f;
        std::vector<juce::PixelARGB> profile;
    };
    static thread_local std::array<KeptProfile, 2> kept; // each thread that draws keeps its own
    static thread_local size_t nextToReplace = 0;
    const auto sameStack = [&] (const KeptProfile& k) {
        if (k.scale != scale || k.layers.size() != (size_t) numLayers)
            return false;
        for (int i = 0; i < numLayers; ++i)
            if (k.layers[(size_t) i].halfWidth != layers[i].halfWidth || k.layers[(size_t) i].colour != layers[i].colour)
                return false;
        return true;
    };
    auto found = std::find_if (kept.begin(), kept.end(), sameStack);
    if (found == kept.end())
    {
        found = kept.begin() + (std::ptrdiff_t) nextToReplace;
        nextToReplace = (nextToReplace + 1) % kept.size();
        found->layers.assign (layers, layers + numLayers);
        found->scale = scale;
        found->profile = makeProfile (layers, numLayers, scale, reach);
    }
    return found->profile;
}

// Far from the path the distance is smooth: it is worked out every second device pixel in x
// and y (at scale 2, every logical pixel) and interpolated between. Near the path, where the
// stack's strongest layers end, and where the distance folds, every pixel is worked out.
constexpr int kCoarseStep = 2;
// The grid only pays where a device pixel is at most half a logical one: at scale 1 the band
// worked out exactly and the folded cells take back what it saves.
constexpr float kCoarseFromScale = 2.0f;
// ... and where the stack reaches at least this many times as far as the band worked out
// exactly.
constexpr float kCoarseWorthReach = 2.0f;
// ... and over an area this large: a small one costs little either way.
constexpr int kCoarseFromPixels = 64 * 64;
// A pixel farther than this from the path has no path between the grid points it is
// interpolated from: they lie within half a cell's diagonal (the square root of 2) of it.
constexpr float kLeastExactReach = 1.5f;
// Exact out to a pixel beyond the narrowest layer's antialiased edge: there the stack's
// strongest layers end and the path's turns bend the distance most.
constexpr float kExactBeyondNarrowest = 1.0f;
// A cell whose corners' distances change by less than this (squared, per pixel) holds a crest.
// Over a crest whose two slopes differ by an angle a interpolation is off by up to sin (a / 2)
// pixels, while the slope across the cell reads cos (a / 2): left alone, a crest is off by at
// most a seventh of a pixel.
constexpr float kUnfoldedSlopeSquared = 0.98f;

// The area is cut into bands of columns; each band holds rows only where the path comes
// within reach, and only those rows are worked out, looked up and laid down.
constexpr int kBandWidth = 16;

// Device-pixel box of the pixels within reach of a segment's ends, cut to the area.
juce::Rectangle<int> boxWithin (const Segment& s, float reach, int width, int height) noexcept
{
    const int x0 = std::max (0, (int) std::floor (std::min (s.x, s.x + s.dx) - reach));
    const int x1 = std::min (width, (int) std::ceil (std::max (s.x, s.x + s.dx) + reach));
    const int y0 = std::max (0, (int) std::floor (std::min (s.y, s.y + s.dy) - reach));
    const int y1 = std::min (height, (int) std::ceil (std::max (s.y, s.y + s.dy) + reach));
    return { x0, y0, std::max (0, x1 - x0), std::max (0, y1 - y0) };
}

// Squared distances to distances, in place.
template <size_t size>
void takeRoots (std::array<float, size>& values) noexcept
{
    Orvane::Simd::PixelLanes::squareRoots (values.data(), static_cast<int> (size));
}

// The rows of each band of an area the segments come within reach of, rounded out to whole
// multiples of `rowMultiple` (for a clip that lands on whole logical pixels).
std::vector<juce::Range<int>> bandRowsWithin (const std::vector<Segment>& segments, float reach, int width, int height, int rowMultiple)
{
    std::vector<juce::Range<int>> bandRows ((size_t) ((width + kBandWidth - 1) / kBandWidth));
    for (const auto& segment : segments)
    {
        const auto box = boxWithin (segment, reach, width, height);
        if (box.isEmpty())
            continue;
        for (int band = box.getX() / kBandWidth; band <= (box.getRight() - 1) / kBandWidth; ++band)
        {
            auto& r = bandRows[(size_t) band];
            r = r.isEmpty() ? box.getVerticalRange() : r.getUnionWith (box.getVerticalRange());
        }
    }
    for (auto& r : bandRows)
        if (! r.isEmpty())
            r = { r.getStart() / rowMultiple * rowMultiple, std::min (height, (r.getEnd() + rowMultiple - 1) / rowMultiple * rowMultiple) };
    return bandRows;
}

// Kept storage grows by an eighth more than asked for.
constexpr int kRoomToSpare = 8;

// Storage kept from frame to frame and never cleared whole: pages a large window's area never
// needs are never touched, so they take no memory.
template <typename T>
class Scratch
{
public:
    T* reserve (size_t size)
    {
        if (size > capacity)
        {
            // With room to spare: the areas drawn grow a little from frame to frame.
            capacity = size + size / kRoomToSpare;
            data.reset (new T[capacity]);
        }
        return data.get();
    }

private:
    std::unique_ptr<T[]> data;
    size_t capacity = 0;
};

// The squared distance to the path at every step-th device pixel of the area (in x and y), in
// the rows each band needs: a point not within reach of any segment keeps the reach's square.
class DistanceGrid
{
public:
    // The storage is the caller's, kept from frame to frame: only the points the bands need are
    // ever written, so a large window's area is not cleared whole at every frame.
    DistanceGrid (Scratch<float>& storage, Scratch<int>& nearestStorage, int stepIn, float reachIn, int areaWidth, int areaHeight)
        : step (stepIn), reach (reachIn), width (areaWidth), height (areaHeight), bands ((width + kBandWidth - 1) / kBandWidth),
          columns (bands * kBandWidth / step + 2), rows (height / step + 2), stride ((size_t) columns + kLanes), tracksNearest (step > 1),
          values (storage.reserve (stride * (size_t) rows)), nearest (tracksNearest ? nearestStorage.reserve (stride * (size_t) rows) : nullptr)
    {
    }

    // Every grid point a band's pixels are worked out from starts beyond reach.
    void clear (const std::vector<Segment>& segments)
    {
        bandRows = bandRowsWithin (segments, reach, width, height, 1);
        const float farthest = reach * reach;
        forEachBandPoint ([this, farthest] (size_t row, int first, int last) {
            std::fill (values + row + (size_t) first, values + row + (size_t) last, farthest);
            if (tracksNearest)
                std::fill (nearest + row + (size_t) first, nearest + row + (size_t) last, 0);
        });
    }

    // Lowers each grid point's squared distance within reach of the segment to the segment's,
    // and (on a coarse grid) notes which segment is the nearest.
    ORVANE_LANE_CLONES void lowerTo (const Segment& segment, int index) noexcept
    {
        // Points just beyond the area's edge too: the last pixels are interpolated from them.
        const auto box = boxWithin (segment, reach, columns * step, rows * step);
        const int i0 = (box.getX() + step - 1) / step, i1 = std::min (columns, (box.getRight() + step - 1) / step);
        const int j0 = (box.getY() + step - 1) / step, j1 = std::min (rows, (box.getBottom() + step - 1) / step);
        if (i0 >= i1 || j0 >= j1)
            return;

        // Copied out, so that the stores below cannot alias them and the loop runs on lanes.
        const float sx = segment.x, sy = segment.y, dx = segment.dx, dy = segment.dy, inv = segment.invLengthSquared;
        const float spacing = (float) step;
        const float firstPx = (float) (i0 * step) + 0.5f - sx;
        for (int j = j0; j < j1; ++j)
        {
            float* const row = values + (size_t) j * stride;
            int* const nearestRow = tracksNearest ? nearest + (size_t) j * stride : nullptr;
            const float py = (float) (j * step) + 0.5f - sy;

            // Eight points at a time on vector lanes. A row's last run may reach past the box:
            // those points get their true distance to the segment too, if nearer than what
            // they hold, which leaves every point's least distance as it should be.
            for (int i = i0; i < i1; i += kLanes)
            {
                const float first = firstPx + spacing * (float) (i - i0);
                const WideLanes d = squaredDistanceTo (dx, dy, inv, first + spacing * kLaneOffsets, py);
                WideLanes kept;
                std::memcpy (&kept, row + i, sizeof (kept));
                const auto closer = d < kept;
                kept = closer ? d : kept;
                std::memcpy (row + i, &kept, sizeof (kept));
                if (tracksNearest)
                {
                    WideIntLanes keptIndex;
                    std::memcpy (&keptIndex, nearestRow + i, sizeof (keptIndex));
                    keptIndex = closer ? WideIntLanes { index, index, index, index, index, index, index, index } : keptIndex;
                    std::memcpy (nearestRow + i, &keptIndex, sizeof (keptIndex));
                }
            }
        }
    }

    const float* pointRow (int j) const noexcept { return values + (size_t) j * stride; }
    const int* nearestRow (int j) const noexcept { return nearest + (size_t) j * stride; }

    const int step;
    const float reach;
    const int width, height, bands;
    const int columns, rows; // whole bands wide, and a point beyond the last
    const size_t stride;     // a row's points and room for a last run of lanes to overrun
    const bool tracksNearest;
    std::vector<juce::Range<int>> bandRows; // in device pixels

private:
    // The grid points within and just beyond each band's rows and columns: those its pixels are
    // interpolated from, and a row more above, for strips rounded out to whole logical pixels.
    template <typename Fn>
    void forEachBandPoint (Fn&& fn)
    {
        for (int band = 0; band < bands; ++band)
        {
            const auto r = bandRows[(size_t) band];
            if (r.isEmpty())
                continue;
            const int first = band * kBandWidth / step, last = std::min (columns, (band + 1) * kBandWidth / step + 1);
            const int lastRow = std::min (rows, (r.getEnd() - 1) / step + 2);
            for (int j = std::max (0, r.getStart() / step - 1); j < lastRow; ++j)
                fn ((size_t) j * stride, first, last);
        }
    }

    float* const values;
    int* const nearest; // the nearest segment's index at each point
};

// Rows looked up together before they are blended: few enough that they stay in the
// processor's cache between the two, and a whole number of the coarse grid's rows.
constexpr int kRowsAtOnce = 16;
static_assert (kRowsAtOnce % kCoarseStep == 0);

// The colours of the strips blended straight into the copy's target, every pixel at the extra
// alpha the copy would blend the image's pixel at. A few rows at a time, the rows of each band
// the clip holds are looked up, then blended row by row along the clip's rectangles, which runs
// through the target in the order it lies in memory. Returns false, having drawn nothing, where
// the clip reaches beyond the strips (the copy's pixels there would not be the looked-up ones).
template <typename LookUpRow>
bool blendStrips (const OrvaneTheme::DirectCopy& copy, const std::vector<juce::Range<int>>& strips, LookUpRow&& lookUpRow)
{
    // The clip's rectangles in the image's pixels, each under every run of rows it crosses, and
    // the rows each band needs.
    struct Piece
    {
        int rowsAt;
        juce::Rectangle<int> pixels;
    };
    static thread_local std::vector<Piece> pieces;
    static thread_local std::vector<juce::Range<int>> bandNeeds;
    pieces.clear();
    bandNeeds.assign (strips.size(), {});
    const auto imageArea = copy.area - copy.origin;
    for (const auto& r : *copy.rectangles)
    {
        const auto within = (r - copy.origin).getIntersection (imageArea);
        if (within.isEmpty())
            continue;
        for (int band = within.getX() / kBandWidth; band <= (within.getRight() - 1) / kBandWidth; ++band)
        {
            if (! strips[(size_t) band].contains (within.getVerticalRange()))
                return false;
            auto& needs = bandNeeds[(size_t) band];
            needs = needs.isEmpty() ? within.getVerticalRange() : needs.getUnionWith (within.getVerticalRange());
        }
        for (int rowsAt = within.getY() / kRowsAtOnce; rowsAt <= (within.getBottom() - 1) / kRowsAtOnce; ++rowsAt)
            pieces.push_back ({ rowsAt, within });
    }
    std::sort (pieces.begin(), pieces.end(), [] (const Piece& a, const Piece& b) {
        return a.rowsAt != b.rowsAt ? a.rowsAt < b.rowsAt : a.pixels.getX() < b.pixels.getX();
    });

    static thread_local Scratch<juce::PixelARGB> rowsStorage;
    const int stride = (int) strips.size() * kBandWidth;
    auto* const rows = rowsStorage.reserve ((size_t) stride * kRowsAtOnce);
    const juce::Image::BitmapData target (copy.target, juce::Image::BitmapData::readWrite);
    const auto alphas = OrvaneTheme::runAlphasFor (copy.alpha);
    for (auto first = pieces.begin(); first != pieces.end();)
    {
        const int rowsAt = first->rowsAt;
        const auto last = std::find_if (first, pieces.end(), [rowsAt] (const Piece& p) { return p.rowsAt != rowsAt; });
        const juce::Range<int> these (rowsAt * kRowsAtOnce, std::min (imageArea.getBottom(), (rowsAt + 1) * kRowsAtOnce));
        for (size_t band = 0; band < bandNeeds.size(); ++band)
        {
            const auto needed = bandNeeds[band].getIntersectionWith (these);
            for (int y = needed.getStart(); y < needed.getEnd(); ++y)
                lookUpRow ((int) band, y, rows + (y - these.getStart()) * stride + (int) band * kBandWidth);
        }

        // Rectangles side by side in a row are blended as one run: the copy blends the first
        // pixel of each run of the clip's pixels at an alpha of its own below full opacity.
        const auto blendRun = [&] (int y, juce::Range<int> run) {
            if (run.isEmpty())
                return;
            const auto* row = rows + (y - these.getStart()) * stride;
            OrvaneTheme::blendInRunParts (run.getStart(), run.getLength(), alphas, [&] (int x, int count, juce::uint32 extra) {
                OrvaneTheme::blendArgbPixels (target, copy.origin.x + x, copy.origin.y + y, row + x, count, extra);
            });
        };
        for (int y = these.getStart(); y < these.getEnd(); ++y)
        {
            juce::Range<int> run;
            for (auto p = first; p != last; ++p)
            {
                if (! p->pixels.getVerticalRange().contains (y))
                    continue;
                if (p->pixels.getX() != run.getEnd())
                {
                    blendRun (y, run);
                    run = { p->pixels.getX(), p->pixels.getX() };
                }
                run.setEnd (p->pixels.getRight());
            }
            blendRun (y, run);
        }
        first = last;
    }
    return true;
}

// An antialiased edge touches pixels whose centres lie up to this far beyond it.
constexpr float kEdgeReach = 1.0f;

float widestHalfWidth (const StrokeLayer* layers, int numLayers) noexcept
{
    float widest = 0.0f;
    for (int k = 0; k < numLayers; ++k)
        widest = std::max (widest, layers[k].halfWidth);
    return widest;
}

// Everything the widest layer's antialiased edge can touch lies within this many device pixels
// of the path.
float stackReach (const StrokeLayer* layers, int numLayers, float scale) noexcept
{
    return widestHalfWidth (layers, numLayers) * scale + kEdgeReach;
}

int roundDown (int value, int multiple) noexcept
{
    return (value >= 0 ? value : value - multiple + 1) / multiple * multiple;
}

int roundUp (int value, int multiple) noexcept
{
    return roundDown (value + multiple - 1, multiple);
}
} // namespace

StackedStrokesGrid stackedStrokesGridFor (const StrokeLayer* layers, int numLayers, float scale, juce::Rectangle<int> deviceArea) noexcept
{
    float narrowest = std::numeric_limits<float>::max();
    for (int k = 0; k < numLayers; ++k)
        narrowest = std::min (narrowest, layers[k].halfWidth);
    const float exactReach = std::max (kLeastExactReach, narrowest * scale + 0.5f + kExactBeyondNarrowest);
    const float reach = stackReach (layers, numLayers, scale);
    const bool coarse = scale >= kCoarseFromScale && exactReach * kCoarseWorthReach <= reach
                     && deviceArea.getWidth() * deviceArea.getHeight() >= kCoarseFromPixels;
    return { coarse ? kCoarseStep : 1, exactReach };
}

void drawStackedStrokes (juce::Graphics& g, const juce::Path& path, const StrokeLayer* layers, int numLayers, StackedStrokesSampling sampleAs)
{
    if (numLayers <= 0 || path.isEmpty())
        return;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! (scale > 0.0f) || ! (widestHalfWidth (layers, numLayers) > 0.0f))
        return;

    // At a whole scale the strips the stack is laid down in are cut on whole logical pixels, so
    // that they clip as a list of rectangles rather than as a path.
    const int wholeScale = (int) scale;
    const bool wholeStrips = wholeScale >= 1 && (float) wholeScale == scale && kBandWidth % wholeScale == 0;
    const int align = wholeStrips ? wholeScale : 1;

    const float reach = stackReach (layers, numLayers, scale);
    auto area = (path.getBounds() * scale).expanded (reach).getSmallestIntegerContainer();
    area = juce::Rectangle<int>::leftTopRightBottom (roundDown (area.getX(), align), roundDown (area.getY(), align),
                                                     roundUp (area.getRight(), align), roundUp (area.getBottom(), align))
               .getIntersection ((g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer());
    if (area.isEmpty())
        return;

    const int width = area.getWidth(), height = area.getHeight();
    const auto segments = flatten (path, scale, area.getPosition());
    const auto sampling = sampleAs == StackedStrokesSampling::chosen ? stackedStrokesGridFor (layers, numLayers, scale, area)
                                                                     : StackedStrokesGrid { 1, 0.0f };
    const int step = sampling.step;

    // A coarse grid reaches beyond the stack by as far as a pixel lies from the points it is
    // interpolated from (half a cell's diagonal), so that every pixel within reach is
    // interpolated from points that are.
    static thread_local Scratch<float> gridStorage, exactStorage;
    static thread_local Scratch<int> nearestStorage;
    DistanceGrid grid (gridStorage, nearestStorage, step, step > 1 ? reach + kLeastExactReach : reach, width, height);
    grid.clear (segments);
    for (size_t i = 0; i < segments.size(); ++i)
        grid.lowerTo (segments[i], (int) i);

    // Where the path crosses between grid points the distance folds into a ridge that
    // interpolation would round off: there, and out to just past the narrowest layer's edge,
    // every pixel is worked out exactly.
    DistanceGrid exact (exactStorage, nearestStorage, 1, sampling.exactReach, step > 1 ? width : 0, step > 1 ? height : 0);
    if (step > 1)
    {
        exact.clear (segments);
        for (size_t i = 0; i < segments.size(); ++i)
            exact.lowerTo (segments[i], (int) i);
    }
    const auto& profile = keptProfile (layers, numLayers, scale, reach);
    const int lastStep = (int) profile.size() - 1;

    // Only rows within reach are looked up and laid down, in strips of columns.
    const auto strips = bandRowsWithin (segments, reach, width, height, align);
    juce::RectangleList<int> logicalStrips;
    juce::Path stripsPath;
    for (int band = 0; band < grid.bands; ++band)
    {
        const auto rows = strips[(size_t) band];
        if (rows.isEmpty())
            continue;
        const int left = band * kBandWidth, right = std::min (width, left + kBandWidth);
        if (wholeStrips)
            logicalStrips.addWithoutMerging ({ (area.getX() + left) / align, (area.getY() + rows.getStart()) / align, (right - left) / align,
                                               rows.getLength() / align });
        else
            stripsPath.addRectangle ((float) (area.getX() + left), (float) (area.getY() + rows.getStart()), (float) (right - left),
                                     (float) rows.getLength());
    }

    // The strips are in device pixels.
    juce::Graphics::ScopedSaveState saved (g);
    if (wholeStrips)
        g.reduceClipRegion (logicalStrips);
    else
        g.reduceClipRegion (stripsPath, juce::AffineTransform::scale (1.0f / scale));
    const auto imagePlacement = juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX() / scale, (float) area.getY() / scale);

    std::array<float, kBandWidth / kCoarseStep + 1> upperPoints {}, lowerPoints {}, points {};
    std::array<bool, kBandWidth / kCoarseStep> folded {};
    bool anyFolded = false;
    std::array<std::array<int, 4>, kBandWidth / kCoarseStep> cornerNearest {};
    std::array<float, kBandWidth> distances {}, nearPoints {};
    std::array<int, kBandWidth> steps {};
    int rootedBand = -1, rootedRow = -1;

    // The distances at a row of grid points and the next, over a band, and which cells between
    // them the distance folds in: where the path's nearest point jumps from one stretch of it to
    // another, across a narrow dip or inside a sharp turn, the distance rises to a crest between
    // the corners that interpolation would cut off. Along a smooth stretch it changes by a pixel
    // per pixel across the cell; over a crest the slopes on either side cancel.
    const auto rootCells = [&] (int j, int left) {
        const float* upper = grid.pointRow (j) + left / kCoarseStep;
        const float* lower = grid.pointRow (j + 1) + left / kCoarseStep;
        std::copy (upper, upper + upperPoints.size(), upperPoints.begin());
        std::copy (lower, lower + lowerPoints.size(), lowerPoints.begin());
        takeRoots (upperPoints);
        takeRoots (lowerPoints);
        const int* upperNearest = grid.nearestRow (j) + left / kCoarseStep;
        const int* lowerNearest = grid.nearestRow (j + 1) + left / kCoarseStep;
        anyFolded = false;
        for (size_t n = 0; n < folded.size(); ++n)
        {
            const float a = upperPoints[n], b = upperPoints[n + 1], c = lowerPoints[n], e = lowerPoints[n + 1];
            const float slopeX = (b - a + e - c) / (2.0f * kCoarseStep), slopeY = (c - a + e - b) / (2.0f * kCoarseStep);
            folded[n] = slopeX * slopeX + slopeY * slopeY < kUnfoldedSlopeSquared && std::min ({ a, b, c, e }) < reach;
            anyFolded = anyFolded || folded[n];
            cornerNearest[n] = { upperNearest[n], upperNearest[n + 1], lowerNearest[n], lowerNearest[n + 1] };
        }
    };

    // What the stack leaves on a row of a band's pixels, as the table gives it for their
    // distances. A band's rows are looked up top to bottom.
    const auto lookUpRow = [&](int band, int y, juce::PixelARGB* out) __attribute__ ((always_inline))
    {
        const int left = band * kBandWidth, count = std::min (width, left + kBandWidth) - left;
        if (band != rootedBand)
            rootedRow = -1;
        rootedBand = band;
        if (step == 1)
        {
            std::copy (grid.pointRow (y) + left, grid.pointRow (y) + left + count, distances.begin());
            takeRoots (distances);
        }
        else
        {
            const int j = y / kCoarseStep;
            if (j != rootedRow)
                rootCells (j, left);
            rootedRow = j;

            // Between grid rows, the mean of the two; between grid columns, likewise.
            const bool betweenRows = y % kCoarseStep != 0;
            for (size_t n = 0; n < points.size(); ++n)
                points[n] = betweenRows ? 0.5f * (upperPoints[n] + lowerPoints[n]) : upperPoints[n];
            for (size_t n = 0; n < (size_t) kBandWidth / 2; ++n)
            {
                distances[2 * n] = points[n];
                distances[2 * n + 1] = 0.5f * (points[n] + points[n + 1]);
            }

            const bool nearPath = exact.bandRows[(size_t) band].contains (y);
            if (nearPath)
            {
                const float* near = exact.pointRow (y) + left;
                std::copy (near, near + kBandWidth, nearPoints.begin());
                takeRoots (nearPoints);
                for (size_t x = 0; x < (size_t) kBandWidth; ++x)
                    distances[x] = nearPoints[x] < sampling.exactReach ? nearPoints[x] : distances[x];
            }

            // In a folded cell the pixels between its corners are worked out exactly from the
            // segments around those nearest its corners.
            for (int x = 0; x < count && anyFolded; ++x)
                if (folded[(size_t) x / 2] && (betweenRows || x % 2 != 0) && ! (nearPath && nearPoints[(size_t) x] < sampling.exactReach))
                    distances[(size_t) x] = distanceAround (segments, (float) (left + x) + 0.5f, (float) y + 0.5f, cornerNearest[(size_t) x / 2]);
        }

        // The table's far end is clear: beyond reach no layer covers anything.
        for (size_t x = 0; x < (size_t) kBandWidth; x += 4)
        {
            Lanes d;
            std::memcpy (&d, distances.data() + x, sizeof (d));
            IntLanes tableStep = __builtin_convertvector(d * kStepsPerPixel + 0.5f, IntLanes);
            tableStep = tableStep < lastStep ? tableStep : lastStep;
            std::memcpy (steps.data() + x, &tableStep, sizeof (tableStep));
        }
        for (int x = 0; x < count; ++x)
            out[x] = profile[(size_t) steps[(size_t) x]];
    };

    // Where the renderer would copy the image untransformed into a list of rectangles, the
    // colours are blended straight into its target instead, pixel for pixel as the copy blends
    // them: the image is neither written nor read back, and only the rows the clip holds are
    // looked up.
    const auto direct = wholeStrips ? OrvaneTheme::findDirectCopy (g, juce::Image::ARGB, width, height, imagePlacement) : std::nullopt;
    if (direct.has_value() && direct->area.isEmpty())
        return;
    if (direct.has_value() && direct->rectangles != nullptr && blendStrips (*direct, strips, lookUpRow))
        return;

    // Elsewhere the colours are laid out in an image kept from frame to frame, written only in
    // the strips, and copied.
    static thread_local juce::Image kept;
    if (kept.getWidth() < width || kept.getHeight() < height)
        kept = juce::Image (juce::Image::ARGB, std::max (width + width / kRoomToSpare, kept.getWidth()),
                            std::max (height + height / kRoomToSpare, kept.getHeight()), false, juce::SoftwareImageType());
    const auto image = kept.getWidth() == width && kept.getHeight() == height ? kept : kept.getClippedImage ({ width, height });
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int band = 0; band < grid.bands; ++band)
            for (int y = strips[(size_t) band].getStart(); y < strips[(size_t) band].getEnd(); ++y)
                lookUpRow (band, y, reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y)) + band * kBandWidth);
    }
    OrvaneTheme::drawImageTransformed (g, image, imagePlacement);
}
} // namespace Orvane::Ui::AnalyzerPaint
