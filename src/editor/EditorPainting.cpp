/*
 * Paints the editor in two layers. The static one (the chassis, the theme's texture, screws, wells
 * and hairlines) is drawn into a cached image keyed by size, display scale, theme index and knob
 * strip height. The dynamic one (the bypass glow, gain readout, meter scales and knob labels) is
 * drawn over it on every paint. On a size change paint redraws the cache at once. Any other key
 * change goes to a worker job, and the message thread swaps the finished image in through the
 * mutex-guarded backgroundBuilds state on a later paint. The analyzer's opaque area is kept out of
 * this painting, and repaintAroundGraph redraws everything else.
 */
#include "editor/PluginEditor.h"

#include "theme/DrawingHelpers.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/KeptImageBlit.h"

#include <cmath>

namespace Orvane::Ui
{
namespace
{
using OrvaneTheme::ThemePalette;

constexpr float kChassisInset = 5.0f;
constexpr float kChassisCorner = 10.0f;
// Level marks, placed linearly from -60 at the bottom of the scale to 0 at the top.
constexpr std::array<int, 8> kLevelMarks { 0, -6, -12, -18, -24, -36, -48, -60 };
// Seven labels spread over six equal steps from the top of the gain-reduction meter down.
constexpr std::array<const char*, 7> kGrMarkTexts { "0", "-3", "-6", "-9", "-12", "-15", "-18" };
constexpr float kScaleTextSize = 6.8f;
// How far the scale labels reach out beside the level meters.
constexpr int kScaleLabelReach = 24;
// The readout's glow: centre from the box's top-left, and radius.
constexpr float kReadoutGlowX = 74.0f;
constexpr float kReadoutGlowY = 11.0f;
constexpr float kReadoutGlowRadius = 42.0f;

juce::Colour blackAlpha (juce::uint8 alpha) { return juce::Colours::black.withAlpha (alpha); }
juce::Colour whiteAlpha (juce::uint8 alpha) { return juce::Colours::white.withAlpha (alpha); }

void drawScanLines (juce::Graphics& g, juce::Rectangle<float> chassis, int step, juce::Colour colour)
{
    g.setColour (colour);
    for (float y = chassis.getY(); y < chassis.getBottom(); y += (float) step)
        g.fillRect (chassis.getX(), std::floor (y), chassis.getWidth(), 1.0f);
}

// The pitch of a cell. Its two rectangles are 3.12 + 2.88 = 6 wide but only 5.52 tall, so each row
// leaves a gap of 0.48 below it.
constexpr float kWeaveCell = 6.0f;

// The weave's rectangles in two passes by colour instead of four colour switches per cell: the
// cells do not overlap. Cells start at the area's top-left, with the parity of the first one.
void fillWeaveCells (juce::Graphics& g, juce::Rectangle<float> area)
{
    constexpr float cellHeight = 5.52f;
    constexpr float firstWidth = 3.12f;
    constexpr float secondWidth = 2.88f;

    // Indexed by parity. The first colour fills a cell's left part and the second its right part,
    // so neighbouring cells swap light and dark.
    const std::array<std::pair<juce::Colour, juce::Colour>, 2> shades {
        std::pair { whiteAlpha (0x0e), blackAlpha (0x2e) },
        std::pair { blackAlpha (0x47), whiteAlpha (0x06) }
    };
    for (int parity = 0; parity < 2; ++parity)
    {
        juce::RectangleList<float> first, second;
        int row = 0;
        for (float y = area.getY(); y < area.getBottom(); y += kWeaveCell, ++row)
        {
            int column = 0;
            for (float x = area.getX(); x < area.getRight(); x += kWeaveCell, ++column)
            {
                // Only cells whose column plus row matches this pass's parity are drawn, which
                // makes a checkerboard across the two passes.
                if ((column + row) % 2 != parity)
                    continue;
                first.addWithoutMerging ({ x, y, firstWidth, cellHeight });
                second.addWithoutMerging ({ x + firstWidth, y, secondWidth, cellHeight });
            }
        }
        g.setColour (shades[(size_t) parity].first);
        g.fillRectList (first);
        g.setColour (shades[(size_t) parity].second);
        g.fillRectList (second);
    }
}

// The weave repeats every two cells each way. Where that period is a whole number of device
// pixels, one period drawn into a tile and repeated gives the very pixels the tens of thousands
// of cell rectangles would, at a small part of the cost.
void drawCarbonWeave (juce::Graphics& g, juce::Rectangle<float> chassis)
{
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto isWhole = [] (float v) { return std::abs (v - std::round (v)) < 0.001f; };
    const auto periodPixels = 2.0f * kWeaveCell * pixelScale;
    // Example: at scale 2 the period is 24 device pixels and the chassis origin of 5 maps to 10,
    // so the tile path is taken. At scale 1.25 the period of 15 is whole, but 5 × 1.25 = 6.25 is
    // not, so the cells are drawn one by one.
    const auto tiles = periodPixels >= 1.0f && isWhole (periodPixels) && isWhole (chassis.getX() * pixelScale)
                    && isWhole (chassis.getY() * pixelScale);

    if (! tiles)
    {
        fillWeaveCells (g, chassis);
    }
    else
    {
        const auto tileSize = (int) std::round (periodPixels);
        // The tile is created cleared, so the gaps between cells stay transparent.
        juce::Image tile (juce::Image::ARGB, tileSize, tileSize, true, juce::SoftwareImageType());
        {
            juce::Graphics tg (tile);
            tg.addTransform (juce::AffineTransform::scale (pixelScale));
            fillWeaveCells (tg, { 0.0f, 0.0f, 2.0f * kWeaveCell, 2.0f * kWeaveCell });
        }
        juce::Graphics::ScopedSaveState state (g);
        // Undoes the pixel scale so the tile's pixels land one to one on device pixels. The origin
        // moves to the chassis' top-left, where fillWeaveCells would start its first cell. The
        // filled rectangle is therefore given in device pixels.
        g.addTransform (juce::AffineTransform::scale (1.0f / pixelScale).translated (chassis.getX(), chassis.getY()));
        g.setTiledImageFill (tile, 0, 0, 1.0f);
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, chassis.getWidth() * pixelScale, chassis.getHeight() * pixelScale));
    }

