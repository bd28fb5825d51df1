#include "analyzer/ColumnSpanFill.h"

#include "simd/PixelLanes.h"
#include "theme/RendererState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Orvane::Ui::AnalyzerPaint
{
namespace
{
using OrvaneTheme::RendererState;
using RectangleClip = OrvaneTheme::SoftwareRectangleClip;
using LinearGradient = juce::RenderingHelpers::GradientPixelIterators::Linear;

// Samples of the curve's height per pixel column: enough that a crossed pixel's cover is within
// a few levels of the renderer's.
constexpr int kSamplesPerColumn = 16;
constexpr float kNoCurve = std::numeric_limits<float>::quiet_NaN();

struct Column
{
    int firstPartial = 0, firstFull = 0, endFull = 0, endPartial = 0; // device rows
};

int floorOf (float v) noexcept
{
    const int i = static_cast<int> (v);
    return i - (v < static_cast<float> (i) ? 1 : 0);
}

// The renderer takes a line's edge as upright within each row, at its middle, or within each
// of a few equal parts of the row where the line is shallower: an edge at 45 degrees covers a
// pixel up to a tenth more or less than its true area. Where a line runs flatter than this many
// pixels across per row, its parts are thin enough that its true height is as good.
constexpr float kFlatEnough = 4.0f;

struct FlatLine
{
    float x1, y1, slope, acrossPerRow, yMin, yMax, part;
    bool stepped, descending;

    FlatLine (const juce::PathFlatteningIterator& line) noexcept
        : x1 (line.x1), y1 (line.y1), slope (line.x2 != line.x1 ? (line.y2 - line.y1) / (line.x2 - line.x1) : 0.0f),
          acrossPerRow (slope != 0.0f ? 1.0f / slope : 0.0f), yMin (std::min (line.y1, line.y2)), yMax (std::max (line.y1, line.y2)),
          part (1.0f / (1.0f + std::floor (std::abs (acrossPerRow)))),
          stepped (slope != 0.0f && std::abs (acrossPerRow) < kFlatEnough), descending (slope > 0.0f)
    {
    }

    // The curve's height at x as the renderer sees it: the line's height at x taken to the end of
    // the part of its row it falls in that the upright edge in that part has passed.
    float heightAt (float x) const noexcept
    {
        const float exact = y1 + (x - x1) * slope;
        if (! stepped)
            return exact;
        const float row = static_cast<float> (floorOf (exact));
        const float rowStart = std::max (row, yMin);
        const float from = rowStart + static_cast<float> (floorOf ((exact - rowStart) / part)) * part;
        const float to = std::min ({ from + part, row + 1.0f, yMax });
        const float edgeX = x1 + (0.5f * (from + to) - y1) * acrossPerRow;
        return (x >= edgeX) == descending ? to : from;
    }
};

// The share of row `row` between each sample's height and the level, averaged over the column.
int coverLevel (const float* heights, int row, float level) noexcept
{
    const float top = (float) row, bottom = top + 1.0f;
    float covered = 0.0f;
    for (int s = 0; s < kSamplesPerColumn; ++s)
    {
        const float y = heights[s];
        if (std::isnan (y))
            continue;
        const float from = std::max (top, std::min (y, level)), to = std::min (bottom, std::max (y, level));
        covered += std::max (0.0f, to - from);
    }
    return std::min (255, (int) (covered * (256.0f / (float) kSamplesPerColumn)));
}

// One premultiplied colour laid over a run of pixels in a row, to the level PixelARGB::blend gives
// each of them: every channel keeps (256 - alpha) / 256 of itself, cut to whole levels, and takes
// the colour's on top, up to full. A gradient's rows are laid this way across the whole width
// they cover, four pixels at a time where the processor has the lanes for it.
void blendRun (juce::PixelARGB* pixel, int count, juce::PixelARGB colour) noexcept
{
    const int keep = 256 - colour.getAlpha();
    if (keep == 256)
        return; // a clear premultiplied colour leaves every pixel as it was
    int i = Orvane::Simd::PixelLanes::layColourOver (reinterpret_cast<juce::uint8*> (pixel), count, colour.getNativeARGB(), keep);
    for (; i < count; ++i)
        pixel[i].blend (colour);
}

void blendRun (juce::PixelRGB* pixel, int count, juce::PixelARGB colour) noexcept
{
    for (int i = 0; i < count; ++i)
        pixel[i].blend (colour);
}

// Column by column, only the rows the fill reaches: the whole ones at the row's colour, the
// crossed ones at their cover. The rows that every column of a narrow tile covers in full are
// laid a row at a time, in the pixels' own order in memory: most of a spectrum's fill.
template <typename Pixel>
void laySpans (const juce::Image::BitmapData& pixels, const juce::RectangleList<int>& clip, juce::Rectangle<int> area,
               const std::vector<float>& heights, const std::vector<Column>& columns, const std::vector<juce::PixelARGB>& rowColours,
               float level)
{
    const auto lay = [&] (int x, int y0, int y1, const auto& blend) {
        auto* pixel = pixels.getPixelPointer (x, y0);
        const auto* colour = rowColours.data() + (y0 - area.getY());
        for (int y = y0; y < y1; ++y, pixel += pixels.lineStride, ++colour)
            blend (*reinterpret_cast<Pixel*> (pixel), *colour, y);
    };

    // Narrow enough that a curve's ups and downs leave most of a tile's rows common to all its
    // columns, wide enough that each row of a tile is a few whole cache lines.
    constexpr int kTileWidth = 16;
    for (const auto& r : clip)
        for (int left = r.getX(); left < r.getRight(); left += kTileWidth)
        {
            const auto box = r.withLeft (left).withRight (std::min (r.getRight(), left + kTileWidth)).getIntersection (area);
            if (box.isEmpty())
                continue;

            int commonTop = box.getY(), commonBottom = box.getBottom();
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const auto& c = columns[(size_t) (x - area.getX())];
                commonTop = std::max (commonTop, c.firstFull);
                commonBottom = std::min (commonBottom, c.endFull);
            }
            for (int y = commonTop; y < commonBottom; ++y)
                blendRun (reinterpret_cast<Pixel*> (pixels.getPixelPointer (box.getX(), y)), box.getWidth(),
                          rowColours[(size_t) (y - area.getY())]);

            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const auto& c = columns[(size_t) (x - area.getX())];
                const int top = std::max (box.getY(), c.firstPartial), bottom = std::min (box.getBottom(), c.endPartial);
                if (top >= bottom)
                    continue;
                const int fullTop = juce::jlimit (top, bottom, c.firstFull), fullBottom = juce::jlimit (fullTop, bottom, c.endFull);
                const float* const samples = heights.data() + (size_t) (x - area.getX()) * kSamplesPerColumn;
                const auto partly = [&] (Pixel& dest, const juce::PixelARGB& colour, int y) {
                    const int cover = coverLevel (samples, y, level);
                    if (cover >= 255)
                        dest.blend (colour);
                    else if (cover > 0)
                        dest.blend (colour, (juce::uint32) cover);
                };
                const auto fully = [] (Pixel& dest, const juce::PixelARGB& colour, int) { dest.blend (colour); };
                lay (x, top, fullTop, partly);
                if (commonTop < commonBottom)
                {
                    lay (x, fullTop, std::min (fullBottom, commonTop), fully);
                    lay (x, std::max (fullTop, commonBottom), fullBottom, fully);
                }
                else
                    lay (x, fullTop, fullBottom, fully);
                lay (x, fullBottom, bottom, partly);
            }
        }
}
} // namespace

