// The graph's foreground: mandala backdrop, cursor readout, node dots with their width
// handles and mini-bars, the title and the status pill.

#include "analyzer/AnalyzerPaintContext.h"

#include "analyzer/AnalyzerGeometry.h"
#include "processor/EqNodeLimits.h"
#include "theme/DrawingHelpers.h"
#include "theme/JuceCompat.h"
#include "theme/KeptImageBlit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvane::Ui
{
using namespace AnalyzerPaint;
using OrvaneTheme::pointFromXAxis;

namespace
{
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
constexpr juce::uint32 kNodeBodyArgb = 0xff0f1218;
constexpr juce::uint32 kDimNodeArgb = 0xff525b6b;
constexpr juce::uint32 kDarkLabelArgb = 0xff0b0e14;
// Dot radii by emphasis. paintNodes draws a dragged node largest and a selected or hovered node
// next. Any other node gets the base size, and the dot's glow also scales with the radius chosen.
constexpr float kDraggedRadius = 11.2f;
constexpr float kEmphasisedRadius = 10.2f;
constexpr float kNodeRadius = 9.0f;
constexpr float kMiniBarDiameter = 2.0f * AnalyzerGeometry::kMiniBarButtonRadius;
constexpr float kMiniBarLabelBox = 13.0f;
// A tag brighter than this gets dark text, and a dimmer one gets white text.
constexpr float kReadableBrightness = 0.58f;
// Slots below this index keep the plain accent in nodeColour. Higher bell slots blend toward the
// secondary accent.
constexpr int kNumCoreSlots = 4;

juce::Colour hueColour (float phaseRate, float phase, float offset)
{
    // The hue advances linearly with the phase and wraps into 0…1 by subtracting its floor, so it
    // keeps cycling however large phase grows. For example, rate 0.012, phase 100 and offset 0.77
    // give 1.97, which wraps to 0.97.
    const float hue = phaseRate * phase + offset;
    return juce::Colour::fromHSV (hue - std::floor (hue), 0.92f, 1.0f, 1.0f);
}

void drawMiniBarButton (juce::Graphics& g, juce::Point<float> centre, const juce::String& label, bool on, bool hot,
                        juce::Colour colour, bool framed)
{
    const float half = kMiniBarDiameter / 2.0f;
    const juce::Rectangle<float> circle (centre.x - half, centre.y - half, kMiniBarDiameter, kMiniBarDiameter);
    juce::Colour labelColour;

    // Two styles. An on, framed button gets a dark disc with a coloured ring and a brightened
    // label. Any other button gets a filled disc: coloured when on, white when hot, a fixed idle
    // colour otherwise, with white or dark text to match.
    if (on && framed)
    {
        g.setColour (juce::Colour (kDarkLabelArgb));
        g.fillEllipse (circle);
        g.setColour (colour);
        g.drawEllipse (circle, 1.8f);
        labelColour = colour.brighter (0.25f);
    }
    else
    {
        g.setColour (on ? colour : (hot ? juce::Colours::white : juce::Colour (0xffe2e8f0)));
        g.fillEllipse (circle);
        labelColour = on ? juce::Colours::white : juce::Colour (kDarkLabelArgb);
    }

    g.setColour (labelColour);
    // The label box is anchored at the circle's top-left corner, not at its centre.
    drawFittedLabel (g, label, circle.getX(), circle.getY(), kMiniBarLabelBox, kMiniBarLabelBox, 7.6f, juce::Justification::centred);
}

juce::String formatGainTag (float gainDb)
{
    constexpr float kSignedAbove = 0.05f;
    // Only gains above 0.05 dB get a plus sign, so a value that rounds to 0.0 prints unsigned. For
    // example, 0.04 gives "0.0" and 0.06 gives "+0.1". Negative values carry their own minus.
    return gainDb > kSignedAbove ? "+" + juce::String (gainDb, 1) : juce::String (gainDb, 1);
}
} // namespace

namespace
{
constexpr float kMandalaPulseDepth = 0.045f;
// The mandala breathes by up to 4.5% of its radius: the pulse swings between 0.955 and 1.045 as
// sin (0.85·phi) goes round.
float mandalaPulse (float phi) { return 1.0f + kMandalaPulseDepth * std::sin (0.85f * phi); }
// Intensity follows glow linearly and is clamped. Glow 0 gives 0.45, glow 1 gives 0.8, and glow 2
// gives 1.15.
float mandalaIntensity (float glow) { return juce::jlimit (0.35f, 1.15f, 0.35f * glow + 0.45f); }
// The radius is 49% of the plot's shorter side, so a 600 by 300 plot gives 147.
float mandalaRadius (juce::Rectangle<float> plot) { return 0.49f * std::min (plot.getWidth(), plot.getHeight()); }
// The centre: a small circle, of a radius at least kLeastCore, in a soft glow kCoreGlowReach times as wide.
constexpr float kCoreShare = 0.06f, kLeastCore = 4.0f, kCoreGlowReach = 4.5f;
// The core radius is 6% of the pulsed mandala radius but at least 4 px. A radius of 147 at pulse 1
// gives 8.82. A plot whose shorter side is under about 136 px falls to the 4 px floor.
float coreRadius (juce::Rectangle<float> plot, float pulse) { return std::max (kCoreShare * (mandalaRadius (plot) * pulse), kLeastCore); }
// One hue serves the core ring in paintMandala and the centre glow, so both tint alike at the same
// phase.
juce::Colour coreColour (float phi) { return hueColour (0.014f, phi, 0.11f); }
} // namespace

juce::Rectangle<int> SpectralAnalyzerView::getMandalaArea() const
{
    // The petals' tips are the farthest any of it reaches (the curves keep within their control
    // points), at the widest pulse; the core's glow keeps a least size on a tiny plot. A stroke's
    // half width and the edge smoothing around them.
    constexpr float kWidestPulse = 1.0f + kMandalaPulseDepth, kPetalReach = 1.04f, kLeastCoreReach = 18.0f, kEdgeMargin = 2.0f;
    const auto plot = getPlotBounds();
    // Everything paintMandala can draw lies in a square of twice this reach around the plot
    // centre, rounded out to whole pixels and cut to the plot. For example, a 600 by 300 plot
    // gives a radius of 147 and a reach of 1.04 × 1.045 × 147 + 2 ≈ 161.8, so the 300 px plot
    // height caps the square.
    const float reach = std::max (kPetalReach * kWidestPulse * mandalaRadius (plot), kLeastCoreReach) + kEdgeMargin;
    return juce::Rectangle<float> (2.0f * reach, 2.0f * reach)
        .withCentre (plot.getCentre())
        .getSmallestIntegerContainer()
        .getIntersection (plot.getSmallestIntegerContainer());
}

void SpectralAnalyzerView::paintMandalaGlows (juce::Graphics& g, juce::Rectangle<float> plot, float glow, float phi)
{
    juce::Graphics::ScopedSaveState saved (g);
    // The widest glow reaches past the mandala, so the plot clip keeps it inside. The saved state
    // restores the clip when the method returns.
    g.reduceClipRegion (plot.toNearestInt());

    const auto c = plot.getCentre();
    // The three glows sit at 1.45, 0.92 and 0.48 of the pulsed radius. They use the hues of h1, h2
    // and h3 in paintMandala, so they tint with the petals as phi advances.
    const float rp = mandalaRadius (plot) * mandalaPulse (phi);
    const float intensity = mandalaIntensity (glow);
    OrvaneTheme::drawSoftRadialGlow (g, c.x, c.y, 1.45f * rp, hueColour (0.012f, phi, 0.77f), 0.11f * intensity);
    OrvaneTheme::drawSoftRadialGlow (g, c.x, c.y, 0.92f * rp, hueColour (0.018f, phi, 0.88f), 0.085f * intensity);
    OrvaneTheme::drawSoftRadialGlow (g, c.x, c.y, 0.48f * rp, hueColour (0.015f, phi, 0.48f), 0.075f * intensity);
}

void SpectralAnalyzerView::paintMandala (juce::Graphics& g, const PaintContext& ctx) const
{
    const auto& plot = ctx.plot;
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (plot.toNearestInt());

    const auto c = plot.getCentre();
    const float phi = animPhase;
    const float intensity = mandalaIntensity (ctx.glow);
    const float rp = mandalaRadius (plot) * mandalaPulse (phi);
    const bool eco = ctx.settings.visualLoad == Orvane::ecoLoad;

    const auto h1 = hueColour (0.012f, phi, 0.77f);
    const auto h2 = hueColour (0.018f, phi, 0.88f);
    const auto h3 = hueColour (0.015f, phi, 0.48f);
    const auto h4 = hueColour (0.011f, phi, 0.24f);
    const auto h5 = coreColour (phi);

    // Eco load draws 10 petals instead of 16, and below, 8 small circles instead of 12.
    const int petals = eco ? 10 : 16;
    const float outer = 1.04f * rp;
    // Petal i takes petalColours[i % 4].
    const juce::Colour petalColours[] = { h2, h3, h1, h4 };

    // Every petal is the same shape turned about the centre: it and its outline are built once,
    // pointing along the x axis from the origin, and placed by a rotation.
    const juce::Point<float> origin;
    // The petal runs from 0.44 to 1.0 of outer along the x axis. It bulges either side at 0.78 of
    // outer through the two quadratic control points, 0.16 radians off the axis.
    const auto start = pointFromXAxis (origin, 0.0f, 0.44f * outer);
    juce::Path petal;
    petal.startNewSubPath (start);
    petal.quadraticTo (pointFromXAxis (origin, -0.16f, 0.78f * outer), pointFromXAxis (origin, 0.0f, outer));
    petal.quadraticTo (pointFromXAxis (origin, 0.16f, 0.78f * outer), start);
    petal.closeSubPath();
    juce::Path petalOutline;
    // The outline is stroked once, at the current physical pixel scale, into a shape that each
    // rotated copy then fills. This gives the 1 px stroke without restroking every petal.
    juce::PathStrokeType (1.0f).createStrokedPath (petalOutline, petal, {}, g.getInternalContext().getPhysicalPixelScaleFactor());

    // The renderer lays a path's edges in a table as tall as the clip and walks every row of it:
    // each shape is drawn within its own bounds (and the reach of its smoothed edges), so that
    // the table holds only the rows it covers. What it lays in the pixels is the same.
    const auto within = [this, &g] (juce::Rectangle<float> bounds, const auto& draw) {
        // With mandalaShortcuts off, each shape is drawn under the plot clip alone, skipping the
        // per-shape save, clip and restore.
        if (! mandalaShortcuts)
        {
            draw();
            return;
        }
        juce::Graphics::ScopedSaveState clipped (g);
        // Widened by a pixel after rounding out, so the antialiased edge pixels stay inside the
        // clip.
        g.reduceClipRegion (bounds.getSmallestIntegerContainer().expanded (1));
        draw();
    };
    const auto fill = [&] (const juce::Path& path) { within (path.getBounds(), [&] { g.fillPath (path); }); };
    const auto strokeCircle = [&] (juce::Point<float> centre, float radius, float thickness) {
        const auto circle = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
        // Widened by the full stroke thickness, which covers the part of the stroke that spreads
        // outside the circle.
        within (circle.expanded (thickness), [&] { g.drawEllipse (circle, thickness); });
    };

    // One petal at a time: those of one colour lie far apart, so they are laid as filling them
    // together would lay them.
    constexpr int kPetalColours = 4;
    // Each colour's petals are gathered first, so the colour is set once for the fills and once
    // for the outlines. With 16 petals, colour 0 takes petals 0, 4, 8 and 12.
    for (int first = 0; first < kPetalColours; ++first)
    {
        std::vector<juce::Path> fills, outlines;
        for (int i = first; i < petals; i += kPetalColours)
        {
            // Petals are evenly spaced, 22.5 degrees apart with 16 of them. The whole ring turns
            // with phi at 0.22 rad per unit of phase.
            const float a = kTwoPi * static_cast<float> (i) / static_cast<float> (petals) + 0.22f * phi;
            // Rotate about the origin first, then move to the plot centre. The other order would
            // swing each petal around the view's origin.
            const auto place = juce::AffineTransform::rotation (a).translated (c);
            fills.push_back (petal);
            fills.back().applyTransform (place);
            outlines.push_back (petalOutline);
            outlines.back().applyTransform (place);
        }
        const auto colour = petalColours[first];
        // Fills are faint and outlines stronger (0.032 against 0.115 of intensity), so the edges
        // carry the shape.
        g.setColour (withAlphaFraction (colour, 0.032f * intensity));
        for (const auto& p : fills)
            fill (p);
        g.setColour (withAlphaFraction (colour, 0.115f * intensity));
        for (const auto& p : outlines)
            fill (p);
    }

    // The ring sits at 62% of the pulsed radius, and the small circles below are placed relative
    // to it.
    const float ringRadius = 0.62f * rp;
    g.setColour (withAlphaFraction (h3, 0.1f * intensity));
    strokeCircle (c, ringRadius, 0.9f);

    const int circles = eco ? 8 : 12;
    const juce::Colour circleColours[] = { h3, h2, h5 };
    const float smallRadius = 0.4f * ringRadius;

    for (int k = 0; k < circles; ++k)
    {
        // Small circles of 40% of the ring radius are centred on a circle at 64% of it. They turn
        // against the petals at 0.36 rad per unit of phase, and their colours cycle by k % 3.
        const float theta = kTwoPi * static_cast<float> (k) / static_cast<float> (circles) - 0.36f * phi;
        const auto centre = pointFromXAxis (c, theta, 0.64f * ringRadius);
        g.setColour (withAlphaFraction (circleColours[k % 3], 0.095f * intensity));
        strokeCircle (centre, smallRadius, 0.85f);
    }

    const float squareRadius = 0.36f * rp;
    // Each square is a closed path through four corners at 0.36 of the pulsed radius. The second
    // is turned 45 degrees from the first, so together they form an eight-pointed star turning
    // with phi.
    const auto strokeSquare = [&] (float alpha, juce::Colour colour) {
        juce::Path square;
        square.startNewSubPath (pointFromXAxis (c, alpha, squareRadius));
        for (int j = 1; j < 4; ++j)
            square.lineTo (pointFromXAxis (c, alpha + static_cast<float> (j) * kTwoPi / 4.0f, squareRadius));
        square.closeSubPath();
        g.setColour (withAlphaFraction (colour, 0.13f * intensity));
        within (square.getBounds().expanded (1.0f), [&] { g.strokePath (square, juce::PathStrokeType (1.0f)); });
    };
    strokeSquare (0.58f * phi, h5);
    strokeSquare (0.58f * phi + kTwoPi / 8.0f, h4);

    const float core = coreRadius (plot, mandalaPulse (phi));
    // The centre glow is laid first, then the core ring over it.
    paintMandalaCentreGlow (g, plot, intensity);
    g.setColour (withAlphaFraction (h5, 0.18f * intensity));
    strokeCircle (c, core, 1.0f);
}

void SpectralAnalyzerView::paintMandalaCentreGlow (juce::Graphics& g, juce::Rectangle<float> plot, float intensity) const
{
    const auto c = plot.getCentre();
    const auto draw = [&] (juce::Graphics& target, float phi) {
        OrvaneTheme::drawSoftRadialGlow (target, c.x, c.y, kCoreGlowReach * coreRadius (plot, mandalaPulse (phi)), coreColour (phi),
                                         0.16f * intensity);
    };
    // With shortcuts off, the glow is drawn live each paint. Otherwise it is rendered into
    // keptCentreGlow and reused while the held phase, intensity, pixel scale and plot all stay
    // equal.
    if (! mandalaShortcuts)
    {
        draw (g, animPhase);
        return;
    }

    // The kept image uses the phase holdMandalaGlowPhase returns, and it is redrawn only when that
    // value changes.
    const float phase = holdMandalaGlowPhase (animPhase);
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    auto& kept = keptCentreGlow;
    // These are exact float comparisons: any change to any of the four triggers a redraw.
    if (kept.phase != phase || kept.intensity != intensity || kept.scale != scale || kept.plot != plot)
    {
        // As far as the glow reaches at the widest pulse, within the plot the mandala is clipped to.
        constexpr float kEdgeMargin = 1.0f;
        // Sized for the widest pulse. With a mandala radius of 147, this is 4.5 × 0.06 × 147 ×
        // 1.045 + 1 ≈ 42.5.
        const float reach = kCoreGlowReach * coreRadius (plot, 1.0f + kMandalaPulseDepth) + kEdgeMargin;
        kept.area = juce::Rectangle<float> (2.0f * reach, 2.0f * reach)
                        .withCentre (c)
                        .getSmallestIntegerContainer()
                        .getIntersection (plot.toNearestInt());
        // An empty area leaves an invalid image, and the validity check below then draws nothing.
        if (kept.area.isEmpty())
            kept.image = {};
        else
            redrawKeptImage (kept.image, kept.area, scale, [&] (juce::Graphics& kg) { draw (kg, phase); });
        // The key is stored even when the area is empty, so an empty plot is not measured again on
        // every paint.
        kept.phase = phase;
        kept.intensity = intensity;
        kept.scale = scale;
        kept.plot = plot;
    }

    if (! kept.image.isValid())
        return;
    // An image is laid at the alpha of the current colour.
    g.setOpacity (1.0f);
    // The image holds physical pixels. It is scaled down by the pixel scale and moved to its
    // area's top-left in view coordinates, undoing the transform redrawKeptImage drew it with.
    OrvaneTheme::drawImageTransformed (g, kept.image, juce::AffineTransform::scale (1.0f / scale).translated (static_cast<float> (kept.area.getX()), static_cast<float> (kept.area.getY())));
}

void SpectralAnalyzerView::paintCursorReadout (juce::Graphics& g, const PaintContext& ctx) const
{
    const auto& plot = ctx.plot;

    // Nothing is drawn unless the mouse is flagged as in the plot and its position also tests
    // inside the current plot.
    if (! mouseInPlot || ! AnalyzerGeometry::isInsidePlot (mousePos, plot))
        return;

    const float mx = mousePos.x, my = mousePos.y;
    const float py = plot.getY(), h = plot.getHeight();
    const float freq = AnalyzerGeometry::xToFreq (mx, plot);
    const float gain = AnalyzerGeometry::yToGain (my, plot);

    // A zero-height plot gets no cursor line, but the tags below are still drawn.
    if (h > 0.0f)
    {
        g.setColour (withAlphaByte (juce::Colours::white, ctx.lightsOn ? 0x47 : 0x24));
        // The x is truncated to a whole pixel, so the 1 px rectangle covers one column rather than
        // blending over two.
        g.fillRect (juce::Rectangle<float> (static_cast<float> (static_cast<int> (mx)), py, 1.0f, h));
    }

    const auto tagColour = ctx.lightsOn ? ctx.accent : juce::Colour (0xff4b5563);
    const auto textColour = OrvaneTheme::perceivedBrightness (tagColour) > kReadableBrightness ? juce::Colour (0xff0b0d12)
                                                                                               : juce::Colours::white;

    // Frequency tag under the plot, pointing up at the cursor line.
    const float left = mx - 21.0f, top = py + h + 2.0f;
    juce::Path freqTag;
    // The tag is 42 px wide and centred on the cursor, with a point rising 3.5 px above top at the
    // cursor's x. A cursor at 300 gives a box from 279 to 321.
    freqTag.startNewSubPath (mx, top - 3.5f);
    freqTag.lineTo (left + 42.0f, top + 2.0f);
    freqTag.lineTo (left + 42.0f, top + 15.0f);
    freqTag.lineTo (left, top + 15.0f);
    freqTag.lineTo (left, top + 2.0f);
    freqTag.closeSubPath();
    g.setColour (tagColour);
    g.fillPath (freqTag);
    g.setColour (textColour);
    drawFittedLabel (g, formatFreqShort (freq), left, top + 1.0f, 42.0f, 14.0f, 8.4f, juce::Justification::centred);

    // Gain tag at the left edge, pointing right at the cursor height.
    const float t = my - 7.5f;
    juce::Path gainTag;
    // The gain tag is a fixed box from x 3 to 31.5, 15 px tall and centred on the cursor height.
    // It ends in a point at x 37 on that height, in view coordinates, whatever the plot's left
    // edge.
    gainTag.startNewSubPath (3.0f, t);
    gainTag.lineTo (31.5f, t);
    gainTag.lineTo (37.0f, my);
    gainTag.lineTo (31.5f, t + 15.0f);
    gainTag.lineTo (3.0f, t + 15.0f);
    gainTag.closeSubPath();
    g.setColour (tagColour);
    g.fillPath (gainTag);
    g.setColour (textColour);
    drawFittedLabel (g, formatGainTag (gain), 4.0f, t, 28.0f, 15.0f, 8.0f, juce::Justification::centred);
}

juce::Colour SpectralAnalyzerView::nodeColour (int slot, const Orvane::EqTargetNode& node, const PaintContext& ctx)
{
    // The rules apply in order: dim when the lights are off or the node is bypassed, then ruby for
    // solo, then by type. A bypassed solo node therefore stays dim.
    if (! ctx.lightsOn || node.bypassed)
        return juce::Colour (kDimNodeArgb);
    if (node.solo)
        return OrvaneTheme::accentRuby;
    if (node.type == Orvane::EqNodeType::highShelf)
        return ctx.secondaryAccent;
    if (node.type == Orvane::EqNodeType::lowCut)
        return OrvaneTheme::accentEmerald;
    // Bells of the free slots lean toward the secondary accent, apart from the core four.
    return slot < kNumCoreSlots ? ctx.accent : ctx.accent.interpolatedWith (ctx.secondaryAccent, 0.45f);
}

void SpectralAnalyzerView::paintNodeControls (juce::Graphics& g, int slot, const Orvane::EqTargetNode& node,
                                              juce::Colour colour, const PaintContext& ctx) const
{
    const auto& plot = ctx.plot;
    const float glow = ctx.glow;
    const bool precision = ctx.settings.precisionScrollQ;
    const bool eco = ctx.settings.visualLoad == Orvane::ecoLoad;
    const auto dot = AnalyzerGeometry::nodeDot (node, plot);
    const auto handles = AnalyzerGeometry::widthHandles (node, plot);

    // The bracket between the width handles is more opaque in precision mode.
    g.setColour (withAlphaByte (colour, precision ? 0x94 : 0x4c));
    g.drawLine (handles.left, dot.y, handles.right, dot.y, 1.6f);

    // The precision scale: alternate short and long ticks across the width bracket.
    if (precision)
    {
        constexpr int kMinIntervals = 4, kMaxIntervals = 24;
        constexpr float kTickSpacing = 6.0f;
        // One interval per 6 px of bracket, clamped to 4…24, and any count under five becomes
        // four. A 90 px bracket gives 15 intervals and 14 inner ticks. A 25 px bracket gives 4
        // intervals and 3 ticks.
        int intervals = static_cast<int> ((handles.right - handles.left) / kTickSpacing);
        intervals = intervals < 5 ? kMinIntervals : std::min (intervals, kMaxIntervals);
        g.setColour (withAlphaByte (juce::Colours::white, 0xbf));

        for (int k = 1; k < intervals; ++k)
        {
            const float x = handles.left + static_cast<float> (k) / static_cast<float> (intervals) * (handles.right - handles.left);
            // Odd ticks are short and even ones long, starting from the first inner tick.
            const float half = k % 2 == 1 ? 2.3f : 4.2f;
            g.drawLine (x, dot.y - half, x, dot.y + half, 0.9f);
        }
    }

    const auto drawNodeHandle = [&] (juce::Point<float> centre, bool hot) {
        // A hot handle is largest, and precision mode enlarges idle handles slightly.
        const float r = hot ? 5.2f : (precision ? 4.8f : 4.0f);

        // Handle glows are skipped under eco load and at or below the theme's no-glow amount.
        // Their alpha is capped at 0.8.
        if (glow > OrvaneTheme::kNoGlowAmount && ! eco)
            OrvaneTheme::drawSoftRadialGlow (g, centre.x, centre.y, (1.1f * glow + 2.2f) * r, colour,
                                             std::min ((hot ? 0.45f : 0.28f) * glow, 0.8f));

        g.setColour (juce::Colour (kNodeBodyArgb));
        g.fillEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
        g.setColour (hot ? juce::Colours::white : colour.brighter (0.25f));
        g.drawEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r, 1.4f);

        if (precision)
        {
            constexpr float kPlusHalf = 2.2f;
            g.setColour (withAlphaByte (juce::Colours::white, 0xe6));
            g.drawLine (centre.x - kPlusHalf, centre.y, centre.x + kPlusHalf, centre.y, 0.9f);
            g.drawLine (centre.x, centre.y - kPlusHalf, centre.x, centre.y + kPlusHalf, 0.9f);
        }
    };

    const bool hovered = slot == hoverNode;
    // A part is hot while this node is dragged by that part, or while that part of this node is
    // hovered.
    const auto isHot = [&] (int part) { return (slot == dragNode && dragPart == part) || (hovered && hoverPart == part); };
    drawNodeHandle ({ handles.left, dot.y }, isHot (partLeftHandle));
    drawNodeHandle ({ handles.right, dot.y }, isHot (partRightHandle));

    const auto bar = AnalyzerGeometry::miniBarCentres (dot, plot);
    const bool invert = ctx.settings.notchAuditionInvert;
    const auto ruby = OrvaneTheme::accentRuby;
    // With invert audition on, the solo button takes the invert cyan and the framed style, so an
    // active inverted solo looks unlike a plain one.
    drawMiniBarButton (g, bar.solo, "S", node.solo, hovered && hoverPart == partSolo, invert ? juce::Colour (kInvertCyanArgb) : ruby, invert);
    drawMiniBarButton (g, bar.bypass, "O", node.bypassed, hovered && hoverPart == partBypass, juce::Colour (0xff475569), false);
    // The remove button is never drawn as on; only hovering changes it.
    drawMiniBarButton (g, bar.remove, "X", false, hovered && hoverPart == partDelete, ruby, false);
}