    // A highlight fading from the top-left corner to the centre, drawn over the weave in both
    // paths.
    g.setGradientFill (juce::ColourGradient (whiteAlpha (0x16), chassis.getX(), chassis.getY(),
                                             juce::Colours::white.withAlpha (0.0f), chassis.getCentreX(), chassis.getCentreY(), false));
    g.fillRect (chassis);
}

void drawLiquidGlass (juce::Graphics& g, juce::Rectangle<float> chassis)
{
    const auto x = chassis.getX(), y = chassis.getY(), w = chassis.getWidth(), h = chassis.getHeight();
    // A white highlight fading out over the top 42 % of the chassis.
    g.setGradientFill (juce::ColourGradient (whiteAlpha (0x9e), x, y, juce::Colour (0x00ffffffu), x, y + 0.42f * h, false));
    g.fillRect (chassis);

    // A diagonal band that is transparent at both ends, with three coloured stops around its
    // middle.
    juce::ColourGradient sheen (juce::Colour (0x00ffffffu), x + 0.12f * w, y, juce::Colour (0x00ffffffu), x + 0.78f * w, chassis.getBottom(), false);
    sheen.addColour (0.35, juce::Colour (0x57ffffffu));
    sheen.addColour (0.5, juce::Colour (0x289fd6ffu));
    sheen.addColour (0.65, juce::Colour (0x2effffffu));
    g.setGradientFill (sheen);
    g.fillRect (chassis);
    drawScanLines (g, chassis, 3, blackAlpha (0x03));
}

void drawIce (juce::Graphics& g, juce::Rectangle<float> chassis)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x50ffffffu), chassis.getX(), chassis.getY(),
                                             juce::Colour (0x385da9f5u), chassis.getRight(), chassis.getBottom(), false));
    g.fillRect (chassis);
    drawScanLines (g, chassis, 3, juce::Colour (0x032563ebu));
}

void drawMandala (juce::Graphics& g, juce::Rectangle<float> chassis)
{
    const auto w = chassis.getWidth(), h = chassis.getHeight();
    const auto c = chassis.getCentre();
    // 0.56 of the diagonal is a little more than the half-diagonal, so the radial field and the
    // outer ring reach past the corners.
    const auto R = 0.56f * std::hypot (w, h);

    juce::ColourGradient field (juce::Colour (0x42d946efu), c.x, c.y, juce::Colour (0x3000f5d4u), c.x + R, c.y, true);
    field.addColour (0.28, juce::Colour (0x3a8b5cf6u));
    field.addColour (0.55, juce::Colour (0x28ff00ccu));
    field.addColour (0.76, juce::Colour (0x20a3ff12u));
    field.addColour (0.92, juce::Colour (0x241d1148u));
    g.setGradientFill (field);
    g.fillRect (chassis);

    OrvaneTheme::drawSoftRadialGlow (g, chassis.getX() + 0.14f * w, chassis.getY() + 0.18f * h, 0.34f * w, juce::Colour (0xff00f5d4u), 0.13f);
    OrvaneTheme::drawSoftRadialGlow (g, chassis.getRight() - 0.14f * w, chassis.getBottom() - 0.18f * h, 0.36f * w, juce::Colour (0xffff00aau), 0.13f);
    OrvaneTheme::drawSoftRadialGlow (g, chassis.getRight() - 0.18f * w, chassis.getY() + 0.22f * h, 0.26f * w, juce::Colour (0xffb4ff00u), 0.08f);

    const std::array<juce::Colour, 6> ring { juce::Colour (0xffff00e6u), juce::Colour (0xff00f5d4u), juce::Colour (0xffa855f7u),
                                             juce::Colour (0xffb4ff00u), juce::Colour (0xffffbe0bu), juce::Colour (0xff38bdf8u) };
    constexpr std::array<float, 4> radii { 0.22f, 0.44f, 0.66f, 0.88f };
    constexpr std::array<float, 4> offsets { 0.26f, 0.52f, 0.78f, 1.04f };
    const auto tau = juce::MathConstants<float>::twoPi;

    // Four concentric rings, each carrying twelve smaller circles of 0.44 times its radius. Each
    // ring is rotated by its own offset, and the colours step through the six in ring.
    for (size_t k = 0; k < radii.size(); ++k)
    {
        const auto r = radii[k] * R;
        g.setColour (ring[(k + 1) % 6].withAlpha ((juce::uint8) 0x1c));
        g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.05f);
        const auto small = 0.44f * r;
        for (size_t j = 0; j < 12; ++j)
        {
            const auto a = tau * (float) j / 12.0f + offsets[k];
            const auto centre = c + juce::Point<float> (std::cos (a), std::sin (a)) * r;
            g.setColour (ring[(k + 1 + j) % 6].withAlpha ((juce::uint8) 0x11));
            g.drawEllipse (centre.x - small, centre.y - small, 2.0f * small, 2.0f * small, 0.9f);
        }
    }

    // Twenty-four spokes from 28 px out to R, alternating brighter and fainter.
    for (size_t i = 0; i < 24; ++i)
    {
        const auto a = tau * (float) i / 24.0f;
        const juce::Point<float> direction (std::cos (a), std::sin (a));
        g.setColour (ring[i % 6].withAlpha ((juce::uint8) (i % 2 == 0 ? 0x13 : 0x09)));
        g.drawLine ({ c + direction * 28.0f, c + direction * R }, 0.85f);
    }
}

