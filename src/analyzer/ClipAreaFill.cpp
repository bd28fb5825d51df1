#include "analyzer/ClipAreaFill.h"

#include "theme/RendererState.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Orvane::Ui::AnalyzerPaint
{
namespace
{
using OrvaneTheme::RendererState;
using RectangleClip = OrvaneTheme::SoftwareRectangleClip;

// Passes an edge table's runs on to a filler only within the clip's areas on each row.
template <typename Filler>
struct ClippedRuns
{
    Filler& filler;
    const juce::RectangleList<int>& clip;
    std::vector<juce::Range<int>>& spans; // the clip's areas on the current row
    int spansFrom = 0, spansUntil = 0;    // the rows the same areas hold on

    void setEdgeTableYPos (int y)
    {
        // The table is walked top to bottom and areas span many rows: they are looked up again
        // only on a row where one of them starts or ends.
        if (y < spansFrom || y >= spansUntil)
        {
            spans.clear();
            spansFrom = y;
            spansUntil = std::numeric_limits<int>::max();
            for (const auto& r : clip)
            {
                if (r.getY() <= y && y < r.getBottom())
                    spans.push_back ({ r.getX(), r.getRight() });
                spansUntil = std::min (spansUntil, r.getY() > y ? r.getY() : (r.getBottom() > y ? r.getBottom() : spansUntil));
            }
        }
        filler.setEdgeTableYPos (y);
    }

    bool inside (int x) const noexcept
    {
        return std::any_of (spans.begin(), spans.end(), [x] (auto s) { return s.contains (x); });
    }

    void handleEdgeTablePixel (int x, int alpha)
    {
        if (inside (x))
            filler.handleEdgeTablePixel (x, alpha);
    }

    void handleEdgeTablePixelFull (int x)
    {
        if (inside (x))
            filler.handleEdgeTablePixelFull (x);
    }

    template <typename Lay>
    void eachPart (int x, int width, Lay&& lay)
    {
        const juce::Range<int> run (x, x + width);
        for (const auto& s : spans)
        {
            const auto part = s.getIntersectionWith (run);
            if (! part.isEmpty())
                lay (part.getStart(), part.getLength());
        }
    }

    void handleEdgeTableLine (int x, int width, int alpha)
    {
        eachPart (x, width, [&] (int from, int length) { filler.handleEdgeTableLine (from, length, alpha); });
    }

    void handleEdgeTableLineFull (int x, int width)
    {
        eachPart (x, width, [&] (int from, int length) { filler.handleEdgeTableLineFull (from, length); });
    }
};

// An edge table seen through the clip's areas, for the renderer's own fillers to iterate.
struct ClippedTable
{
    const juce::EdgeTable& table;
    const juce::RectangleList<int>& clip;

    template <typename Filler>
    void iterate (Filler& filler) const
    {
        static thread_local std::vector<juce::Range<int>> spans;
        ClippedRuns<Filler> runs { filler, clip, spans };
        table.iterate (runs);
    }
};
} // namespace

bool fillPathByClipAreas (juce::Graphics& g, const juce::Path& path)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (renderer == nullptr)
        return false;

    auto& state = RendererState::of (*renderer);
    if (state.clip == nullptr || path.isEmpty())
        return true;
    const auto* clip = dynamic_cast<const RectangleClip*> (state.clip.get());
    if (clip == nullptr || ! state.fillType.isColour())
        return false;

    // The renderer's own edge table over the part of the clip the path reaches: rows and columns
    // beyond the path hold no edges. A table moves edges on its right bound a 256th of a pixel
    // inside, so it reaches a pixel beyond the path's, and the path's edges are cut at the clip's
    // bounds only, as the renderer cuts them.
    const auto transform = state.transform.getTransform();
    const auto area = path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1).getIntersection (clip->getClipBounds());
    if (area.isEmpty())
        return true;
    const juce::EdgeTable table (area, path, transform);
    ClippedTable clipped { table, clip->clip };
    state.fillWithSolidColour (clipped, state.fillType.colour.getPixelARGB(), false);
    return true;
}

void strokePathByClipAreas (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& type)
{
    juce::Path outline;
    type.createStrokedPath (outline, path, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (! fillPathByClipAreas (g, outline))
        g.fillPath (outline);
}
} // namespace Orvane::Ui::AnalyzerPaint