void SpectralAnalyzerView::paintNodes (juce::Graphics& g, const PaintContext& ctx) const
{
    const float glow = ctx.glow;

    // Slots are drawn in order, inactive ones skipped, so a higher slot's dot covers a lower one
    // where they overlap. Controls come before the dot, so the dot sits over the bracket line.
    for (int i = 0; i < Orvane::kNumEqNodes; ++i)
    {
        const auto& node = ctx.parameters.nodes[static_cast<size_t> (i)];

        if (! node.active)
            continue;

        const auto dot = AnalyzerGeometry::nodeDot (node, ctx.plot);
        const bool dragged = i == dragNode;
        const bool emphasised = dragged || i == selectedNode || i == hoverNode;
        // Radii are 11.2 when dragged, 10.2 when selected or hovered, and 9 otherwise.
        const float r = dragged ? kDraggedRadius : (emphasised ? kEmphasisedRadius : kNodeRadius);
        const auto colour = nodeColour (i, node, ctx);

        if (ctx.lightsOn && emphasised)
            paintNodeControls (g, i, node, colour, ctx);

        // One, two or three lit dots above a soloed node show the audition blend.
        if (ctx.lightsOn && node.solo)
        {
            constexpr float kDotDiameter = 4.2f, kDotSpacing = 6.5f, kDotLift = 6.0f;
            const auto lit = ctx.settings.notchAuditionInvert ? juce::Colour (kInvertCyanArgb) : OrvaneTheme::accentRuby;
            const auto unlit = withAlphaByte (juce::Colours::white, 0x38);
            const float cy = dot.y - r - kDotLift;

            for (int k = 0; k < 3; ++k)
            {
                // The first dot is always lit. A blend of 1 lights two dots and a blend of 2
                // lights all three.
                g.setColour (k == 0 || k <= ctx.settings.auditionBlend ? lit : unlit);
                // The dots sit 6.5 px left of, on, and 6.5 px right of the node's centre.
                const float cx = dot.x + static_cast<float> (k - 1) * kDotSpacing;
                g.fillEllipse (cx - kDotDiameter / 2.0f, cy - kDotDiameter / 2.0f, kDotDiameter, kDotDiameter);
            }
        }

        if (ctx.lightsOn && ! node.bypassed && glow > OrvaneTheme::kNoGlowAmount)
        {
            const float share = dragged ? 0.52f : (emphasised ? 0.42f : 0.30f);
            // The glow radius grows with both glow and dot size: glow 1 on a 9 px dot gives 2.8 ×
            // 9 = 25.2 px. The alpha share rises with emphasis and is capped at 0.86.
            OrvaneTheme::drawSoftRadialGlow (g, dot.x, dot.y, (0.95f * glow + 1.85f) * r, colour, std::min (share * glow, 0.86f));
        }

        g.setColour (juce::Colour (kNodeBodyArgb));
        g.fillEllipse (dot.x - r, dot.y - r, 2.0f * r, 2.0f * r);
        // Ring alpha is lowest with the lights off, partial when bypassed, and full otherwise. The
        // label below follows the same pattern.
        g.setColour (withAlphaByte (colour, ! ctx.lightsOn ? 0x73 : (node.bypassed ? 0x8c : 0xff)));
        // Only a dragged or selected node gets the thicker ring. A hovered node keeps the normal
        // width, though it gets the larger radius.
        g.drawEllipse (dot.x - r, dot.y - r, 2.0f * r, 2.0f * r, dragged || i == selectedNode ? 2.4f : 1.7f);

        g.setColour (withAlphaByte (juce::Colours::white, ! ctx.lightsOn ? 0x59 : (node.bypassed ? 0x73 : 0xf5)));
        drawFittedLabel (g, getNodeLabel (i, node), dot.x - r, dot.y - r, 2.0f * r, 2.0f * r, 7.2f, juce::Justification::centred);
    }
}