int roundHalfAway (double value) { return (int) std::round (value); }

// For example, 0.456 gives "46%" and 1.25 gives "125%".
juce::String formatPercent (double v) { return juce::String (roundHalfAway (100.0 * v)) + "%"; }

juce::String formatBalance (double v)
{
    constexpr double kCentreBand = 0.04;
    if (std::abs (v) < kCentreBand)
        return "BAL";
    return v < 0.0 ? "MID " + juce::String (roundHalfAway (-100.0 * v)) : "SIDE " + juce::String (roundHalfAway (100.0 * v));
}
} // namespace

void OrvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The analyzer covers its area but for the rounded corners, so the window's background is
    // not drawn beneath it.
    for (const auto& r : getGraphCoveredArea())
        g.excludeClipRegion (r);

    // The ratio of device pixels to logical pixels, used both to key the cache and to draw it one
    // to one.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // A background taken in by a paint of part of the window shows everywhere on the next one.
    if (adoptBuiltBackground())
        repaintAroundGraph();
    // A zero-sized editor makes no key and asks for no image.
    if (getWidth() > 0 && getHeight() > 0)
    {
        const auto key = makeBackgroundKey (pixelScale);
        // The static layer depends on the palette, the size, the strip height and the display
        // scale only: a change of anything else (the lights, the glow) keeps the image. A new
        // size is drawn here and now: the image kept for another size, stretched or copied by
        // its corners, would show its chassis edge, screws, wells and texture where a window of
        // this size has none. Any other change is drawn on the worker, the old image shown
        // meanwhile (the same layout in another theme or at another display scale).
        const auto resized = backgroundKey.width != key.width || backgroundKey.height != key.height;
        // The first paint, with no cache yet, also draws synchronously. A key equal to the cached
        // one asks for nothing.
        if (! backgroundCache.isValid() || resized)
            rebuildBackgroundCache (key);
        else if (! (key == backgroundKey))
            requestBackground (key);
    }

    if (backgroundCache.isValid())
    {
        // An exact match is copied directly: at scale 1 pixel for pixel, otherwise scaled by
        // 1/pixelScale so that each image pixel lands on one device pixel.
        if (backgroundKey.width == getWidth() && backgroundKey.height == getHeight() && backgroundKey.pixelScale == pixelScale)
        {
            if (pixelScale == 1.0f)
                OrvaneTheme::drawImageAt (g, backgroundCache, 0, 0);
            else
                OrvaneTheme::drawImageTransformed (g, backgroundCache, juce::AffineTransform::scale (1.0f / pixelScale));
        }
        else
        {
            // By this point the size always matches, so this is an image made for another display
            // scale. It is shown resized until the worker's image for this scale is taken over.
            OrvaneTheme::drawKeptImageResized (g, backgroundCache, backgroundKey.pixelScale, getLocalBounds());
        }
    }

    // Drawn on every paint, over whatever background was drawn.
    paintDynamicLayer (g);
}

// Empty while the analyzer is hidden. Its opaque area comes in its own coordinates and is shifted
// into the editor's.
juce::RectangleList<int> OrvaneAudioProcessorEditor::getGraphCoveredArea() const
{
    if (! analyzerView.isVisible())
        return {};
    auto covered = analyzerView.getOpaqueArea();
    covered.offsetAll (analyzerView.getPosition());
    return covered;
}

