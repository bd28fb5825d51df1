#include "analyzer/StackedStrokes.h"

#include "theme/KeptImageBlit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace Orvane::Ui::AnalyzerPaint
{
namespace
{
// Table steps per pixel of distance: an edge's cover is off by at most a 128th.
constexpr float kStepsPerPixel = 64.0f;

// Four floats on vector lanes (GCC and Clang vector extensions).
typedef float Lanes __attribute__ ((vector_size (16)));

struct Segment
{
    float x, y, dx, dy, invLengthSquared;
};

// The path as straight segments in device pixels, flattened as the renderer flattens a stroke.
std::vector<Segment> flatten (const juce::Path& path, float scale)
{
    std::vector<Segment> segments;
    juce::PathFlatteningIterator it (path, juce::AffineTransform::scale (scale), juce::Path::defaultToleranceForMeasurement);
    while (it.next())
    {
        const float dx = it.x2 - it.x1, dy = it.y2 - it.y1;
        const float lengthSquared = dx * dx + dy * dy;
        segments.push_back ({ it.x1, it.y1, dx, dy, lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f });
    }
    return segments;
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
} // namespace

void drawStackedStrokes (juce::Graphics& g, const juce::Path& path, const StrokeLayer* layers, int numLayers)
{
    if (numLayers <= 0 || path.isEmpty())
        return;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    float widest = 0.0f;
    for (int k = 0; k < numLayers; ++k)
        widest = std::max (widest, layers[k].halfWidth);
    if (! (scale > 0.0f) || ! (widest > 0.0f))
        return;

    // Everything the widest stroke's antialiased edge can touch, in device pixels.
    const float reach = widest * scale + 1.0f;
    const auto area = (path.getBounds() * scale).expanded (reach).getSmallestIntegerContainer().getIntersection ((g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer());
    if (area.isEmpty())
        return;

    const int width = area.getWidth(), height = area.getHeight();
    const float farthest = reach * reach;
    static thread_local std::vector<float> nearest; // squared distance to the path per pixel
    nearest.assign ((size_t) width * (size_t) height, farthest);
    // The rows each band of columns has pixels within reach in: only those are looked up and
    // laid down.
    constexpr int kBandWidth = 16;
    const int numBands = (width + kBandWidth - 1) / kBandWidth;
    static thread_local std::vector<juce::Range<int>> bandRows;
    bandRows.assign ((size_t) numBands, {});

    for (const auto& segment : flatten (path, scale))
    {
        // Copied out, so that the stores below cannot alias them and the loop runs on lanes.
        const float sx = segment.x - (float) area.getX(), sy = segment.y - (float) area.getY();
        const float dx = segment.dx, dy = segment.dy, inv = segment.invLengthSquared;

        // Pixel centres within reach of the segment's ends span this box.
        const int x0 = std::max (0, (int) std::floor (std::min (sx, sx + dx) - reach));
        const int x1 = std::min (width, (int) std::ceil (std::max (sx, sx + dx) + reach));
        const int y0 = std::max (0, (int) std::floor (std::min (sy, sy + dy) - reach));
        const int y1 = std::min (height, (int) std::ceil (std::max (sy, sy + dy) + reach));
        if (x0 >= x1 || y0 >= y1)
            continue;

        for (int band = x0 / kBandWidth; band <= (x1 - 1) / kBandWidth; ++band)
            bandRows[(size_t) band] = bandRows[(size_t) band].isEmpty() ? juce::Range<int> (y0, y1)
                                                                        : bandRows[(size_t) band].getUnionWith ({ y0, y1 });

        for (int y = y0; y < y1; ++y)
        {
            float* const row = nearest.data() + (size_t) y * (size_t) width;
            const float py = (float) y + 0.5f - sy;
            const float pyDy = py * dy;
            const float firstPx = (float) x0 + 0.5f - sx;
            const auto nearestOnSegment = [&] (auto px) {
                auto t = (px * dx + pyDy) * inv;
                t = t > 0.0f ? t : 0.0f;
                t = t < 1.0f ? t : 1.0f;
                const auto ex = px - t * dx, ey = py - t * dy;
                return ex * ex + ey * ey;
            };

            // Four pixels at a time on vector lanes, the rest one by one.
            int x = x0;
            for (; x + 4 <= x1; x += 4)
            {
                const float first = firstPx + (float) (x - x0);
                const Lanes d = nearestOnSegment (Lanes { first, first + 1.0f, first + 2.0f, first + 3.0f });
                Lanes kept;
                std::memcpy (&kept, row + x, sizeof (kept));
                kept = d < kept ? d : kept;
                std::memcpy (row + x, &kept, sizeof (kept));
            }
            for (; x < x1; ++x)
            {
                const float d = nearestOnSegment (firstPx + (float) (x - x0));
                row[x] = d < row[x] ? d : row[x];
            }
        }
    }

    // The stacks of the live curtain and of the EQ curve come back frame after frame: their
    // tables are kept while their layers and the scale stay the same.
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
    const auto& profile = found->profile;
    const auto lastStep = (int) profile.size() - 1;
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Path strips;
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int band = 0; band < numBands; ++band)
        {
            const auto rows = bandRows[(size_t) band];
            if (rows.isEmpty())
                continue;
            const int left = band * kBandWidth, right = std::min (width, left + kBandWidth);
            strips.addRectangle ((float) (area.getX() + left), (float) (area.getY() + rows.getStart()), (float) (right - left),
                                 (float) rows.getLength());
            for (int y = rows.getStart(); y < rows.getEnd(); ++y)
            {
                const float* row = nearest.data() + (size_t) y * (size_t) width;
                auto* out = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));
                for (int x = left; x < right; ++x)
                    if (row[x] < farthest)
                        out[x] = profile[(size_t) std::min (lastStep, (int) (std::sqrt (row[x]) * kStepsPerPixel + 0.5f))];
            }
        }
    }

    // Laid down only where it holds anything: the strips are in device pixels.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (strips, juce::AffineTransform::scale (1.0f / scale));
    OrvaneTheme::drawImageTransformed (g, image, juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX() / scale, (float) area.getY() / scale));
}
} // namespace Orvane::Ui::AnalyzerPaint