namespace
{
// What any text of the view is laid out with, besides the text itself.
OrvaneTheme::LayerKey textKey (const OrvaneTheme::HardwareLookAndFeel& look, bool lightsOn)
{
    OrvaneTheme::LayerKey key;
    // Only the lights state, font index and UI text scale go in, so callers add whatever else
    // changes their own text.
    key.add (lightsOn).add (look.fontIndex).add (look.uiTextScale);
    return key;
}
} // namespace

void SpectralAnalyzerView::paintTitle (juce::Graphics& g, const PaintContext& ctx)
{
    // A fixed box at the view's top-left, in view pixels.
    const juce::Rectangle<int> box { 12, 2, 192, 24 };
    titleCache.draw (g, box, textKey (ctx.look, ctx.lightsOn).get(), [&] (juce::Graphics& cg) {
        cg.setColour (juce::Colour (ctx.lightsOn ? 0xcccbd5e1 : 0x59cbd5e1));
        OrvaneTheme::drawSafeFittedText (cg, "SPECTRAL EQ  //  20 HZ - 20 KHZ", box, 8.8f, true, juce::Justification::centredLeft);
    });
}

juce::String SpectralAnalyzerView::describeStatusNode (int slot, const PaintContext& ctx) const
{
    const auto& node = ctx.parameters.nodes[static_cast<size_t> (slot)];
    // The line holds the label, frequency, gain to one decimal or (SUB) for a low cut, then Q to
    // two decimals. For example, Q 0.707 shows as 0.71.
    auto text = getNodeLabel (slot, node) + ":  " + formatFreqShort (node.freq).toUpperCase() + " HZ";
    text += node.type == Orvane::EqNodeType::lowCut ? juce::String ("  (SUB)") : "  " + juce::String (node.gain, 1) + " DB";
    text += "  |  Q " + juce::String (node.q, 2);

    if (node.solo)
        text += ctx.settings.notchAuditionInvert ? "  [INVERT AUDITION]" : "  [SOLO AUDITION]";

    return text;
}