// Repaints every part of the editor outside the analyzer's opaque area, so a new background never
// makes the analyzer redraw.
void OrvaneAudioProcessorEditor::repaintAroundGraph()
{
    juce::RectangleList<int> around (getLocalBounds());
    around.subtract (getGraphCoveredArea());
    for (const auto& r : around)
        repaint (r);
}

void OrvaneAudioProcessorEditor::showNewLook()
{
    // What sendLookAndFeelChange does, but for the graph's own repaint.
    lookAndFeelChanged();
    colourChanged();
    // The analyzer is left out here so that it gets the same callbacks below without
    // sendLookAndFeelChange's repaint.
    for (auto* child : getChildren())
        if (child != &analyzerView)
            child->sendLookAndFeelChange();
    analyzerView.lookAndFeelChanged();
    analyzerView.colourChanged();
    for (auto* child : analyzerView.getChildren())
        child->sendLookAndFeelChange();
    // The editor's own parts are repainted around the graph first; the analyzer then shows its new
    // look itself.
    repaintAroundGraph();
    analyzerView.showNewLook();
}

bool OrvaneAudioProcessorEditor::BackgroundKey::operator== (const BackgroundKey& other) const noexcept
{
    return tie() == other.tie();
}

OrvaneAudioProcessorEditor::BackgroundKey OrvaneAudioProcessorEditor::makeBackgroundKey (float pixelScale) const
{
    // Clamped into the table's range, so the index stays valid for getAllThemes.
    const auto theme = juce::jlimit (0, OrvaneTheme::numThemes - 1, OrvaneTheme::getSharedLookAndFeel().themeIndex);
    return { getWidth(), getHeight(), pixelScale, theme, getKnobStripHeight() };
}

void OrvaneAudioProcessorEditor::rebuildBackgroundCache (const BackgroundKey& key)
{
    {
        // A drawing under way for another key is not wanted any more, nor one that came in
        // for it: neither may replace this one.
        const std::lock_guard<std::mutex> hold (backgroundBuilds->lock);
        // Setting wanted before drawing here makes a queued job for another key return before it
        // draws, and makes a running one discard its result.
        backgroundBuilds->wanted = key;
        // A finished image for this same key is kept; it is adopted on the next paint with the
        // same content.
        if (backgroundBuilds->hasFinished && ! (backgroundBuilds->finishedKey == key))
        {
            backgroundBuilds->finished = {};
            backgroundBuilds->hasFinished = false;
        }
    }
    // Drawn on the calling thread, so this paint already shows it.
    backgroundCache = drawBackground (key, OrvaneTheme::getAllThemes()[(size_t) key.themeIndex]);
    backgroundKey = key;
}

// Reads nothing but its arguments (palettes are a fixed table), so it may run on any thread.
juce::Image OrvaneAudioProcessorEditor::drawBackground (const BackgroundKey& key, const ThemePalette& P)
{
    // Drawn at the display's own pixel scale, so that a paint copies it pixel for pixel.
    // Drawn without alpha when it is opaque: a paint then copies it without blending.
    juce::Image image (P.c0.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                       juce::jmax (1, (int) std::ceil ((float) key.width * key.pixelScale)),
                       juce::jmax (1, (int) std::ceil ((float) key.height * key.pixelScale)), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (key.pixelScale));
    paintStaticLayer (g, P, key.width, key.height, key.stripHeight);
    return image;
}

void OrvaneAudioProcessorEditor::requestBackground (const BackgroundKey& key)
{
    {
        const std::lock_guard<std::mutex> hold (backgroundBuilds->lock);
        // If this key is already wanted, a job for it is queued, running or done, so no second job
        // is added.
        if (backgroundBuilds->wanted == key)
            return;
        backgroundBuilds->wanted = key;
    }

    // A drawing asked for and overtaken by another before it starts is skipped; one that ends
    // for a key no longer wanted is dropped.
    backgroundBuilder->addJob ([builds = backgroundBuilds, key] {
        {
            const std::lock_guard<std::mutex> hold (builds->lock);
            if (! (builds->wanted == key))
                return;
        }
        auto image = drawBackground (key, OrvaneTheme::getAllThemes()[(size_t) key.themeIndex]);
        const std::lock_guard<std::mutex> hold (builds->lock);
        if (builds->wanted == key)
        {
            builds->finished = std::move (image);
            builds->finishedKey = key;
            builds->hasFinished = true;
        }
    });
}

// Runs on the message thread. It moves a finished image into the cache and empties the slot, and
// returns true so the caller repaints around the graph.
bool OrvaneAudioProcessorEditor::adoptBuiltBackground()
{
    const std::lock_guard<std::mutex> hold (backgroundBuilds->lock);
    if (! backgroundBuilds->hasFinished)
        return false;

    backgroundCache = std::move (backgroundBuilds->finished);
    backgroundKey = backgroundBuilds->finishedKey;
    backgroundBuilds->finished = {};
    backgroundBuilds->hasFinished = false;
    return true;
}

