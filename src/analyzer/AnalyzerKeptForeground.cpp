// The layers between the grid and the nodes, kept over the mandala's square while they stand still.

#include "analyzer/AnalyzerPaintContext.h"
#include "theme/KeptImageBlit.h"

#include <cmath>

namespace Orvane::Ui
{
namespace
{
// The image is copied only over the tiles that hold anything: a translucent pixel costs a blend
// even where nothing was drawn.
constexpr int kCoverTile = 16;

void addSettings (OrvaneTheme::LayerKey& key, const Orvane::Settings& s)
{
    key.add (s.hoverGuidancePopouts).add (s.outputPeakTrace).add (s.liveInputSpectrum).add (s.processedOutputSpectrum);
    key.add (s.suppressionCurtain).add (s.sub500AdaptiveFocus).add (s.notchAuditionInvert).add (s.precisionScrollQ);
    key.add (s.auditionBlend).add (s.ballistics).add (s.visualLoad).add (s.adaptiveCeilingDb).add (s.fontIndex);
    key.add (s.depthOverdrive).add (s.mixTelemetry);
}

void addParameters (OrvaneTheme::LayerKey& key, const Orvane::Parameters& p)
{
    key.add (p.depth).add (p.sharpness).add (p.selectivity).add (p.curveSmooth).add (p.transientGuard).add (p.attackMs);
    key.add (p.releaseMs).add (p.stereoLink).add (p.msBalance).add (p.mix).add (p.hardMode).add (p.deltaListen);
    key.add (p.autoGain).add (p.bypass).add (p.sub500AdaptiveFocus).add (p.adaptiveCeilingDb).add (p.notchAuditionInvert);
    key.add (p.auditionBlendAmount).add (p.depthOverdrive).add (p.mixTelemetry);
    for (const auto& node : p.nodes)
        key.addAll (node.tie());
}

void addValues (OrvaneTheme::LayerKey& key, const std::array<float, kUiDisplayPoints>& values)
{
    for (const auto v : values)
        key.add (v);
}

bool holdsAnything (const juce::Image::BitmapData& pixels, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));
        for (int x = left; x < right; ++x)
            if (row[x].getAlpha() != 0)
                return true;
    }
    return false;
}

// The tiles of the image with any alpha, row by row, runs of them joined, in view coordinates.
juce::RectangleList<int> findCovered (const juce::Image& image, juce::Point<int> origin, float scale)
{
    juce::RectangleList<int> covered;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto toView = [&] (int x0, int y0, int x1, int y1) {
        const auto box = juce::Rectangle<float>::leftTopRightBottom (static_cast<float> (x0), static_cast<float> (y0),
                                                                     static_cast<float> (x1), static_cast<float> (y1));
        return (box / scale).getSmallestIntegerContainer() + origin;
    };

    const int tiles = (pixels.width + kCoverTile - 1) / kCoverTile;
    for (int top = 0; top < pixels.height; top += kCoverTile)
    {
        const int bottom = std::min (pixels.height, top + kCoverTile);
        int runStart = -1;
        // One step past the last tile ends a run that reaches the right edge.
        for (int tile = 0; tile <= tiles; ++tile)
        {
            const int left = tile * kCoverTile, right = std::min (pixels.width, left + kCoverTile);
            const bool any = tile < tiles && holdsAnything (pixels, left, top, right, bottom);
            if (any && runStart < 0)
                runStart = left;
            else if (! any && runStart >= 0)
            {
                covered.addWithoutMerging (toView (runStart, top, std::min (left, pixels.width), bottom));
                runStart = -1;
            }
        }
    }
    return covered;
}
} // namespace

std::uint64_t SpectralAnalyzerView::foregroundKey (const PaintContext& ctx) const
{
    OrvaneTheme::LayerKey key;
    key.add (ctx.look.themeIndex).add (ctx.look.glowColour).add (ctx.lightsOn).add (ctx.glow).add (ctx.look.fontIndex);
    key.add (ctx.look.uiTextScale).add (ctx.powerBypass).add (ctx.width).add (ctx.height);
    addSettings (key, ctx.settings);
    addParameters (key, ctx.parameters);

    addValues (key, displaySnapshot.inputDb);
    addValues (key, displaySnapshot.outputDb);
    addValues (key, displaySnapshot.reductionDb);
    addValues (key, peakTrace);
    for (const auto& m : markers)
        key.add (m.active).add (m.freqHz).add (m.levelDb).add (m.strength).add (m.lifeSec);

    key.add (mousePos.x).add (mousePos.y).add (mouseInPlot);
    return key.get();
}

bool SpectralAnalyzerView::paintKeptForeground (juce::Graphics& g, const PaintContext& ctx)
{
    const auto area = getMandalaArea();
    if (area.isEmpty() || ! area.contains (g.getClipBounds()))
        return false;

    // Layers that change from one paint to the next (live audio) are drawn directly: keeping
    // them would cost an image each frame.
    const auto key = foregroundKey (ctx);
    const bool held = key == lastForegroundKey;
    lastForegroundKey = key;
    if (! held)
        return false;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    auto& kept = keptForeground;
    if (kept.image.isNull() || kept.key != key || kept.area != area || kept.scale != scale)
    {
        AnalyzerPaint::redrawKeptImage (kept.image, area, scale, [&] (juce::Graphics& kg) { paintForeground (kg, ctx); });
        kept.key = key;
        kept.area = area;
        kept.scale = scale;
        kept.covered = findCovered (kept.image, area.getPosition(), scale);
    }

    juce::Graphics::ScopedSaveState saved (g);
    if (! g.reduceClipRegion (kept.covered))
        return true;
    g.setOpacity (1.0f);
    OrvaneTheme::drawImageTransformed (g, kept.image, juce::AffineTransform::scale (1.0f / scale).translated (static_cast<float> (area.getX()), static_cast<float> (area.getY())));
    return true;
}
} // namespace Orvane::Ui