SpectralAnalyzerView::StatusLine SpectralAnalyzerView::makeStatusLine (const PaintContext& ctx) const
{
    // The dragged node wins, then the hovered, then the selected; -1 passes through when none is
    // set.
    const int n = dragNode >= 0 ? dragNode : (hoverNode >= 0 ? hoverNode : selectedNode);
    // The unsigned cast turns a negative index into a huge value, so one comparison rejects both
    // -1 and indexes past the last node.
    const bool showsNode = static_cast<unsigned> (n) < static_cast<unsigned> (Orvane::kNumEqNodes)
                        && ctx.parameters.nodes[static_cast<size_t> (n)].active;

    // The lights-off line outranks any node, so dragging with the lights off still shows the power
    // or bypass text.
    if (! ctx.lightsOn)
        return { ctx.powerBypass ? "POWER OFF  //  AUDIO PASSTHROUGH" : "BYPASSED  //  STANDBY MODE", juce::Colour (0xff6b7280) };
    if (showsNode)
        return { describeStatusNode (n, ctx), ctx.accent };
    if (ctx.parameters.deltaListen)
        return { "DELTA SOLO  //  REMOVED RESONANCES ONLY", OrvaneTheme::accentRuby };
    if (freezeButton.getToggleState())
        return { "DETECT FROZEN  //  UNFREEZE TO FADE OUT OVER 2S", juce::Colour (0xff00d8ff) };
    return { "DBL-CLICK LINE: ADD  |  DRAG DOT/HANDLES: MOVE & WIDTH  |  R-CLICK: DELETE", ctx.accent };
}