// Polls every millisecond until the worker has no jobs left, then takes whatever arrived.
bool OrvaneAudioProcessorEditor::finishBackgroundBuilds()
{
    while (backgroundBuilder->getNumJobs() > 0)
        juce::Thread::sleep (1);
    auto othersCameIn = analyzerView.finishBackdropBuilds();
    for (auto* meter : { &inMeter, &grMeter, &outMeter })
        othersCameIn = meter->takeBuiltGlows() || othersCameIn;
    if (! adoptBuiltBackground())
        return othersCameIn;
    repaintAroundGraph();
    return true;
}

void OrvaneAudioProcessorEditor::paintStaticLayer (juce::Graphics& g, const ThemePalette& P, int W, int H, int stripHeight)
{
    // The chassis is inset 5 px on every side. On an editor 10 px or narrower, its width clamps at
    // 0.
    const auto w = (float) juce::jmax (W - 10, 0);
    const auto h = (float) juce::jmax (H - 10, 0);
    const juce::Rectangle<float> chassis (kChassisInset, kChassisInset, w, h);

    // Most of the window is the chassis' flat middle, clipped by rectangles; only its four
    // corners need the curved outline, which costs the renderer far more over a large area.
    const auto parts = OrvaneTheme::splitRoundedArea (chassis.toNearestInt(), kChassisCorner);
    const auto& middle = parts.middle;
    const auto& corners = parts.corners;
    {
        // The area outside the chassis and the corner pieces behind its rounded outline get the
        // plain base colour. The corners also show outside the curve.
        juce::Graphics::ScopedSaveState clip (g);
        g.excludeClipRegion (chassis.toNearestInt());
        g.fillAll (P.c0);
    }
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (corners);
        g.fillAll (P.c0);
    }
    // The chassis body runs from c1 at the top to c2 at the bottom.
    OrvaneTheme::fillRoundedVerticalGradient (g, juce::ColourGradient (P.c1, kChassisInset, kChassisInset, P.c2, kChassisInset, chassis.getBottom(), false),
                                              chassis, kChassisCorner);

    {
        const auto drawTexture = [&] {
            switch (P.renderMode)
            {
                case OrvaneTheme::carbonRender: drawCarbonWeave (g, chassis); break;
                case OrvaneTheme::glassRender: drawLiquidGlass (g, chassis); break;
                case OrvaneTheme::iceRender: drawIce (g, chassis); break;
                case OrvaneTheme::mandalaRender: drawMandala (g, chassis); break;
                // Themes without their own texture get scan lines every 2 px: dark on light
                // themes, light on dark ones.
                default: drawScanLines (g, chassis, 2, P.isLight ? blackAlpha (0x03) : whiteAlpha (0x03)); break;
            }
        };

        {
            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (middle);
            drawTexture();
        }
        // In the corners the texture is clipped to the rounded outline as well, so it does not
        // show past the curve.
        if (! corners.isEmpty())
        {
            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (corners);
            juce::Path outline;
            outline.addRoundedRectangle (chassis, kChassisCorner);
            g.reduceClipRegion (outline);
            drawTexture();
        }
    }

    g.setColour (blackAlpha (P.isLight ? 0x3d : 0xbf));
    g.drawRoundedRectangle (chassis, kChassisCorner, 1.4f);
    // A highlight 1 px inside the outline; glass themes get a brighter, thicker one.
    const juce::Rectangle<float> inner (6.0f, 6.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f));
    if (P.renderMode == OrvaneTheme::glassRender)
    {
        g.setColour (whiteAlpha (0xe0));
        g.drawRoundedRectangle (inner, 9.0f, 1.5f);
    }
    else
    {
        g.setColour (whiteAlpha (P.isLight ? 0xad : 0x24));
        g.drawRoundedRectangle (inner, 9.0f, 1.0f);
    }

    // Four screws, 16 px in from the sides and 28 px from the top and bottom edges.
    for (const auto& screw : { juce::Point<int> (16, 28), { W - 16, 28 }, { 16, H - 28 }, { W - 16, H - 28 } })
        OrvaneTheme::drawChassisScrew (g, (float) screw.x, (float) screw.y, P);

    // The well behind the two top rows spans from y 11 to y 81.
    OrvaneTheme::drawDeckWell (g, { 30.0f, 11.0f, (float) (W - 60), 70.0f }, P, 7.0f);
    const auto hairline = P.isLight ? juce::Colours::black : juce::Colours::white;
    g.setColour (hairline.withAlpha ((juce::uint8) 0x24));
    // A vertical hairline at x 162, between the wordmark (which ends at 160) and the logo (which
    // starts at 166).
    g.fillRect (162, 15, 1, 29);
    // The divider between the two rows is skipped when W - 76 would leave no width.
    if (W - 38 > 38)
    {
        g.setColour (hairline.withAlpha ((juce::uint8) 0x14));
        g.fillRect (38, 48, W - 76, 1);
    }

    // The lower well is as tall as the knob strip, and its bottom stops 14 px above the editor's
    // bottom edge.
    OrvaneTheme::drawDeckWell (g, { 30.0f, (float) (H - stripHeight - 14), (float) (W - 60), (float) stripHeight }, P, 8.0f);
}

