// The layers between the grid and the nodes, kept over the mandala's square while they stand still.

#include "analyzer/AnalyzerPaintContext.h"
#include "theme/KeptImageBlit.h"

#include <cmath>

namespace Orvane::Ui
{
namespace
{
// Any change in one of these settings changes the key, which makes the kept image redraw.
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
    // Every field each node's tie() exposes, so moving, retyping or retuning any node changes the
    // key.
    for (const auto& node : p.nodes)
        key.addAll (node.tie());
}

void addValues (OrvaneTheme::LayerKey& key, const std::array<float, kUiDisplayPoints>& values)
{
    // All kUiDisplayPoints values go in, so any point of a curve that moved makes a new key.
    for (const auto v : values)
        key.add (v);
}

} // namespace

// Gathers everything the foreground paint reads: look, size, settings, parameters, live curves,
// markers and mouse. Two paints with equal keys are treated as drawing the same thing.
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

// Returning false tells the caller to paint the foreground directly. The kept image is only used
// when the whole clip lies inside the mandala's square.
bool SpectralAnalyzerView::paintKeptForeground (juce::Graphics& g, const PaintContext& ctx)
{
    const auto area = getMandalaArea();
    if (area.isEmpty() || ! area.contains (g.getClipBounds()))
        return false;

    // Layers that change from one paint to the next (live audio) are drawn directly: keeping
    // them would cost an image each frame.
    const auto key = foregroundKey (ctx);
    // The key must repeat on two paints in a row before an image is kept. The stored key is
    // updated first, so the next paint compares against this one.
    const bool held = key == lastForegroundKey;
    lastForegroundKey = key;
    if (! held)
        return false;

    // The image is drawn at device resolution; the transform below scales it back by 1 / scale and
    // moves it to the square's corner.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    auto& kept = keptForeground;
    // The image is rebuilt when it is empty or was drawn for another key, square or pixel scale.
    if (kept.image.isNull() || kept.key != key || kept.area != area || kept.scale != scale)
    {
        AnalyzerPaint::redrawKeptImage (kept.image, area, scale, [&] (juce::Graphics& kg) { paintForeground (kg, ctx); });
        kept.key = key;
        kept.area = area;
        kept.scale = scale;
    }

    // Most of the image is clear: its cover has the copy skip those stretches unread.
    juce::Graphics::ScopedSaveState saved (g);
    // Reset inside the saved state so that an opacity set by the caller does not fade the copy;
    // the state is restored on return.
    g.setOpacity (1.0f);
    kept.cover.drawImageTransformed (g, kept.image, juce::AffineTransform::scale (1.0f / scale).translated (static_cast<float> (area.getX()), static_cast<float> (area.getY())));
    return true;
}
} // namespace Orvane::Ui