bool fillColumnSpans (juce::Graphics& g, const juce::Path& curve, float level)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (renderer == nullptr)
        return false;

    auto& state = RendererState::of (*renderer);
    if (state.clip == nullptr)
        return true;
    const auto* clip = dynamic_cast<const RectangleClip*> (state.clip.get());
    const auto transform = state.transform.getTransform();
    const auto& fill = state.fillType;
    if (clip == nullptr || transform.mat01 != 0.0f || transform.mat10 != 0.0f || ! (transform.mat00 > 0.0f)
        || ! (transform.mat11 > 0.0f) || ! fill.isGradient() || fill.gradient->isRadial)
        return false;

    // The curve and the level in device pixels.
    const float deviceLevel = level * transform.mat11 + transform.mat12;
    const auto curveBounds = curve.getBoundsTransformed (transform);
    const auto reach = juce::Rectangle<float>::leftTopRightBottom (curveBounds.getX(), std::min (curveBounds.getY(), deviceLevel),
                                                                   curveBounds.getRight(), std::max (curveBounds.getBottom(), deviceLevel));
    if (state.image.getFormat() != juce::Image::ARGB && state.image.getFormat() != juce::Image::RGB)
        return false;
    const auto area = reach.getSmallestIntegerContainer().getIntersection (clip->getClipBounds()).getIntersection (state.image.getBounds());
    if (area.isEmpty())
        return true;

    // The colour of each row, looked up as the renderer looks a gradient up for a row.
    static thread_local std::vector<juce::PixelARGB> rowColours;
    rowColours.resize ((size_t) area.getHeight());
    {
        auto gradient = *fill.gradient;
        gradient.multiplyOpacity (fill.getOpacity());
        auto t = fill.transform.followedBy (transform).translated (-0.5f, -0.5f);
        if (t.isOnlyTranslation())
        {
            gradient.point1.applyTransform (t);
            gradient.point2.applyTransform (t);
            t = {};
        }
        juce::HeapBlock<juce::PixelARGB> table;
        const int entries = gradient.createLookupTable (t, table);
        // The iterator clamps its index to the count it is given, so it takes the last entry's
        // index, as the renderer's own gradient filler gives it: rows beyond the gradient's end
        // then take its end colour instead of reading past the table.
        LinearGradient rows (gradient, t, table, entries - 1);
        if (! rows.vertical)
            return false;
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            rows.setY (y);
            rowColours[(size_t) (y - area.getY())] = rows.getPixel (0);
        }
    }

    // The curve's height at evenly spaced points across each column, from its flattened lines.
    static thread_local std::vector<float> heights;
    heights.assign ((size_t) area.getWidth() * kSamplesPerColumn, kNoCurve);
    const float left = (float) area.getX(), step = 1.0f / (float) kSamplesPerColumn;
    const int lastSample = area.getWidth() * kSamplesPerColumn - 1;
    juce::PathFlatteningIterator it (curve, transform);
    while (it.next())
    {
        const float x1 = std::min (it.x1, it.x2), x2 = std::max (it.x1, it.x2);
        const int first = std::max (0, (int) std::ceil ((x1 - left) * (float) kSamplesPerColumn - 0.5f));
        const int last = std::min (lastSample, (int) std::ceil ((x2 - left) * (float) kSamplesPerColumn - 0.5f) - 1);
        const FlatLine line (it);
        for (int s = first; s <= last; ++s)
            heights[(size_t) s] = line.heightAt (left + ((float) s + 0.5f) * step);
    }

    // Per column: the rows any sample reaches and the rows all of them cover in full, which
    // only a column wholly on one side of the level has.
    static thread_local std::vector<Column> columns;
    columns.resize ((size_t) area.getWidth());
    for (size_t c = 0; c < columns.size(); ++c)
    {
        const float* const h = heights.data() + c * kSamplesPerColumn;
        auto& column = columns[c];
        column = {};
        float highest = deviceLevel, lowest = deviceLevel, above = 0.0f, below = 0.0f;
        for (int s = 0; s < kSamplesPerColumn; ++s)
        {
            if (std::isnan (h[s]))
                continue;
            highest = std::min (highest, h[s]);
            lowest = std::max (lowest, h[s]);
            (h[s] <= deviceLevel ? above : below) += 1.0f;
        }
        if (above + below == 0.0f)
            continue;
        column.firstPartial = (int) std::floor (highest);
        column.endPartial = (int) std::ceil (lowest);
        if (above == (float) kSamplesPerColumn)
        {
            const float nearest = *std::max_element (h, h + kSamplesPerColumn);
            column.firstFull = (int) std::ceil (nearest);
            column.endFull = (int) std::floor (deviceLevel);
        }
        else if (below == (float) kSamplesPerColumn)
        {
            const float nearest = *std::min_element (h, h + kSamplesPerColumn);
            column.firstFull = (int) std::ceil (deviceLevel);
            column.endFull = (int) std::floor (nearest);
        }
    }

    juce::Image::BitmapData pixels (state.image, juce::Image::BitmapData::readWrite);
    juce::RectangleList<int> rectangles (clip->clip);
    if (pixels.pixelFormat == juce::Image::ARGB)
        laySpans<juce::PixelARGB> (pixels, rectangles, area, heights, columns, rowColours, deviceLevel);
    else
        laySpans<juce::PixelRGB> (pixels, rectangles, area, heights, columns, rowColours, deviceLevel);
    return true;
}
} // namespace Orvane::Ui::AnalyzerPaint