void OrvaneAudioProcessorEditor::paintDynamicLayer (juce::Graphics& g)
{
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    const auto& P = look.getCurrentPalette();

    // Most repaints cover a small area (a meter, the readout, a knob): the parts outside it are
    // not laid out at all.
    constexpr float kWidestLavaRadius = 124.0f;
    const auto lavaCentre = bypassButton.getBounds().toFloat().getCentre();
    // A square reaching 124 px from the bypass button's centre, the largest radius the pulsing
    // outer glow reaches (108 + 16).
    const auto lavaArea = juce::Rectangle<float> (lavaCentre, lavaCentre).expanded (kWidestLavaRadius).getSmallestIntegerContainer();
    // The glow shows only while the editor's own bypass is on and the host's is off.
    if (! audioProcessor.isSwitchOn (Orvane::Param::hostBypass) && audioProcessor.isSwitchOn (Orvane::Param::bypass)
        && g.clipRegionIntersects (lavaArea))
    {
        const auto centre = lavaCentre;
        // p swings between 0 and 1 as lavaPhase advances.
        const auto p = 0.5f * std::sin (1.15f * lavaPhase) + 0.5f;
        // The glow amount is floored at 0.65, so the bypass glow stays visible with the glow
        // setting turned down. Each layer's alpha is capped.
        const auto amount = juce::jmax (look.glowAmount, 0.65f);
        OrvaneTheme::drawSoftRadialGlow (g, centre.x, centre.y, 108.0f + 16.0f * p, juce::Colour (0xffff2a00u), juce::jmin ((0.44f + 0.14f * p) * amount, 0.82f));
        OrvaneTheme::drawSoftRadialGlow (g, centre.x, centre.y, 68.0f + 10.0f * p, juce::Colour (0xffff6a00u), juce::jmin ((0.62f + 0.16f * p) * amount, 0.9f));
        OrvaneTheme::drawSoftRadialGlow (g, centre.x, centre.y, 38.0f + 6.0f * p, juce::Colour (0xffffc840u), juce::jmin ((0.68f + 0.14f * p) * amount, 0.92f));
    }

    const auto readout = getGainReadoutArea();
    // The box, 2 px around it and the readout's glow square.
    if (g.clipRegionIntersects (readout.expanded (2).getUnion (getGainReadoutGlowArea())))
        paintGainReadout (g, P);
    // From 24 px left of the input meter to 24 px right of the output meter, over the meters'
    // height.
    const auto scales = juce::Rectangle<int>::leftTopRightBottom (inMeter.getX() - kScaleLabelReach, inMeter.getY(),
                                                                  outMeter.getRight() + kScaleLabelReach, inMeter.getBottom());
    if (g.clipRegionIntersects (scales))
        paintMeterScales (g, P);
    if (g.clipRegionIntersects (getKnobLabelArea()))
        paintKnobLabels (g, P);
}

void OrvaneAudioProcessorEditor::paintGainReadout (juce::Graphics& g, const ThemePalette& P)
{
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    const auto box = getGainReadoutArea();
    const auto x0 = (float) box.getX();
    const auto accent = OrvaneTheme::getGrMeterAccentColour (look.glowColour, P);

    // The gradient spans y 90 to 112, the top and bottom of the readout box.
    g.setGradientFill (juce::ColourGradient (P.c3, x0, 90.0f, P.c4, x0, 112.0f, false));
    g.fillRoundedRectangle (box.toFloat(), 4.0f);
    g.setColour (blackAlpha (P.isLight ? 0x6b : 0xcc));
    g.drawRoundedRectangle (box.toFloat(), 4.0f, 1.6f);
    g.setColour (whiteAlpha (P.isLight ? 0x8c : 0x17));
    g.drawLine (x0 + 4.0f, 111.5f, x0 + 144.0f, 111.5f, 1.0f);

    // Glow only while the lights are on and the glow amount is above 0.01, with its alpha capped
    // at 0.3.
    if (look.lightsOn && look.glowAmount > 0.01f)
        OrvaneTheme::drawSoftRadialGlow (g, x0 + kReadoutGlowX, (float) box.getY() + kReadoutGlowY, kReadoutGlowRadius, accent,
                                         juce::jmin (0.12f * look.glowAmount, 0.3f));

    // The accent is brightened by 0.14 + 0.12 × glow, capped at 0.45, and then kept readable
    // against c3. The text turns a fixed grey while the lights are off.
    g.setColour (look.lightsOn ? OrvaneTheme::ensureReadableText (accent.brighter (juce::jmin (0.14f + 0.12f * look.glowAmount, 0.45f)), P.c3, 0.5f)
                               : juce::Colour (0xff6b7280u));
    OrvaneTheme::drawSafeFittedText (g, getGainReadoutText(), { box.getX() + 4, 91, 140, 20 }, 10.0f, true, juce::Justification::centred);
}