void SpectralAnalyzerView::paintStatusPill (juce::Graphics& g, const PaintContext& ctx)
{
    const auto status = makeStatusLine (ctx);
    const auto& text = status.text;
    const auto colour = status.colour;

    constexpr float kStripRight = 346.0f, kMinPillWidth = 110.0f, kPillTop = 5.0f, kPillHeight = 18.0f, kCorner = 4.5f;
    // The pill may use the width right of a 346 px strip, but no less than 110 px. A 500 px view
    // gives 154, and a 400 px view gives 110.
    const float maxWidth = std::max (ctx.width - kStripRight, kMinPillWidth);

    // The pill is never wider than maxWidth, so this box holds it and its outline.
    const auto box = juce::Rectangle<float> (ctx.width - 10.0f - maxWidth, kPillTop, maxWidth, kPillHeight)
                         .expanded (1.0f)
                         .getSmallestIntegerContainer();
    // The text, colour and view width join the text key, since each changes what the pill shows or
    // where it sits.
    const auto key = textKey (ctx.look, ctx.lightsOn).add (text).add (colour).add (ctx.width);

    statusPillCache.draw (g, box, key.get(), [&] (juce::Graphics& cg) {
        // A line that would shrink too small to read is left out, and its pill with it.
        const auto fitted = ctx.look.makeReadableFittedFont (text, maxWidth - 14.0f, 16.0f, 8.4f);
        if (! fitted.has_value())
            return;
        const auto& font = *fitted;
        const float textWidth = Orvane::Compat::getSingleLineTextWidth (font, text);
        // The pill hugs the text plus 18 px, capped at maxWidth, and stays right-aligned 10 px
        // from the view's right edge. For example, 120 px of text gives a 138 px pill.
        const float pillWidth = std::min (textWidth + 18.0f, maxWidth);
        const juce::Rectangle<float> pill (ctx.width - 10.0f - pillWidth, kPillTop, pillWidth, kPillHeight);

        cg.setColour (juce::Colour (0xe8080a0f));
        cg.fillRoundedRectangle (pill, kCorner);
        cg.setColour (withAlphaByte (colour, ctx.lightsOn ? 0x8c : 0x40));
        cg.drawRoundedRectangle (pill, kCorner, 1.0f);

        cg.setFont (font);
        cg.setColour (ctx.lightsOn ? withAlphaByte (juce::Colours::white, 0xf2) : juce::Colour (0x8c9ca3af));
        // The text is inset 6 px on each side within the pill and kept to one line.
        cg.drawFittedText (text, juce::Rectangle<float> (pill.getX() + 6.0f, kPillTop, std::max (pillWidth - 12.0f, 0.0f), kPillHeight).toNearestInt(),
                           juce::Justification::centred, 1, 0.0f);
    });
}
} // namespace Orvane::Ui
