// The graph's plot layers: panel, grid, spectra, peak trace, sub-500 Hz zone, ceiling line,
// solo band, suppression curtain, detector markers and the EQ target curve.

#include "analyzer/AnalyzerPaintContext.h"

#include "analyzer/AnalyzerGeometry.h"
#include "analyzer/ClipAreaFill.h"
#include "analyzer/ColumnSpanFill.h"
#include "analyzer/StackedStrokes.h"
#include "engine/EqNodeFormulas.h"
#include "processor/EqNodeLimits.h"
#include "processor/PluginProcessor.h"
#include "theme/DrawingHelpers.h"
#include "theme/KeptImageBlit.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Ui
{
namespace AnalyzerPaint
{
juce::Colour withAlphaFraction (juce::Colour colour, float alpha) noexcept
{
    return colour.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

void applySmoothingPasses (Values& values, float amount) noexcept
{
    constexpr float kPassesPerUnit = 10.0f;
    constexpr float kNegligiblePass = 0.001f;
    constexpr size_t kLast = kUiDisplayPoints - 1;

    const float passes = kPassesPerUnit * std::max (amount, 0.0f);
    const int fullPasses = static_cast<int> (std::floor (passes));
    const float partial = passes - static_cast<float> (fullPasses);

    const auto smoothed = [] (const Values& v) {
        Values out = v;
        for (size_t i = 1; i < kLast; ++i)
            out[i] = 0.25f * v[i - 1] + 0.5f * v[i] + 0.25f * v[i + 1];
        return out;
    };

    for (int pass = 0; pass < fullPasses; ++pass)
        values = smoothed (values);

    if (partial > kNegligiblePass)
    {
        const auto full = smoothed (values);
        for (size_t i = 1; i < kLast; ++i)
            values[i] += partial * (full[i] - values[i]);
    }
}

juce::Path joinSmoothed (const Points& points, float t)
{
    return joinSmoothed (points, t, 0, static_cast<int> (kUiDisplayPoints) - 1);
}

juce::Path joinSmoothed (const Points& points, float t, int first, int last)
{
    constexpr float kStraightJoin = 0.01f;
    constexpr int kLastPoint = static_cast<int> (kUiDisplayPoints) - 1;
    first = juce::jlimit (0, kLastPoint, first);
    last = juce::jlimit (first, kLastPoint, last);
    const auto at = [&points] (int i) { return points[static_cast<size_t> (i)]; };

    juce::Path path;
    path.preallocateSpace (4 * (last - first) + 8);

    if (t <= kStraightJoin)
    {
        path.startNewSubPath (at (first));
        for (int j = first + 1; j <= last; ++j)
            path.lineTo (at (j));
        return path;
    }

    // Segment j runs from where segment j - 1 ends to between points j - 1 and j, bent at
    // point j - 1; the first starts at point 0 and the last is followed by a line to the end.
    const auto segmentEnd = [&] (int j) {
        const auto corner = at (j - 1);
        return corner + ((corner + at (j)) * 0.5f - corner) * t;
    };
    const int start = std::max (first, 1);
    path.startNewSubPath (start == 1 ? at (0) : segmentEnd (start));
    for (int j = start + 1; j <= last; ++j)
        path.quadraticTo (at (j - 1), segmentEnd (j));

    if (last == kLastPoint)
        path.lineTo (at (kLastPoint));
    return path;
}

std::pair<int, int> pointsReaching (juce::Rectangle<float> plot, float x0, float x1, float pad) noexcept
{
    // A segment of the joined path is bent by the points up to two either side of it.
    constexpr int kPointReach = 2;
    constexpr int kLastPoint = static_cast<int> (kUiDisplayPoints) - 1;
    const float spacing = plot.getWidth() / static_cast<float> (kLastPoint);
    if (! (spacing > 0.0f))
        return { 0, kLastPoint };
    const auto pointAt = [&] (float x) { return juce::jlimit (0.0f, static_cast<float> (kLastPoint), (x - plot.getX()) / spacing); };
    return { std::max (0, static_cast<int> (std::floor (pointAt (x0 - pad))) - kPointReach),
             std::min (kLastPoint, static_cast<int> (std::ceil (pointAt (x1 + pad))) + kPointReach) };
}

void drawFittedLabel (juce::Graphics& g, const juce::String& text, float x, float y, float w, float h,
                      float size, juce::Justification justification)
{
    const auto whole = [] (float v) { return static_cast<int> (v); };
    OrvaneTheme::drawSafeFittedText (g, text, { whole (x), whole (y), whole (w), whole (h) }, size, true, justification);
}
} // namespace AnalyzerPaint

using namespace AnalyzerPaint;

namespace
{
constexpr float kPanelCorner = 8.0f;
// The mandala glows' hue turns about 18 colour levels per unit of phase and their radius a
// few pixels, at an alpha of a tenth or so: a held phase a quarter unit behind stays within
// three levels.
constexpr float kMandalaGlowPhaseStep = 0.25f;
constexpr juce::uint32 kDimAccentArgb = 0xff3e4552;
constexpr juce::uint32 kDimSecondaryArgb = 0xff343a46;

constexpr float kMinSpectrumSmoothing = 0.14f;
constexpr float kMinSpectrumJoin = 0.32f;
constexpr float kJoinPerSmoothing = 1.4f;

constexpr float kSub500U = 0.46598f;
constexpr float kHatchSpacing = 12.0f;

constexpr float kCeilingSpanDb = 18.0f;
constexpr float kHighestCeilingDb = -3.0f;
constexpr float kCeilingInset = 3.0f;

constexpr float kCurtainFloorDb = 18.0f;
constexpr float kQuietCurtainDb = 0.08f;

constexpr juce::uint32 kWeakMarkerArgb = 0xffff9a2e;

constexpr float kEqCurveMinDb = -18.0f;
constexpr float kEqCurveMaxDb = 14.0f;
constexpr float kLowCutDepthDb = -12.0f;
constexpr float kEqSmoothingShare = 0.65f;
constexpr float kMinEqJoin = 0.25f;

struct GlowLayers
{
    int count = 0;     // layers beyond the innermost one; none at ECO load or without glow
    float base = 0.0f; // the widest layer's extra width, in stroke widths
};

constexpr int kMostGlowLayers = 11;
// The glow amount the glow strokes reach their widest at.
constexpr float kStrongestGlow = 2.0f;

GlowLayers glowLayersFor (float c, Orvane::VisualLoadMode mode) noexcept
{
    if (mode == Orvane::ecoLoad || c <= OrvaneTheme::kNoGlowAmount)
        return {};

    const bool ultra = mode == Orvane::ultraLoad;
    return { ultra ? kMostGlowLayers : 7, 4.2f * c + (ultra ? 6.4f : 5.2f) };
}

constexpr float kGlowInnerWidth = 1.25f;

// Strokes a path as a soft glow of widening translucent layers under a bright core and a
// thin highlight. ECO load draws only the core and the highlight.
void strokeVitalGlowLine (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float glow,
                          Orvane::VisualLoadMode mode, float width)
{
    const float c = juce::jlimit (0.0f, kStrongestGlow, glow);
    const auto stroke = [&g, &path] (float strokeWidth) {
        strokePathByClipAreas (g, path, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };

    const auto layers = glowLayersFor (c, mode);

    if (layers.count > 0)
    {
        const float layerShare = 8.0f / static_cast<float> (layers.count + 1);
        std::array<StrokeLayer, kMostGlowLayers + 1> stack;
        int numLayers = 0;

        for (int k = layers.count; k >= 0; --k)
        {
            const float d = static_cast<float> (k) / static_cast<float> (layers.count);
            stack[(size_t) numLayers++] = { 0.5f * (d * layers.base + kGlowInnerWidth) * width,
                                            withAlphaFraction (colour, std::min (0.28f, std::exp (-2.8f * d * d) * layerShare * 0.095f * c)) };
        }

        drawStackedStrokes (g, path, stack.data(), numLayers);
    }

    g.setColour (colour.brighter (std::min (0.1f * c, 0.25f)).withAlpha (static_cast<juce::uint8> (0xf7)));
    stroke (width);
    g.setColour (colour.interpolatedWith (juce::Colours::white, std::min (0.16f * c + 0.56f, 0.88f))
                     .withAlpha (static_cast<juce::uint8> (0xf0)));
    stroke (width * 0.42f);
}

juce::Colour fixedColour (juce::uint32 argb)
{
    return juce::Colour (argb);
}

// How far a spectrum's corners are rounded off at a smoothing amount (at least lightly).
float spectrumJoin (float amount) noexcept
{
    const float a = juce::jlimit (kMinSpectrumSmoothing, 1.0f, amount);
    return std::min (1.0f, std::max (a, kMinSpectrumJoin) * kJoinPerSmoothing);
}

// An open path across the plot from 128 dB values, smoothed by the knob (at least lightly).
juce::Path buildSpectrumPath (const Values& values, float amount, juce::Rectangle<float> plot)
{
    return joinSmoothed (spectrumPoints (values, amount, plot), spectrumJoin (amount));
}

// The path continued down (or up) to a horizontal line below (or above) its ends and closed,
// for area fills.
juce::Path closedToLevel (juce::Path path, float y)
{
    const auto box = path.getBounds();
    path.lineTo (box.getRight(), y);
    path.lineTo (box.getX(), y);
    path.closeSubPath();
    return path;
}

// Fills between a curve and a horizontal line with the current fill: column by column into the
// pixels where the renderer allows it, which on a live frame costs a fraction of cutting the
// closed path to each area of the clip, and as the closed path where it does not.
void fillToLevel (juce::Graphics& g, const juce::Path& curve, float y)
{
    if (! fillColumnSpans (g, curve, y))
        g.fillPath (closedToLevel (curve, y));
}

// Draws once in each column band the clip reaches, with the clip cut to the band. A live frame's
// clip is a few areas in each band, and the renderer cuts every shape it fills to every area of
// the clip: on a large graph, shapes built and cut band by band cost less than one shape over all
// of them. Narrow bands are drawn as one: the pieces of the curves overlap by their reach on
// either side, and on a small graph building them costs more than the cuts save.
template <typename Draw>
void drawBandByBand (juce::Graphics& g, const ColumnBands& bands, juce::Rectangle<int> bounds, Draw&& draw)
{
    constexpr int kNarrowestBandDrawn = 160;
    if (bands.width < kNarrowestBandDrawn)
    {
        juce::Graphics::ScopedSaveState saved (g);
        draw (juce::Rectangle<int> (bands.left, bounds.getY(), bands.right - bands.left, bounds.getHeight()));
        return;
    }

    for (int x0 = bands.left; x0 < bands.right; x0 += bands.width)
    {
        const juce::Rectangle<int> band (x0, bounds.getY(), std::min (bands.width, bands.right - x0), bounds.getHeight());
        if (! g.clipRegionIntersects (band))
            continue;
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (band);
        draw (band);
    }
}

juce::ColourGradient verticalGradient (juce::Rectangle<float> plot, juce::Colour top, juce::Colour bottom)
{
    return juce::ColourGradient (top, plot.getX(), plot.getY(), bottom, plot.getX(), plot.getBottom(), false);
}

// The summed influence of the applied nodes at a frequency, in dB.
float eqCurveDb (float f, const Orvane::EqNodeArray& nodes) noexcept
{
    float sum = 0.0f;

    for (const auto& node : nodes)
    {
        if (! Orvane::isNodeApplied (node))
            continue;

        switch (node.type)
        {
            case Orvane::EqNodeType::lowCut: sum += kLowCutDepthDb * (1.0f - Orvane::lowCutGate (f, node)); break;
            case Orvane::EqNodeType::bell: sum += Orvane::bellBiasDb (f, node); break;
            case Orvane::EqNodeType::highShelf: sum += Orvane::shelfBiasDb (f, node); break;
            default: break;
        }
    }

    return juce::jlimit (kEqCurveMinDb, kEqCurveMaxDb, sum);
}
} // namespace

namespace AnalyzerPaint
{
Points spectrumPoints (const Values& values, float amount, juce::Rectangle<float> plot)
{
    auto smoothed = values;
    applySmoothingPasses (smoothed, juce::jlimit (kMinSpectrumSmoothing, 1.0f, amount));
    Points points;
    for (size_t i = 0; i < kUiDisplayPoints; ++i)
        points[i] = { AnalyzerGeometry::displayPointX (static_cast<int> (i), plot),
                      AnalyzerGeometry::levelToY (smoothed[i], plot) };
    return points;
}

CurtainShape curtainShape (const Values& reductionDb, float smooth, juce::Rectangle<float> plot)
{
    Values reduction = reductionDb;
    if (smooth > 0.005f)
        applySmoothingPasses (reduction, smooth);

    CurtainShape shape;
    const float largest = std::max (0.0f, *std::max_element (reduction.begin(), reduction.end()));
    if (largest <= kQuietCurtainDb)
        return shape;

    shape.intensity = std::min (1.0f, 2.0f * (largest - kQuietCurtainDb));
    for (size_t i = 0; i < kUiDisplayPoints; ++i)
        shape.points[i] = { AnalyzerGeometry::displayPointX (static_cast<int> (i), plot),
                            plot.getY() + plot.getHeight() * juce::jlimit (0.0f, 1.0f, reduction[i] / kCurtainFloorDb) };
    return shape;
}

float glowLineWidest (float glow, Orvane::VisualLoadMode mode, float width) noexcept
{
    const auto layers = glowLayersFor (juce::jlimit (0.0f, kStrongestGlow, glow), mode);
    return layers.count > 0 ? (layers.base + kGlowInnerWidth) * width : width;
}

float curtainEdgeReach (float glow, Orvane::VisualLoadMode mode) noexcept
{
    return 0.5f * glowLineWidest (glow, mode, kCurtainEdgeWidth) + kAntialiasPad;
}
} // namespace AnalyzerPaint

SpectralAnalyzerView::PaintContext SpectralAnalyzerView::makePaintContext() const
{
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    const auto& palette = look.getCurrentPalette();
    const auto parameters = processor.makeEngineParameters (processor.getPublishedNodes());

    const bool lightsOn = look.lightsOn;
    const float width = static_cast<float> (getWidth());
    const float height = static_cast<float> (getHeight());

    return { look,
             palette,
             processor.getSettings(),
             parameters,
             lightsOn,
             look.glowAmount,
             lightsOn ? look.glowColour : juce::Colour (kDimAccentArgb),
             lightsOn ? palette.c13 : juce::Colour (kDimSecondaryArgb),
             juce::jlimit (0.0f, 1.0f, parameters.curveSmooth),
             processor.isSwitchOn (Orvane::Param::hostBypass),
             width,
             height,
             AnalyzerGeometry::plotBounds (width, height) };
}

void SpectralAnalyzerView::paint (juce::Graphics& g)
{
    // Whoever asked for it (a hover, an edit, a new backdrop), a paint of the whole view shows
    // the live layers where they are now, and the next live frame repaints from there.
    if (g.getClipBounds().contains (getLocalBounds()))
        shownLive = makeLiveCurves();

    const auto ctx = makePaintContext();
    const bool lit = ctx.lightsOn;

    const bool mandala = lit && ctx.palette.renderMode == OrvaneTheme::mandalaRender;
    paintBackdrop (g, ctx, mandala);

    if (mandala)
    {
        paintMandala (g, ctx);
        paintGrid (g, ctx);
    }
    if (! (mandala && paintKeptForeground (g, ctx)))
        paintForeground (g, ctx);

    paintNodes (g, ctx);
    paintTitle (g, ctx);
    paintStatusPill (g, ctx);
}

void SpectralAnalyzerView::paintForeground (juce::Graphics& g, const PaintContext& ctx)
{
    if (ctx.lightsOn)
    {
        paintSpectra (g, ctx);
        if (! ctx.settings.sub500AdaptiveFocus)
            paintSub500Zone (g, ctx);
        paintCeilingLine (g, ctx);
        paintSoloBand (g, ctx);
        if (ctx.settings.suppressionCurtain)
            paintCurtain (g, ctx);
        paintMarkers (g, ctx);
    }

    paintEqCurve (g, ctx);
    paintCursorReadout (g, ctx);
}

float SpectralAnalyzerView::holdMandalaGlowPhase (float phase) noexcept
{
    return kMandalaGlowPhaseStep * std::floor (phase / kMandalaGlowPhaseStep);
}

bool SpectralAnalyzerView::BackdropKey::operator== (const BackdropKey& other) const noexcept
{
    return tie() == other.tie();
}

void SpectralAnalyzerView::paintBackdrop (juce::Graphics& g, const PaintContext& ctx, bool mandala)
{
    // The mandala's wide glows drift so slowly that holding their phase for a few frames
    // changes no pixel by more than a few levels; so they are kept with the backdrop and
    // redrawn when the held phase steps on, a few times a second.
    const bool withGrid = ! mandala;
    const float glowPhase = mandala ? holdMandalaGlowPhase (animPhase) : -1.0f;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const BackdropKey key { getWidth(), getHeight(), scale, ctx.look.themeIndex, ctx.look.glowColour.getARGB(), ctx.lightsOn,
                            ctx.glow, ctx.look.fontIndex, ctx.look.uiTextScale, withGrid, glowPhase };
    const int imageWidth = static_cast<int> (std::ceil (static_cast<float> (key.width) * scale));
    const int imageHeight = static_cast<int> (std::ceil (static_cast<float> (key.height) * scale));
    const auto paintLayers = [&] (juce::Graphics& target) {
        paintBackdropLayers (target, key);
        if (withGrid)
            paintGridLabels (target, ctx.plot, ctx.lightsOn);
    };

    // A degenerate size or scale is drawn directly.
    if (imageWidth < 1 || imageHeight < 1 || ! (scale > 0.0f))
    {
        paintLayers (g);
        return;
    }

    const auto opaque = getOpaqueArea();
    auto* chosen = &findBackdrop (key);

    // Until the key's own comes in, the one shown stands in for it, resized to the view.
    const auto placement = juce::AffineTransform::scale (1.0f / scale);
    const auto drawChosen = [&] {
        if (chosen->key == key)
            OrvaneTheme::drawImageTransformed (g, chosen->image, placement);
        else
            OrvaneTheme::drawKeptImageResized (g, chosen->image, chosen->key.pixelScale, getLocalBounds());
    };
    juce::Graphics::ScopedSaveState quality (g);
    g.setOpacity (1.0f);

    if (opaque.isEmpty())
    {
        drawChosen();
        return;
    }

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (opaque);
        drawChosen();
    }

    juce::RectangleList<int> corners (getLocalBounds());
    corners.subtract (opaque);
    OrvaneTheme::LayerKey cornerKey;
    cornerKey.add (key.width).add (key.height).add (key.themeIndex).add ((int) key.glowArgb).add (key.lightsOn).add (key.glowAmount);
    cornerKey.add (key.fontIndex).add (key.textScale).add (key.withGrid).add (key.mandalaPhase);
    size_t index = 0;
    for (const auto& corner : corners)
    {
        if (index < chosen->corners.size())
            chosen->corners[index++].draw (g, corner, cornerKey.get(), paintLayers);
        else
            paintLayers (g);
    }
}

juce::RectangleList<int> SpectralAnalyzerView::getOpaqueArea() const
{
    if (! isPanelOpaque (OrvaneTheme::getSharedLookAndFeel().getCurrentPalette()))
        return {};

    return OrvaneTheme::splitRoundedArea (getLocalBounds(), kPanelCorner).middle;
}

void SpectralAnalyzerView::paintBackdropLayers (juce::Graphics& g, const BackdropKey& key)
{
    const auto plot = AnalyzerGeometry::plotBounds (static_cast<float> (key.width), static_cast<float> (key.height));
    paintPanel (g, key);
    if (key.withGrid)
        paintGridLines (g, plot, key.lightsOn);
    if (key.mandalaPhase >= 0.0f)
        paintMandalaGlows (g, plot, key.glowAmount, key.mandalaPhase);
}

void SpectralAnalyzerView::paintPanel (juce::Graphics& g, const BackdropKey& key)
{
    const auto& palette = OrvaneTheme::getAllThemes()[static_cast<size_t> (key.themeIndex)];
    const float w = static_cast<float> (key.width), h = static_cast<float> (key.height);
    const bool light = palette.isLight;
    const auto accent = key.lightsOn ? juce::Colour (key.glowArgb) : juce::Colour (kDimAccentArgb);

    OrvaneTheme::fillRoundedVerticalGradient (g, juce::ColourGradient (palette.c3, 0.0f, 0.0f, palette.c4, 0.0f, h, false),
                                              { 0.0f, 0.0f, w, h }, kPanelCorner);
    g.setColour (withAlphaByte (juce::Colours::black, light ? 0x6b : 0xcc));
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, kPanelCorner, 1.6f);
    g.setColour (withAlphaByte (juce::Colours::white, light ? 0x8c : 0x17));
    g.drawLine (kPanelCorner, h - 0.5f, w - kPanelCorner, h - 0.5f, 1.0f);

    // Title strip.
    g.setColour (withAlphaByte (juce::Colours::black, 0x61));
    g.fillRoundedRectangle (2.0f, 2.0f, std::max (w - 4.0f, 0.0f), 24.0f, 6.0f);
    g.setColour (key.lightsOn ? withAlphaByte (accent, 0x33) : fixedColour (0x1f4b5563));
    if (w - 8.0f > 8.0f)
        g.fillRect (8.0f, 26.0f, w - 16.0f, 1.0f);

    // Glow wash over the plot.
    if (key.lightsOn && key.glowAmount > OrvaneTheme::kNoGlowAmount)
    {
        const auto plot = AnalyzerGeometry::plotBounds (w, h);
        const float cx = plot.getCentreX();
        g.setGradientFill (juce::ColourGradient (withAlphaFraction (accent, std::min (0.045f * key.glowAmount, 0.11f)), cx, plot.getY(),
                                                 accent.withAlpha (0.0f), cx, plot.getBottom(), false));
        g.fillRect (plot);
    }
}

namespace
{
const float kGridFreqs[] = { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 16000.0f };
const char* const kGridLabels[] = { "50", "100", "200", "500", "1K", "2K", "5K", "10K", "16K" };

struct GainLine
{
    float fraction;
    const char* label;
    bool zero;
};
const GainLine kGainLines[] = { { 0.0f, "+12", false }, { 0.25f, "+6", false }, { 0.5f, "0 DB", true }, { 0.75f, "-6", false }, { 1.0f, "-12", false } };

float gainLineY (const GainLine& line, juce::Rectangle<float> plot) noexcept
{
    return plot.getY() + plot.getHeight() * line.fraction;
}
} // namespace

void SpectralAnalyzerView::paintGrid (juce::Graphics& g, const PaintContext& ctx) const
{
    paintGridLines (g, ctx.plot, ctx.lightsOn);
    paintGridLabels (g, ctx.plot, ctx.lightsOn);
}

void SpectralAnalyzerView::paintGridLines (juce::Graphics& g, juce::Rectangle<float> plot, bool lit)
{
    if (plot.getHeight() > 0.0f)
    {
        g.setColour (fixedColour (lit ? 0x1c7d8a9c : 0x0e7d8a9c));
        for (const auto hz : kGridFreqs)
        {
            const float x = AnalyzerGeometry::freqToX (hz, plot);
            g.fillRect (juce::Rectangle<float> (static_cast<float> (static_cast<int> (x)), plot.getY(), 1.0f, plot.getHeight()));
        }
    }

    if (plot.getWidth() > 0.0f)
        for (const auto& line : kGainLines)
        {
            g.setColour (fixedColour (line.zero ? (lit ? 0x247d8a9c : 0x147d8a9c) : (lit ? 0x167d8a9c : 0x0b7d8a9c)));
            g.fillRect (juce::Rectangle<float> (plot.getX(), static_cast<float> (static_cast<int> (gainLineY (line, plot))), plot.getWidth(), 1.0f));
        }
}

void SpectralAnalyzerView::paintGridLabels (juce::Graphics& g, juce::Rectangle<float> plot, bool lit)
{
    // Over the mandala only the area it turns in repaints: text outside it is not laid out.
    const auto label = [&g] (const char* text, juce::Rectangle<float> box, float size, juce::Justification justification) {
        if (g.clipRegionIntersects (box.getSmallestIntegerContainer()))
            drawFittedLabel (g, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(), size, justification);
    };

    g.setColour (fixedColour (lit ? 0xe09aa3b2 : 0x599aa3b2));
    for (size_t k = 0; k < std::size (kGridFreqs); ++k)
    {
        const float x = AnalyzerGeometry::freqToX (kGridFreqs[k], plot);
        label (kGridLabels[k], { x - 20.0f, plot.getBottom() + 2.0f, 40.0f, 16.0f }, 9.0f, juce::Justification::centred);
    }

    for (const auto& line : kGainLines)
    {
        g.setColour (fixedColour (! lit ? 0x529aa3b2 : (line.zero ? 0xd99aa3b2 : 0xb29aa3b2)));
        label (line.label, AnalyzerGeometry::gainLabelBox (gainLineY (line, plot), plot), line.zero ? 8.6f : 8.2f,
               juce::Justification::centredRight);
    }
}

void SpectralAnalyzerView::paintSpectra (juce::Graphics& g, const PaintContext& ctx) const
{
    const auto& plot = ctx.plot;
    struct Spectrum
    {
        Points points;
        juce::ColourGradient fill;
        juce::Colour line;
        float thickness;
    };
    std::array<Spectrum, 2> spectra;
    size_t count = 0;
    const auto spectrum = [&] (const Values& values, juce::Colour fillTop, juce::Colour fillBottom, juce::Colour line, float thickness) { spectra[count++] = { spectrumPoints (values, ctx.smooth, plot), verticalGradient (plot, fillTop, fillBottom), line, thickness }; };

    const auto secondary = ctx.secondaryAccent;

    if (ctx.settings.liveInputSpectrum)
        spectrum (displaySnapshot.inputDb, withAlphaFraction (secondary, std::min (0.13f * ctx.glow + 0.17f, 0.48f)),
                  withAlphaByte (secondary, 0x04), withAlphaByte (secondary, 0x9e), kInputLineWidth);

    if (ctx.settings.processedOutputSpectrum)
        spectrum (displaySnapshot.outputDb, withAlphaByte (juce::Colours::white, 0x1c), juce::Colours::white.withAlpha (0.0f),
                  withAlphaByte (juce::Colours::white, 0xdb), kOutputLineWidth);

    const float join = spectrumJoin (ctx.smooth);
    drawBandByBand (g, liveBands(), getLocalBounds(), [&] (juce::Rectangle<int> band) {
        const auto [first, last] = pointsReaching (plot, static_cast<float> (band.getX()), static_cast<float> (band.getRight()),
                                                   kSpectrumLineReach);
        for (size_t k = 0; k < count; ++k)
        {
            const auto& s = spectra[k];
            const auto path = joinSmoothed (s.points, join, first, last);
            g.setGradientFill (s.fill);
            fillToLevel (g, path, plot.getBottom());
            g.setColour (s.line);
            strokePathByClipAreas (g, path, juce::PathStrokeType (s.thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    });

    if (ctx.settings.outputPeakTrace)
    {
        const float dashes[] = { 4.5f, 3.0f };
        juce::Path dashed;
        juce::PathStrokeType (kTraceLineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createDashedStroke (dashed, buildSpectrumPath (peakTrace, ctx.smooth, plot), dashes, 2);
        g.setColour (withAlphaByte (secondary.interpolatedWith (juce::Colours::white, 0.62f), 0xc2));
        if (! fillPathByClipAreas (g, dashed))
            g.fillPath (dashed);
    }
}

void SpectralAnalyzerView::paintSub500Zone (juce::Graphics& g, const PaintContext& ctx) const
{
    const auto& plot = ctx.plot;
    const float px = plot.getX(), py = plot.getY(), h = plot.getHeight();
    const float x500 = px + kSub500U * plot.getWidth();
    const float zoneWidth = std::max (x500 - px, 1.0f);
    const auto emerald = OrvaneTheme::accentEmerald;

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<float> (px, py, zoneWidth, h).toNearestInt());
        g.setGradientFill (juce::ColourGradient (withAlphaByte (emerald, 0x24), px, py,
                                                 withAlphaByte (emerald, 0x0d), px + zoneWidth, py, false));
        g.fillRect (juce::Rectangle<float> (px, py, zoneWidth, h));
        // One path for all the hatch lines: the renderer builds one edge table, not sixty.
        juce::Path hatch;
        for (float x = px - h; x < x500; x += kHatchSpacing)
            hatch.addLineSegment ({ x, py + h, x + h, py }, 0.9f);
        g.setColour (withAlphaByte (emerald, 0x18));
        g.fillPath (hatch);
    }

    g.setColour (withAlphaByte (emerald, 0xc7));
    g.drawLine (x500, py, x500, py + h, 1.5f);

    juce::Path badge;
    badge.startNewSubPath (x500, py + 3.0f);
    badge.lineTo (x500 + 6.0f, py + 6.0f);
    badge.lineTo (x500 + 4.8f, py + 13.0f);
    badge.lineTo (x500, py + 16.5f);
    badge.lineTo (x500 - 4.8f, py + 13.0f);
    badge.lineTo (x500 - 6.0f, py + 6.0f);
    badge.closeSubPath();
    g.setColour (fixedColour (0xdc091311));
    g.fillPath (badge);
    g.setColour (emerald.brighter (0.25f));
    g.strokePath (badge, juce::PathStrokeType (1.2f));
}

void SpectralAnalyzerView::paintCeilingLine (juce::Graphics& g, const PaintContext& ctx) const
{
    const auto& plot = ctx.plot;
    const float ceiling = ctx.settings.adaptiveCeilingDb;
    const float t = ceiling > kHighestCeilingDb ? -kHighestCeilingDb / kCeilingSpanDb
                                                : std::min (kCeilingSpanDb, -ceiling) / kCeilingSpanDb;
    // On a plot too low for both insets the line keeps to the top one.
    float y = std::min (plot.getY() + plot.getHeight() * t, plot.getBottom() - kCeilingInset);
    y = std::max (y, plot.getY() + kCeilingInset);

    const auto colour = OrvaneTheme::getGrMeterAccentColour (ctx.accent, ctx.palette).interpolatedWith (juce::Colours::white, 0.35f);

    juce::Path line, dashed;
    line.startNewSubPath (plot.getX(), y);
    line.lineTo (plot.getRight(), y);
    const float dashes[] = { 6.0f, 5.0f };
    juce::PathStrokeType (1.25f).createDashedStroke (dashed, line, dashes, 2);
    g.setColour (withAlphaByte (colour, 0x8f));
    g.fillPath (dashed);

    juce::Path arrows;
    arrows.addTriangle (plot.getX(), y - 4.0f, plot.getX() + 5.5f, y, plot.getX(), y + 4.0f);
    arrows.addTriangle (plot.getRight(), y - 4.0f, plot.getRight() - 5.5f, y, plot.getRight(), y + 4.0f);
    g.setColour (withAlphaByte (colour, 0xe0));
    g.fillPath (arrows);
}

void SpectralAnalyzerView::paintSoloBand (juce::Graphics& g, const PaintContext& ctx) const
{
    const auto& nodes = ctx.parameters.nodes;
    const auto soloed = std::find_if (nodes.begin(), nodes.end(),
                                      [] (const Orvane::EqTargetNode& n) { return Orvane::isNodeApplied (n) && n.solo; });

    if (soloed == nodes.end())
        return;

    const auto& plot = ctx.plot;
    const float px = plot.getX(), py = plot.getY(), w = plot.getWidth(), h = plot.getHeight();
    const float b = juce::jlimit (0.1f, 1.0f, ctx.parameters.auditionBlendAmount);
    const float k = 0.85f / std::max (soloed->q, Orvane::kMinNodeQ);
    const float spread = k < 0.08f ? 1.0570180f : std::exp2 (std::min (k, 1.8f));
    const float xl = AnalyzerGeometry::freqToX (std::max (soloed->freq / spread, AnalyzerGeometry::kMinFreqHz), plot);
    const float xr = AnalyzerGeometry::freqToX (std::min (soloed->freq * spread, AnalyzerGeometry::kMaxFreqHz), plot);
    const juce::Colour cyan (kInvertCyanArgb);
    const auto ruby = OrvaneTheme::accentRuby;

    if (ctx.settings.notchAuditionInvert)
    {
        g.setColour (withAlphaFraction (juce::Colours::black, 0.42f * b + 0.28f));
        g.fillRect (juce::Rectangle<float> (xl, py, std::max (xr - xl, 4.0f), h));
        g.setColour (withAlphaFraction (cyan, 0.45f * b + 0.35f));
        g.drawLine (xl, py, xl, py + h, 1.6f);
        g.drawLine (xr, py, xr, py + h, 1.6f);
        g.setColour (withAlphaFraction (cyan, 0.22f * b));
        g.drawLine (xl, py, xr, py + 18.0f, 1.2f);
        g.drawLine (xr, py, xl, py + 18.0f, 1.2f);
        return;
    }

    g.setColour (withAlphaFraction (juce::Colours::black, 0.38f * b + 0.16f));
    if (xl > px)
        g.fillRect (juce::Rectangle<float> (px, py, xl - px, h));
    if (px + w > xr)
        g.fillRect (juce::Rectangle<float> (xr, py, px + w - xr, h));

    const float bandWidth = std::max (xr - xl, 4.0f);
    const float cx = xl + bandWidth / 2.0f;
    g.setGradientFill (juce::ColourGradient (withAlphaFraction (ruby, 0.18f * b), cx, py,
                                             withAlphaFraction (ruby, 0.05f * b), cx, py + h, false));
    g.fillRect (juce::Rectangle<float> (xl, py, bandWidth, h));
    g.setColour (withAlphaFraction (ruby, 0.4f * b + 0.4f));
    g.drawLine (xl, py, xl, py + h, 1.3f);
    g.drawLine (xr, py, xr, py + h, 1.3f);
}

void SpectralAnalyzerView::paintCurtain (juce::Graphics& g, const PaintContext& ctx) const
{
    const auto& plot = ctx.plot;
    const auto shape = curtainShape (displaySnapshot.reductionDb, ctx.smooth, plot);
    if (shape.intensity <= 0.0f)
        return;

    const float intensity = shape.intensity;
    const float join = juce::jlimit (0.0f, 1.0f, kJoinPerSmoothing * ctx.smooth);
    const auto colour = ctx.parameters.deltaListen ? OrvaneTheme::accentRuby : ctx.accent;
    const auto fill = verticalGradient (plot, withAlphaFraction (colour, std::min (0.2f * ctx.glow + 0.2f, 0.66f) * intensity),
                                        withAlphaFraction (colour, 0.03f * intensity));
    const float glow = ctx.glow * intensity;
    const auto mode = static_cast<Orvane::VisualLoadMode> (ctx.settings.visualLoad);
    const auto belowTop = juce::Rectangle<float> (plot.getX(), plot.getY() + 1.0f, plot.getWidth(), std::max (plot.getHeight() - 1.0f, 0.0f))
                              .toNearestInt();

    drawBandByBand (g, liveBands(), getLocalBounds(), [&] (juce::Rectangle<int> band) {
        const auto [first, last] = pointsReaching (plot, static_cast<float> (band.getX()), static_cast<float> (band.getRight()),
                                                   curtainEdgeReach (glow, mode));
        const auto curve = joinSmoothed (shape.points, join, first, last);
        g.setGradientFill (fill);
        fillToLevel (g, curve, plot.getY());
        g.reduceClipRegion (belowTop);
        strokeVitalGlowLine (g, curve, colour, glow, mode, kCurtainEdgeWidth);
    });
}

void SpectralAnalyzerView::paintMarkers (juce::Graphics& g, const PaintContext& ctx) const
{
    const auto& plot = ctx.plot;
    const float px = plot.getX(), py = plot.getY(), w = plot.getWidth(), h = plot.getHeight();
    constexpr float kLabelWidth = 36.0f, kLabelHeight = 13.0f, kLabelCorner = 3.0f;

    const auto isShown = [] (const DetectorMarker& marker) { return marker.active && marker.lifeSec > 0.0f; };
    const auto diamondSize = [] (const DetectorMarker& marker) { return 4.6f + 1.8f * marker.strength; };
    // How far down the plot a marker's level puts it.
    const auto levelShare = [] (const DetectorMarker& marker) { return juce::jlimit (0.08f, 0.88f, marker.levelDb / AnalyzerGeometry::kSpectrumFloorDb); };

    // Each label above its diamond, then moved apart from the labels of close neighbours.
    std::array<juce::Rectangle<float>, kNumMarkers> labels;
    std::array<int, kNumMarkers> labelOf {};
    int numLabels = 0;
    for (size_t m = 0; m < markers.size(); ++m)
    {
        if (! isShown (markers[m]))
            continue;
        const float x = AnalyzerGeometry::freqToX (markers[m].freqHz, plot);
        const float bx = x - 18.0f < px + 2.0f ? px + 2.0f : std::min (x - 18.0f, px + w - 38.0f);
        const float by = std::max (py + 3.0f, py + h * levelShare (markers[m]) - diamondSize (markers[m]) - 16.0f);
        labelOf[m] = numLabels;
        labels[static_cast<size_t> (numLabels++)] = { bx, by, kLabelWidth, kLabelHeight };
    }
    AnalyzerGeometry::separateLabelBoxes (labels.data(), numLabels, plot);

    for (size_t m = 0; m < markers.size(); ++m)
    {
        const auto& marker = markers[m];
        if (! isShown (marker))
            continue;

        const float life = juce::jlimit (0.0f, 1.0f, marker.lifeSec / 2.0f);
        const float fade = std::pow (life, 1.35f);
        const float x = AnalyzerGeometry::freqToX (marker.freqHz, plot);
        const float v = levelShare (marker);
        const float y = py + h * v;
        const auto mc = juce::Colour (kWeakMarkerArgb).interpolatedWith (OrvaneTheme::accentRuby, marker.strength);

        juce::ColourGradient stem (mc.withAlpha (0.0f), x, py, mc.withAlpha (0.0f), x, py + h, false);
        stem.addColour (std::max (0.12, static_cast<double> (v)), withAlphaFraction (mc, 0.42f * fade));
        g.setGradientFill (stem);
        g.drawLine (x, py, x, py + h, 1.3f);

        if (ctx.glow > OrvaneTheme::kNoGlowAmount)
            OrvaneTheme::drawSoftRadialGlow (g, x, y, (0.85f + 0.25f * life) * (7.5f + 5.5f * marker.strength) * (0.7f * ctx.glow + 1.9f),
                                             mc, std::min (std::max (ctx.glow, 0.5f) * 0.48f * fade, 0.8f));

        const float d = diamondSize (marker);
        juce::Path diamond;
        diamond.startNewSubPath (x, y - d);
        diamond.lineTo (x + d, y);
        diamond.lineTo (x, y + d);
        diamond.lineTo (x - d, y);
        diamond.closeSubPath();
        g.setColour (withAlphaFraction (mc, 0.32f * fade));
        g.fillPath (diamond);
        g.setColour (withAlphaFraction (mc.interpolatedWith (juce::Colours::white, 0.45f), 0.92f * fade));
        g.strokePath (diamond, juce::PathStrokeType (1.25f));

        const auto box = labels[static_cast<size_t> (labelOf[m])];
        g.setColour (withAlphaFraction (juce::Colour (0xff0b0d14), 0.86f * fade));
        g.fillRoundedRectangle (box, kLabelCorner);
        g.setColour (withAlphaFraction (mc, 0.75f * fade));
        g.drawRoundedRectangle (box, kLabelCorner, 0.9f);
        g.setColour (withAlphaFraction (juce::Colours::white, 0.95f * fade));
        drawFittedLabel (g, formatFreqShort (marker.freqHz).toUpperCase(), box.getX(), box.getY(), kLabelWidth, kLabelHeight,
                         7.6f, juce::Justification::centred);
    }
}

void SpectralAnalyzerView::paintEqCurve (juce::Graphics& g, const PaintContext& ctx)
{
    const auto& plot = ctx.plot;
    const auto& nodes = ctx.parameters.nodes;
    const auto load = static_cast<Orvane::VisualLoadMode> (ctx.settings.visualLoad);

    // Where the curve runs, and (the key) that with how it looks.
    OrvaneTheme::LayerKey curveKey;
    curveKey.add (ctx.smooth);
    for (const auto& node : nodes)
        curveKey.addAll (Orvane::shapeOf (node).tie());
    auto shape = OrvaneTheme::LayerKey (curveKey).add (plot.getX()).add (plot.getY()).add (plot.getWidth()).add (plot.getHeight());
    shape.add (getWidth()).add (getHeight());
    auto key = OrvaneTheme::LayerKey (shape).add (ctx.lightsOn).add (ctx.accent).add (ctx.glow).add (static_cast<int> (load));

    constexpr float kCurveWidth = 2.0f, kDimCurveWidth = 1.4f, kAntialiasMargin = 2.0f;

    // The strips are cut to the view's bounds, which the shape holds.
    const auto outlineKey = key.get();
    auto& outline = eqCurveOutline;

    if (! outline.valid || outline.key != outlineKey)
    {
        Values curve;
        for (size_t i = 0; i < kUiDisplayPoints; ++i)
            curve[i] = eqCurveDb (AnalyzerGeometry::displayPointFreq (static_cast<int> (i)), nodes);

        const float smoothing = juce::jlimit (0.0f, 1.0f, kEqSmoothingShare * ctx.smooth);
        if (smoothing > 0.005f)
            applySmoothingPasses (curve, smoothing);

        Points points;
        for (size_t i = 0; i < kUiDisplayPoints; ++i)
            points[i] = { AnalyzerGeometry::displayPointX (static_cast<int> (i), plot), AnalyzerGeometry::gainToY (curve[i], plot) };

        outline.path = joinSmoothed (points, std::min (1.0f, std::max (ctx.smooth, kMinEqJoin) * kJoinPerSmoothing));

        // Everything the curve draws: its fill reaches the 0 dB line, its widest stroke half a width
        // around the path (the path's bounds hold its control points, so the curve lies inside).
        // Taken at the strongest glow, so that a new glow amount draws the same area anew and the
        // worker can draw it while the last one is shown.
        const float reach = 0.5f * (ctx.lightsOn ? glowLineWidest (kStrongestGlow, load, kCurveWidth) : kDimCurveWidth) + kAntialiasMargin;
        const auto area = outline.path.getBounds()
                              .getUnion ({ plot.getX(), plot.getCentreY(), plot.getWidth(), 0.0f })
                              .expanded (reach)
                              .getSmallestIntegerContainer()
                              .getIntersection (getLocalBounds());

        // Most of that box is empty: the copy is clipped to narrow strips, each as tall as the
        // curve, its fill and its glow are within it (the points hold every segment's corners).
        constexpr int kStripWidth = 32;
        const float margin = reach + 2.0f * plot.getWidth() / static_cast<float> (kUiDisplayPoints - 1);
        outline.strips.clear();
        for (int x0 = area.getX(); x0 < area.getRight(); x0 += kStripWidth)
        {
            float top = plot.getCentreY(), bottom = plot.getCentreY();
            for (const auto& p : points)
            {
                if (p.x >= static_cast<float> (x0) - margin && p.x <= static_cast<float> (x0 + kStripWidth) + margin)
                {
                    top = std::min (top, p.y);
                    bottom = std::max (bottom, p.y);
                }
            }
            outline.strips.add (juce::Rectangle<float> (static_cast<float> (x0), top - reach, static_cast<float> (kStripWidth), bottom - top + 2.0f * reach)
                                    .getSmallestIntegerContainer()
                                    .getIntersection (area));
        }

        outline.area = area;
        outline.key = outlineKey;
        outline.valid = true;
    }

    const auto& path = outline.path;

    // A paint that does not reach the curve (a corner, a band of the live layers) leaves its
    // kept image as it is, to be drawn anew when a paint shows it.
    juce::Graphics::ScopedSaveState saved (g);
    if (! g.reduceClipRegion (outline.strips))
        return;

    // The dim curve is one thin stroke, cheaper to draw than to copy: it is drawn in place, so
    // the lit curve's image outlasts a BYPASS and comes back with the lights unchanged.
    if (! ctx.lightsOn)
    {
        g.setColour (fixedColour (0x61475060));
        g.strokePath (path, juce::PathStrokeType (kDimCurveWidth));
        return;
    }

    // Drawn at the origin of the outline's area; reads nothing but what it holds, so it may run on
    // the worker.
    const auto origin = outline.area.getPosition();
    auto painter = [path, plot, accent = ctx.accent, glow = ctx.glow, load, origin] (juce::Graphics& cg) {
        cg.setOrigin (-origin);
        const float a = std::min (0.15f * glow + 0.13f, 0.5f);
        juce::ColourGradient fill = verticalGradient (plot, withAlphaFraction (accent, a), withAlphaFraction (accent, 0.72f * a));
        fill.addColour (0.5, withAlphaByte (accent, 0x05));
        cg.setGradientFill (fill);
        cg.fillPath (closedToLevel (path, plot.getCentreY()));

        strokeVitalGlowLine (cg, path, accent, glow, load, kCurveWidth);
    };

    const auto lookKey = outlineKey;
    const KeptEqGlow drawnFor { curveKey.get(), shape.get(), outline.area, g.getInternalContext().getPhysicalPixelScaleFactor() };
    const juce::Point<int> size { outline.area.getWidth(), outline.area.getHeight() };
    const float scale = drawnFor.scale;
    wantedEqGlow = drawnFor;

    // The same curve in another look or at another size of the view: the old image is shown
    // until the new one is in (an edit of the nodes is drawn at once, where the pointer is).
    const auto sameCurve = ! eqCurveCache.isEmpty() && keptEqGlow.curveKey == drawnFor.curveKey && keptEqGlow.scale == scale;
    if (! eqCurveCache.holds (lookKey, size, scale) && sameCurve && backdropBuilder != nullptr)
    {
        eqCurveCache.drawKeptAt (g, origin);
        {
            const std::lock_guard<std::mutex> hold (eqGlowBuilds->lock);
            if (eqGlowBuilds->wanted == lookKey)
                return;
            eqGlowBuilds->wanted = lookKey;
        }
        backdropBuilder->addJob ([builds = eqGlowBuilds, lookKey, drawnFor, size, scale, painter] {
            {
                const std::lock_guard<std::mutex> hold (builds->lock);
                if (builds->wanted != lookKey)
                    return;
            }
            auto image = OrvaneTheme::LayerCache::drawImage (size, scale, painter);
            const std::lock_guard<std::mutex> hold (builds->lock);
            if (builds->wanted == lookKey)
            {
                builds->finished = std::move (image);
                builds->finishedKey = lookKey;
                builds->finishedFor = drawnFor;
                builds->hasFinished = true;
            }
        });
        return;
    }

    {
        const std::lock_guard<std::mutex> hold (eqGlowBuilds->lock);
        eqGlowBuilds->wanted = 0;
        eqGlowBuilds->hasFinished = false;
        eqGlowBuilds->finished = {};
    }
    eqCurveCache.drawAt (g, origin, size, lookKey, painter);
    keptEqGlow = drawnFor;
}

bool SpectralAnalyzerView::takeBuiltEqGlow (bool repaintCurve)
{
    juce::Image image;
    std::uint64_t finishedKey = 0;
    {
        const std::lock_guard<std::mutex> hold (eqGlowBuilds->lock);
        if (! eqGlowBuilds->hasFinished)
            return false;
        image = std::move (eqGlowBuilds->finished);
        finishedKey = eqGlowBuilds->finishedKey;
        eqGlowBuilds->finished = {};
        eqGlowBuilds->hasFinished = false;
        eqGlowBuilds->wanted = 0;
        // One drawn for a curve or a size the view no longer wants is dropped.
        if (! (eqGlowBuilds->finishedFor == wantedEqGlow))
            return false;
    }
    keptEqGlow = wantedEqGlow;
    eqCurveCache.keep (std::move (image), finishedKey, { keptEqGlow.area.getWidth(), keptEqGlow.area.getHeight() }, keptEqGlow.scale);
    if (repaintCurve && eqCurveOutline.valid)
        repaint (eqCurveOutline.area);
    return true;
}
} // namespace Orvane::Ui