int OrvaneAudioProcessorEditor::getGainReadoutTenths (float reductionDb)
{
    // Negative reductions count as none. For example, 3.46 gives 35 and 0.04 gives 0.
    return (int) std::lround (juce::jmax (reductionDb, 0.0f) * 10.0f);
}

juce::String OrvaneAudioProcessorEditor::getGainReadoutText() const
{
    if (! OrvaneTheme::getSharedLookAndFeel().lightsOn)
        return "GR  --.- DB";

    // A cut shows as a negative level; one that rounds to nothing shows as 0.0, never -0.0.
    const auto tenths = getGainReadoutTenths (grReadoutDb);
    // 3.46 dB gives 35 tenths and "GR  -3.5 DB"; 12.0 gives "GR  -12.0 DB"; 0.04 gives "GR  0.0
    // DB".
    return "GR  " + juce::String (tenths > 0 ? "-" : "") + juce::String (tenths / 10) + "." + juce::String (tenths % 10) + " DB";
}

void OrvaneAudioProcessorEditor::paintMeterScales (juce::Graphics& g, const ThemePalette& P)
{
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    const auto top = (float) inMeter.getY() + 3.5f;
    const auto bottom = (float) inMeter.getBottom() - 19.5f;
    // The scale runs from 3.5 px below the meter's top to 19.5 px above its bottom, and is never
    // shorter than 20 px.
    const auto span = juce::jmax (bottom - top, 20.0f);
    const auto label = OrvaneTheme::ensureReadableText (P.c8, P.c2, 0.44f).withAlpha ((juce::uint8) (look.lightsOn ? 0xeb : 0x61));

    g.setColour (label);
    for (const auto mark : kLevelMarks)
    {
        // -60 falls at the bottom and 0 at span above it. For example, -6 lands 0.9 × span up.
        const auto y = roundHalfAway (bottom - span * (float) (mark + 60) / 60.0f);
        const juce::String text (mark);
        OrvaneTheme::drawSafeFittedText (g, text, { inMeter.getX() - 22, y - 6, 19, 12 }, kScaleTextSize, true, juce::Justification::centredRight);
        g.fillRect (inMeter.getX() - 2, y, 2, 1);
        OrvaneTheme::drawSafeFittedText (g, text, { outMeter.getRight() + 3, y - 6, 20, 12 }, kScaleTextSize, true, juce::Justification::centredLeft);
        g.fillRect (outMeter.getRight(), y, 2, 1);
    }

    const auto grColour = look.lightsOn
                            ? OrvaneTheme::ensureReadableText (OrvaneTheme::getGrMeterAccentColour (look.glowColour, P), P.c2, 0.46f)
                            : label;
    g.setColour (grColour);
    for (size_t k = 0; k < kGrMarkTexts.size(); ++k)
    {
        // Even steps from the top: "0" at the top and "-18" a full span below it.
        const auto y = roundHalfAway (top + span * (float) k / 6.0f);
        OrvaneTheme::drawSafeFittedText (g, kGrMarkTexts[k], { grMeter.getX() - 21, y - 6, 18, 12 }, kScaleTextSize, true, juce::Justification::centredRight);
        g.fillRect (grMeter.getX() - 2, y, 2, 1);
    }
}

void OrvaneAudioProcessorEditor::paintKnobLabels (juce::Graphics& g, const ThemePalette& P)
{
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    const auto W = getWidth();
    const auto s = getTextScaleShare();
    const auto rows = getKnobLabelRows();
    const auto nameHeight = rows.nameHeight;
    const auto valueHeight = rows.valueHeight;
    const auto valueY = rows.valueY;
    const auto nameY = rows.nameY;
    // At W = 1000 this is 90 - 2 = 88. It is never below 58.
    const auto labelWidth = juce::jmax ((W - 190) / 9, 60) - 2;

    const auto labelBg = OrvaneTheme::getDeckSurfaceColour (P);
    const auto valueBoxColour = P.isLight ? labelBg.darker (0.08f) : juce::Colour (0xff0b0d13u);
    const auto glow = look.glowColour;
    const auto accents = makeKnobAccentColours (glow, P);
    const auto lit = look.lightsOn;

    const auto drawKnobLabel = [&] (juce::Rectangle<int> knob, const juce::String& name, const juce::String& value,
                                    juce::Colour accent, bool primary) {
        const auto cx = knob.getX() + knob.getWidth() / 2;
        // Accented labels may reach 88 px and the others 82, within labelWidth.
        const auto lw = juce::jmin (primary ? 88 : 82, labelWidth);

        const auto tint = primary ? (P.isLight ? accent.darker (0.28f) : accent.brighter (0.18f)) : (P.isLight ? P.c7 : accent);
        g.setColour (lit ? OrvaneTheme::ensureReadableText (tint, labelBg, 0.46f)
                         : OrvaneTheme::ensureReadableText (P.c8, labelBg, 0.30f).withAlpha ((juce::uint8) 0x73));
        OrvaneTheme::drawSafeFittedText (g, name, { cx - lw / 2, nameY, lw, nameHeight }, 9.0f, true, juce::Justification::centred);

        // 62 px at a share of 0 and 80 at a share of 1, always 4 px inside the name's width.
        const auto vw = juce::jmin (lw - 4, roundHalfAway (62.0 + 18.0 * s));
        const juce::Rectangle<float> box ((float) cx - (float) vw / 2.0f, (float) valueY, (float) vw, (float) valueHeight);
        g.setColour (blackAlpha (P.isLight ? 0x17 : 0x75));
        g.fillRoundedRectangle (box, 3.5f);
        if (primary && lit)
        {
            g.setColour (OrvaneTheme::ensureReadableText (accent, labelBg, 0.36f).withAlpha ((juce::uint8) 0x8c));
            g.drawRoundedRectangle (box, 3.5f, 0.9f);
        }

        const auto base = primary ? (P.isLight ? accent.darker (0.32f) : accent.interpolatedWith (juce::Colours::white, 0.35f))
                                  : (P.isLight ? P.c7 : glow.interpolatedWith (juce::Colours::white, 0.55f));
        g.setColour (lit ? OrvaneTheme::ensureReadableText (base, valueBoxColour, 0.48f)
                         : OrvaneTheme::ensureReadableText (P.c8, valueBoxColour, 0.30f).withAlpha ((juce::uint8) 0x66));
        OrvaneTheme::drawSafeFittedText (g, value, { roundHalfAway (box.getX() + 2.0f), roundHalfAway (valueY + 0.5), vw - 4, valueHeight - 1 },
                                         8.8f, true, juce::Justification::centred);
    };

    const auto readout = [] (KnobReadout kind, double v) {
        switch (kind)
        {
            case KnobReadout::tenthsOfMs: return juce::String (v, 1) + " MS";
            case KnobReadout::wholeMs: return juce::String (roundHalfAway (v)) + " MS";
            case KnobReadout::midSideBalance: return formatBalance (v);
            case KnobReadout::percent: break;
        }
        // Percent, and any kind the switch does not return for, fall through to here.
        return formatPercent (v);
    };
    // Depth past 100 % warms toward orange as it drives harder.
    const auto depthAccent = [&accents] (double depth) {
        // Depth 1.0 or less keeps the plain accent. At 1.5, t is 0.5 and the mix toward orange is
        // 0.5^0.72 ≈ 0.61. From 2.0 up the accent is fully orange.
        const auto t = juce::jlimit (0.0, 1.0, depth - 1.0);
        return t > 0.005 ? accents.depth.interpolatedWith (juce::Colour (0xffff4800u), (float) std::pow (t, 0.72)) : accents.depth;
    };

    // knobs is indexed by the same k, so kKnobTable must not have more rows than knobs.
    for (size_t k = 0; k < kKnobTable.size(); ++k)
    {
        const auto& row = kKnobTable[k];
        const auto value = knobs[k].getValue();
        // Accents other than depth, mix and glow use c7.
        const auto accent = row.accent == KnobAccent::depth ? depthAccent (value)
                          : row.accent == KnobAccent::mix   ? accents.mix
                          : row.accent == KnobAccent::glow  ? glow
                                                            : P.c7;
        drawKnobLabel (knobs[k].getBounds(), row.label, readout (row.readout, value), accent, isAccentedKnob (row));
    }
}

OrvaneAudioProcessorEditor::KnobLabelRows OrvaneAudioProcessorEditor::getKnobLabelRows() const
{
    const auto s = getTextScaleShare();
    KnobLabelRows rows;
    rows.nameHeight = roundHalfAway (15.0 + 11.0 * s);
    rows.valueHeight = roundHalfAway (16.0 + 11.0 * s);
    // At a share of 0 on a 600-tall editor, the value row starts at 568 (16 tall) and the name row
    // at 551 (15 tall).
    rows.valueY = getHeight() - rows.valueHeight - 16;
    rows.nameY = rows.valueY - rows.nameHeight - 2;
    return rows;
}

juce::Rectangle<int> OrvaneAudioProcessorEditor::getKnobLabelArea() const
{
    const auto rows = getKnobLabelRows();
    // A full-width band from the top of the name row to the bottom of the value row.
    return { 0, rows.nameY, getWidth(), rows.valueY + rows.valueHeight - rows.nameY };
}

juce::Rectangle<int> OrvaneAudioProcessorEditor::getGainReadoutGlowArea() const
{
    const auto box = getGainReadoutArea().toFloat();
    const juce::Point<float> centre (box.getX() + kReadoutGlowX, box.getY() + kReadoutGlowY);
    // A square of 84 px around the glow's centre, the area that paintGainReadout's glow can reach.
    return juce::Rectangle<float> (centre, centre).expanded (kReadoutGlowRadius).getSmallestIntegerContainer();
}
} // namespace Orvane::Ui
