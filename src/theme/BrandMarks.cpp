/*
 * Draws the two top-bar brand marks, a glowing product wordmark and the maker's logo button, and
 * the standalone logo icon. Each component builds a key from everything that changes its look
 * (size, stepped shimmer, lights, theme, font, text scale, colour, and hover or style) and gives
 * paintMark to its image pool under that key. showShimmer turns the owner's phase into one of a
 * few discrete wave levels and repaints only when that level moves. Every colour passes through
 * ensureReadableText against the deck surface colour. With the lights off, both marks draw in flat
 * dim greys without glow.
 */
#include "theme/BrandMarks.h"

#include "theme/DrawingHelpers.h"
#include "theme/HardwareLookAndFeel.h"

#include <cmath>

namespace QuenmarkBrand
{
namespace
{
using OrvaneTheme::ensureReadableText;
using OrvaneTheme::kNoGlowAmount;
using OrvaneTheme::roundStroke;
using OrvaneTheme::ThemePalette;

// --- Wordmark --------------------------------------------------------------------------------
const juce::String kProductName ("ORVANE");
// The two descriptor lines drawn under the product name. The font-fitting helper renders them in
// upper case.
const juce::String kDescriptorTop ("PSYCHOACOUSTIC DYNAMIC");
const juce::String kDescriptorBottom ("RESONANCE SUPPRESSOR");
const juce::Colour kAltWordmarkColour { 0xffff781f };
const juce::Colour kWordmarkEmber { 0xffb81d00 };
const juce::Colour kWordmarkHotCore { 0xffffb84d };
const juce::Colour kDimWordmarkLight { 0xff6b7280 };
const juce::Colour kDimWordmarkDark { 0xff424854 };
// Lower bound on the width the name's font is fitted to, so a narrow mark still gets a usable font
// size.
constexpr float kNameMinimumWidth = 80.0f;
constexpr float kNameMaximumHeight = 17.5f;
constexpr float kNameSize = 14.8f;
constexpr float kNameBaseline = 14.5f;
// Top of the first descriptor line in mark coordinates. It sits just below the name's baseline,
// and the height left below it is split between the two lines.
constexpr int kDescriptorTopY = 17;
constexpr int kMinimumDescriptorHeight = 8;
constexpr float kDescriptorSize = 6.3f;
// Number of stacked glow strokes around the glyph outline, drawn from widest to narrowest.
constexpr int kWordmarkGlowStrokes = 9;
// Scales the owner's phase before it becomes a wave level, so the wordmark shimmers at 0.85 times
// the logo's rate.
constexpr float kWordmarkShimmerRate = 0.85f;
// Multiplies every glow alpha while the pointer is over the mark.
constexpr float kHoverGain = 1.16f;
// A text scale change smaller than this keeps the cached glyph outline.
constexpr float kTextScaleTolerance = 0.01f;

// --- Logo ------------------------------------------------------------------------------------
const char* const kNames[] = { "Cyber Sigil", "Tribal Pulse" };
const juce::String kMakerName ("QUENMARK");
const juce::Colour kDimLogoLight { 0xff5b6472 };
const juce::Colour kDimLogoDark { 0xff4c5361 };
// Icon geometry in mark coordinates: left inset, largest side, side as a share of mark height, and
// sigil radius as a share of icon width.
constexpr float kIconInset = 4.0f;
constexpr float kMaximumIconSide = 26.0f;
constexpr float kIconHeightShare = 0.88f;
constexpr float kSigilRadiusShare = 0.44f;
constexpr int kSigilGlowStrokes = 8;
constexpr float kMakerNameSize = 11.4f;
constexpr float kSubtitleSize = 6.8f;
// Caps the underline length under the maker's name, in pixels.
constexpr float kMaximumUnderline = 92.0f;

// A release counts only where it lands on the mark (a press dragged out is dropped).
bool releasedInside (juce::Rectangle<int> mark, const juce::MouseEvent& e)
{
    return mark.contains (e.x, e.y);
}

// The whole component, in the coordinates of its mark drawn with the origin at the mark's corner.
juce::Rectangle<float> glowArea (const juce::Component& c, juce::Rectangle<int> mark)
{
    // paintMark moves the origin to the mark's corner, so the component's bounds shift by minus
    // the mark position. For example, with a 100×30 component and the mark at (6, 6), this gives
    // (-6, -6, 100, 30), which lets the glows reach into the surrounding glow room.
    return (c.getLocalBounds() - mark.getPosition()).toFloat();
}

// JUCE on Linux reports only the right button as a popup click, so ctrl is asked for explicitly.
bool asksForColourPicker (const juce::MouseEvent& e)
{
    return e.mods.isCtrlDown() || e.mods.isRightButtonDown();
}

// The shimmer wave 0…1, in the steps the marks keep images of.
float shimmerWave (float phase)
{
    // Maps sin into 0…1, then rounds to a multiple of 1/kShimmerSteps. Phase 0 gives 16/32 = 0.5,
    // and phase π/2 gives 32/32 = 1, so only the 33 levels k/32 can occur and the cache can hold
    // one image per level.
    return std::round ((0.5f * std::sin (phase) + 0.5f) * (float) kShimmerSteps) / (float) kShimmerSteps;
}

juce::PathStrokeType sharpStroke (float width)
{
    // Mitered joints with rounded end caps. Core lines keep crisp corners, while the glow strokes
    // use roundStroke.
    return { width, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded };
}

// Colours of the sigil and the maker's name, all readable on the deck behind the marks.
struct LogoLook
{
    // background is the deck surface. colour is the readable logo colour, core the brighter or
    // darker centre line, and dim the lights-off colour.
    juce::Colour background, colour, core, dim;
    bool light, lightsOn;
    float pulse;     // shimmer wave 0…1
    float amount;    // glow amount 0…2
    float intensity; // glow strength with the shimmer

    LogoLook (juce::Colour logoColour, const ThemePalette& palette, bool lights, float glowAmount, float shimmerPulse)
        : background (OrvaneTheme::getDeckSurfaceColour (palette)),
          light (palette.isLight),
          lightsOn (lights),
          pulse (shimmerPulse),
          amount (juce::jlimit (0.0f, 2.0f, glowAmount))
    {
        // The shimmer swings the glow between 65% and 100% of the amount. For example, amount 1
        // gives intensity 0.65 at pulse 0 and 1.0 at pulse 1.
        intensity = (0.35f * pulse + 0.65f) * amount;
        colour = ensureReadableText (logoColour, background, 0.48f);
        // On light palettes the core darkens less as the pulse rises. On dark palettes it mixes
        // toward white: amount 1 and pulse 0.5 give 0.12 + 0.11 + 0.24 = 0.47, and the mix is
        // capped at 0.75.
        core = ensureReadableText (light ? colour.darker (0.18f - 0.08f * pulse)
                                         : colour.interpolatedWith (juce::Colours::white,
                                                                    juce::jmin (0.12f * amount + 0.22f * pulse + 0.24f, 0.75f)),
                                   background, 0.52f);
        dim = ensureReadableText (light ? kDimLogoLight : kDimLogoDark, background, 0.28f);
    }

    // Both the glow strokes and the halo are skipped when the clamped amount does not exceed the
    // theme's no-glow threshold.
    bool glows() const { return amount > kNoGlowAmount; }

    // One shape of the sigil: a translucent fill, a stack of glow strokes and the core line.
    void drawShape (juce::Graphics& g, const juce::Path& path, bool filled, float width) const
    {
        // With the lights off, a shape gets only a faint dim fill and a dim outline: no glow and
        // no pulse.
        if (! lightsOn)
        {
            if (filled)
            {
                g.setColour (dim.withAlpha ((juce::uint8) 0x2e));
                g.fillPath (path);
            }

            g.setColour (dim);
            g.strokePath (path, sharpStroke (width));
            return;
        }

        if (filled)
        {
            // The amount is floored at 0.45 so a low glow still tints the fill. Amount 2 at pulse
            // 1 gives 2 × 0.24 = 0.48, which is capped to 0.38.
            g.setColour (colour.withAlpha (juce::jmin (juce::jmax (amount, 0.45f) * (0.1f * pulse + 0.14f), 0.38f)));
            g.fillPath (path);
        }

        if (glows())
        {
            const auto strength = light ? 0.075f : 0.095f;

            // Widest stroke first, so the narrower and stronger strokes land on top. With amount
            // 1, e runs from 1 (width 6.3 × width, alpha about 0.074 × strength × intensity) down
            // to 0 (width 1.3 × width, full strength × intensity, capped at 0.28).
            for (int n = kSigilGlowStrokes - 1; n >= 0; --n)
            {
                const auto e = (float) n / (float) (kSigilGlowStrokes - 1);
                g.setColour (colour.withAlpha (juce::jmin (std::exp (-2.6f * e * e) * strength * intensity, 0.28f)));
                g.strokePath (path, roundStroke ((e * (1.8f * amount + 3.2f) + 1.3f) * width));
            }
        }

        // The core line goes last, over all the glow strokes.
        g.setColour (core);
        g.strokePath (path, sharpStroke (width));
    }
};

// Scales unit points by radius around the centre. The first point starts the subpath, and the rest
// are joined with lines. An empty list yields an empty path.
juce::Path makePolyline (juce::Point<float> centre, float radius, std::initializer_list<juce::Point<float>> unitPoints, bool closed)
{
    juce::Path path;
    auto first = true;

    for (const auto& p : unitPoints)
    {
        const juce::Point<float> point (centre.x + p.x * radius, centre.y + p.y * radius);

        if (first)
            path.startNewSubPath (point);
        else
            path.lineTo (point);

        first = false;
    }

    if (closed)
        path.closeSubPath();

    return path;
}

// Cyber Sigil: a hexagon standing on a corner around an angular Q.
void drawCyberSigil (juce::Graphics& g, const LogoLook& look, juce::Point<float> c, float r)
{
    // Starts at angle −π/2 (straight up) and steps by 60°, so the hexagon stands on a corner, as
    // the comment above says.
    juce::Path hexagon;
    for (int k = 0; k < 6; ++k)
    {
        const auto angle = -juce::MathConstants<float>::halfPi + (float) k * juce::MathConstants<float>::pi / 3.0f;
        const juce::Point<float> corner (c.x + r * std::cos (angle), c.y + r * std::sin (angle));

        if (k == 0)
            hexagon.startNewSubPath (corner);
        else
            hexagon.lineTo (corner);
    }
    hexagon.closeSubPath();
    look.drawShape (g, hexagon, true, 1.35f);

    // The Q's bowl, open at the lower right where the tail leaves it.
    look.drawShape (g, makePolyline (c, r, { { 0.14f, 0.40f }, { -0.26f, 0.40f }, { -0.46f, 0.0f }, { -0.26f, -0.40f }, { 0.26f, -0.40f }, { 0.46f, 0.0f }, { 0.34f, 0.24f } }, false),
                    false, 1.45f);
    // The Q's tail, from near the centre out past the bowl's open lower-right gap.
    look.drawShape (g, makePolyline (c, r, { { -0.04f, 0.04f }, { 0.16f, 0.04f }, { 0.44f, 0.46f } }, false), false, 1.45f);
}

// Tribal Pulse: two chevrons pointing outward around a beating dot.
void drawTribalPulse (juce::Graphics& g, const LogoLook& look, juce::Point<float> c, float r)
{
    // The left chevron. The next line mirrors it by negating x.
    look.drawShape (g, makePolyline (c, r, { { -0.25f, -0.72f }, { -0.88f, 0.0f }, { -0.25f, 0.72f } }, false), false, 1.55f);
    look.drawShape (g, makePolyline (c, r, { { 0.25f, -0.72f }, { 0.88f, 0.0f }, { 0.25f, 0.72f } }, false), false, 1.55f);

    juce::Path dot;
    const auto dotRadius = 0.24f * r;
    // Dot diameter is 0.48 × radius, centred on the icon.
    dot.addEllipse (c.x - dotRadius, c.y - dotRadius, 2.0f * dotRadius, 2.0f * dotRadius);
    look.drawShape (g, dot, true, 1.3f);
}

// The halo fades out inside glowBounds.
void drawLogoIcon (juce::Graphics& g, const LogoLook& look, juce::Rectangle<float> iconArea, int style,
                   juce::Rectangle<float> glowBounds)
{
    const auto centre = iconArea.getCentre();
    // Radius is a share of the icon's width. A 26-pixel icon gives a radius of 0.44 × 26 = 11.44.
    const auto radius = kSigilRadiusShare * iconArea.getWidth();

    // The halo radius grows with the glow amount: amount 1 gives 2.45 × radius.
    // drawSoftRadialGlowWithin squashes it so it fades out inside glowBounds.
    if (look.lightsOn && look.glows())
        OrvaneTheme::drawSoftRadialGlowWithin (g, centre.x, centre.y, (0.75f * look.amount + 1.7f) * radius, look.colour,
                                               juce::jmin (look.intensity * (look.light ? 0.22f : 0.28f), 0.68f), glowBounds);

    // Any style below 1 draws the Cyber Sigil and anything else the Tribal Pulse, matching
    // getLogoStyleName.
    if (style < 1)
        drawCyberSigil (g, look, centre, radius);
    else
        drawTribalPulse (g, look, centre, radius);
}
} // namespace

// --- OrvaneWordmark --------------------------------------------------------------------------

OrvaneWordmark::OrvaneWordmark()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

OrvaneWordmark::~OrvaneWordmark() = default;

void OrvaneWordmark::mouseEnter (const juce::MouseEvent&)
{
    // hovered is part of the paint key, so this repaint selects a different cached image with the
    // hover gain applied.
    hovered = true;
    repaint();
}

void OrvaneWordmark::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

bool OrvaneWordmark::hitTest (int x, int y)
{
    // Only the mark takes the pointer. The glow room around it is not hit, so clicks there are not
    // taken by this component.
    return getMarkArea().contains (x, y);
}

void OrvaneWordmark::mouseUp (const juce::MouseEvent& e)
{
    // A press that started on the mark but was released in the glow room or outside does nothing.
    if (! releasedInside (getMarkArea(), e))
        return;

    // A plain click toggles the alternative colour. A ctrl-click or right-click only calls
    // onRightClick, and only when it is set.
    if (! asksForColourPicker (e))
    {
        altColourOn = ! altColourOn;
        repaint();
    }
    else if (onRightClick)
    {
        onRightClick();
    }
}

void OrvaneWordmark::resized()
{
    // The fitted font depends on the mark width, so the outline is rebuilt whenever the size
    // changes.
    rebuildGlyphPath();
}

void OrvaneWordmark::rebuildGlyphPath()
{
    const auto& lf = OrvaneTheme::getSharedLookAndFeel();
    glyphPath.clear();
    // Records the font and scale the outline was built with, for isGlyphPathStale to compare
    // against.
    cachedFontIndex = lf.fontIndex;
    cachedTextScale = lf.uiTextScale;

    // Fit width is the mark width minus 2, floored at 80. For example, a 60-wide mark still fits
    // the name to 80, with height at most 17.5 and preferred size 14.8.
    const auto font = lf.makeSafeFittedFont (kProductName, juce::jmax ((float) getMarkArea().getWidth() - 2.0f, kNameMinimumWidth),
                                             kNameMaximumHeight, kNameSize);
    juce::GlyphArrangement glyphs;
    // Laid out with the baseline at 14.5 in mark coordinates, above the descriptor lines that
    // start at y 17.
    glyphs.addLineOfText (font, kProductName, 0.0f, kNameBaseline);
    glyphs.createPath (glyphPath);
}

bool OrvaneWordmark::isGlyphPathStale() const
{
    const auto& lf = OrvaneTheme::getSharedLookAndFeel();
    // Stale when empty, when the look's font index changed, or when the text scale moved by more
    // than 0.01.
    return glyphPath.isEmpty() || cachedFontIndex != lf.fontIndex
        || std::abs (cachedTextScale - lf.uiTextScale) > kTextScaleTolerance;
}

void OrvaneWordmark::showShimmer (float phase)
{
    // Compares the stepped levels of the new and old phase. The phase is stored either way, so
    // small moves accumulate until the level changes.
    const auto stepped = shimmerWave (kWordmarkShimmerRate * phase) != shimmerWave (kWordmarkShimmerRate * shimmer);
    shimmer = phase;
    if (stepped)
        repaint();
}

void OrvaneWordmark::paint (juce::Graphics& g)
{
    // Checked in paint as well as resized, so a font or scale change in the shared look takes
    // effect without a resize.
    if (isGlyphPathStale())
        rebuildGlyphPath();

    const auto& lf = OrvaneTheme::getSharedLookAndFeel();
    // Held at 0 with the lights off, so the dark mark keeps one image instead of one per shimmer
    // level.
    const auto pulse = lf.lightsOn ? shimmerWave (kWordmarkShimmerRate * shimmer) : 0.0f;
    const auto bounds = glyphPath.getBounds();
    // The glyph bounds are in the key, so a rebuilt outline at the same size still gets a new
    // image.
    const auto key = OrvaneTheme::LayerKey()
                         .add (getWidth())
                         .add (getHeight())
                         .add (pulse)
                         .add (lf.lightsOn)
                         .add (hovered)
                         .add (altColourOn)
                         .add (textColour)
                         .add (lf.themeIndex)
                         .add (lf.fontIndex)
                         .add (lf.uiTextScale)
                         .add (bounds.getX())
                         .add (bounds.getY())
                         .add (bounds.getWidth())
                         .add (bounds.getHeight())
                         .get();

    images.draw (g, getLocalBounds(), key, [this, pulse] (juce::Graphics& ig) { paintMark (ig, pulse); });
}

void OrvaneWordmark::paintMark (juce::Graphics& g, float pulse)
{
    const auto mark = getMarkArea();
    // From here on everything is in mark coordinates: the glyph path, the descriptors, and
    // glowArea's component bounds.
    g.setOrigin (mark.getPosition());

    const auto& lf = OrvaneTheme::getSharedLookAndFeel();
    const auto& palette = lf.getCurrentPalette();
    const auto light = palette.isLight;
    const auto background = OrvaneTheme::getDeckSurfaceColour (palette);
    juce::Colour descriptor;

    if (! lf.lightsOn)
    {
        // Lights off: a dim grey fill readable at 0.28, no glows or strokes, and the descriptors
        // at a lower alpha.
        g.setColour (ensureReadableText (light ? kDimWordmarkLight : kDimWordmarkDark, background, 0.28f).withAlpha ((juce::uint8) 0xa6));
        g.fillPath (glyphPath);
        descriptor = palette.c8.withAlpha ((juce::uint8) 0x73);
    }
    else
    {
        const auto base = altColourOn ? kAltWordmarkColour : textColour;
        // The ember is the base colour moved 45% toward the deep ember colour. It tints the outer
        // glow.
        const auto ember = base.interpolatedWith (kWordmarkEmber, 0.45f);
        // Hover and pulse scale every glow alpha. Hovered at pulse 1 gives 1.16 × 1.14 ≈ 1.32; not
        // hovered at pulse 0 gives 0.72.
        const auto gain = (hovered ? kHoverGain : 1.0f) * (0.42f * pulse + 0.72f);
        const auto bounds = glyphPath.getBounds();

        // Skips the halos when the outline has no area, for example when the font produced no
        // glyphs.
        if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
        {
            const auto centre = bounds.getCentre();
            const auto w = bounds.getWidth();
            // A wide ember halo, then a tighter halo in the base colour. Both are squashed to fade
            // inside the component, not at the mark's edge.
            OrvaneTheme::drawSoftRadialGlowWithin (g, centre.x, centre.y, (0.16f * pulse + 0.62f) * w, ember,
                                                   juce::jmin ((light ? 0.18f : 0.30f) * gain, 0.65f), glowArea (*this, mark));
            OrvaneTheme::drawSoftRadialGlowWithin (g, centre.x, centre.y, 0.42f * w, base,
                                                   juce::jmin ((light ? 0.14f : 0.22f) * gain, 0.5f), glowArea (*this, mark));
        }

        const auto strength = light ? 0.068f : 0.11f;
        // Widest first, with the colour going from ember on the outermost stroke to base on the
        // innermost. At pulse 0, widths run from 7.1 down to 0.9.
        for (int n = kWordmarkGlowStrokes - 1; n >= 0; --n)
        {
            const auto o = (float) n / (float) (kWordmarkGlowStrokes - 1);
            g.setColour (ember.interpolatedWith (base, 1.0f - o).withAlpha (juce::jmin (std::exp (-2.6f * o * o) * strength * gain, 0.32f)));
            g.strokePath (glyphPath, roundStroke (o * (2.6f * pulse + 6.2f) + 0.9f));
        }

        // The solid glyph fill, darkened on light palettes or mixed toward the hot core on dark
        // ones, and kept readable at 0.46.
        const auto fill = ensureReadableText (light ? base.darker (0.28f - 0.06f * pulse)
                                                    : base.interpolatedWith (kWordmarkHotCore, 0.26f * pulse + 0.22f),
                                              background, 0.46f);
        g.setColour (fill);
        g.fillPath (glyphPath);

        // A thin 0.55 outline over the fill sharpens the glyph edges.
        g.setColour (light ? fill.darker (0.35f).withAlpha ((juce::uint8) 0x8c)
                           : base.interpolatedWith (juce::Colours::white, 0.2f * pulse + 0.58f).withAlpha (0.22f * pulse + 0.5f));
        g.strokePath (glyphPath, roundStroke (0.55f));

        descriptor = palette.c8.withAlpha ((juce::uint8) 0xeb);
    }

    // Splits the height below y 17 between the two lines, with at least 8 each. A 35-high mark
    // gives (35 − 17) / 2 = 9; a 20-high mark gives 1, raised to 8.
    const auto lineHeight = juce::jmax ((mark.getHeight() - kDescriptorTopY) / 2, kMinimumDescriptorHeight);
    // The descriptor colour comes from the lights branch above and is made readable against the
    // deck surface.
    g.setColour (ensureReadableText (descriptor, background, 0.42f));
    OrvaneTheme::drawSafeFittedText (g, kDescriptorTop, { 0, kDescriptorTopY, mark.getWidth(), lineHeight }, kDescriptorSize, true,
                                     juce::Justification::centredLeft);
    OrvaneTheme::drawSafeFittedText (g, kDescriptorBottom, { 0, kDescriptorTopY + lineHeight, mark.getWidth(), lineHeight },
                                     kDescriptorSize, true, juce::Justification::centredLeft);
}

// --- LogoButton ------------------------------------------------------------------------------

LogoButton::LogoButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

LogoButton::~LogoButton() = default;

bool LogoButton::hitTest (int x, int y)
{
    return getMarkArea().contains (x, y);
}

void LogoButton::mouseUp (const juce::MouseEvent& e)
{
    if (! releasedInside (getMarkArea(), e))
        return;

    // A colour-picker click returns before the style changes.
    if (asksForColourPicker (e))
    {
        if (onRightClick)
            onRightClick();
        return;
    }

    // Alternates between 0 and 1: style 1 becomes 0, style 0 becomes 1, and a value such as 5
    // becomes 0.
    style = (style + 1) % 2;

    // The owner hears the new style before the repaint.
    if (onStyleChanged)
        onStyleChanged (style);

    repaint();
}

void LogoButton::showShimmer (float phase)
{
    // The phase is not scaled here, so the logo shimmers at the full rate, faster than the
    // wordmark.
    const auto stepped = shimmerWave (phase) != shimmerWave (shimmer);
    shimmer = phase;
    if (stepped)
        repaint();
}

void LogoButton::paint (juce::Graphics& g)
{
    const auto& lf = OrvaneTheme::getSharedLookAndFeel();
    const auto pulse = shimmerWave (shimmer);
    // glowAmount is in the key because LogoLook derives the halo and glow strokes from it.
    const auto key = OrvaneTheme::LayerKey()
                         .add (getWidth())
                         .add (getHeight())
                         .add (pulse)
                         .add (lf.lightsOn)
                         .add (lf.glowAmount)
                         .add (style)
                         .add (logoColour)
                         .add (lf.themeIndex)
                         .add (lf.fontIndex)
                         .add (lf.uiTextScale)
                         .get();

    images.draw (g, getLocalBounds(), key, [this, pulse] (juce::Graphics& ig) { paintMark (ig, pulse); });
}

void LogoButton::paintMark (juce::Graphics& g, float pulse)
{
    const auto& lf = OrvaneTheme::getSharedLookAndFeel();
    const auto& palette = lf.getCurrentPalette();
    // LogoLook clamps the glow amount to 0…2 and makes every colour readable against the deck
    // surface.
    const LogoLook look (logoColour, palette, lf.lightsOn, lf.glowAmount, pulse);

    const auto mark = getMarkArea();
    g.setOrigin (mark.getPosition());
    const auto w = (float) mark.getWidth();
    const auto h = (float) mark.getHeight();
    // The icon side is 88% of the mark height, at most 26. A 24-high mark gives 21.12, and a
    // 40-high mark gives 26.
    const auto side = juce::jmin (kMaximumIconSide, kIconHeightShare * h);
    // The icon is centred vertically, 4 pixels in from the mark's left.
    drawLogoIcon (g, look, { kIconInset, h / 2.0f - side / 2.0f, side, side }, style, glowArea (*this, mark));

    // The maker's name, with a soft four-way glow behind it and an underline.
    const auto x0 = side + 10.0f;
    // Text runs from 10 past the icon to 4 before the right edge, at least 40 wide. For example, w
    // 120 and side 26 give x0 36 and width 80.
    const auto textWidth = juce::jmax (w - x0 - 4.0f, 40.0f);
    const auto nameHeight = 0.62f * h;
    // The name box starts at y 1 and takes the top 62% of the height. The underline sits at 58%,
    // just under the text.
    const juce::Rectangle<int> nameBox (juce::roundToInt (x0), 1, juce::roundToInt (textWidth), juce::roundToInt (nameHeight));
    g.setFont (lf.makeSafeFittedFont (kMakerName, textWidth, nameHeight, kMakerNameSize));

    // Makes a subtitle colour readable against the deck, then sets its alpha byte.
    const auto subtitleColour = [&] (juce::Colour colour, juce::uint8 alpha) {
        return ensureReadableText (colour, look.background, 0.42f).withAlpha (alpha);
    };

    juce::String subtitle;

    if (look.lightsOn)
    {
        const auto p = look.pulse;
        const auto t = look.amount;

        if (look.glows())
        {
            // The glow is the name drawn four times, one pixel left, right, up and down, at a
            // faint alpha, behind the main draw below.
            g.setColour (look.colour.withAlpha (0.65f * juce::jmin (t * (0.22f * p + 0.14f), 0.65f)));
            const juce::Point<int> offsets[] = { { juce::roundToInt (x0 - 1.0f), 1 }, { juce::roundToInt (x0 + 1.0f), 1 }, { juce::roundToInt (x0), 0 }, { juce::roundToInt (x0), 2 } };
            for (const auto& o : offsets)
                g.drawText (kMakerName, nameBox.withPosition (o), juce::Justification::centredLeft, false);
        }

        g.setColour (ensureReadableText (look.light ? look.colour.darker (0.24f - 0.08f * p)
                                                    : look.colour.interpolatedWith (juce::Colours::white, 0.3f * p + 0.28f),
                                         look.background, 0.48f));
        g.drawText (kMakerName, nameBox, juce::Justification::centredLeft, false);

        // The underline stays 4 short of the text width and no longer than 92.
        const auto underline = juce::jmin (textWidth - 4.0f, kMaximumUnderline);
        if (look.glows())
        {
            g.setColour (look.colour.withAlpha (juce::jmin (t * (0.26f * p + 0.24f), 0.65f)));
            // A 3-high translucent bar one pixel wider on each side acts as the underline's glow
            // behind the thin core line.
            g.fillRoundedRectangle (x0 - 1.0f, 0.58f * h, underline + 2.0f, 3.0f, 1.5f);
        }
        g.setColour (look.core.withAlpha (0.22f * p + 0.78f));
        g.fillRoundedRectangle (x0, 0.58f * h + 0.8f, underline, 1.3f, 0.65f);

        g.setColour (subtitleColour (palette.c8, 0xeb));
        // The subtitle names the current style, for example AUDIO // CYBER SIGIL.
        subtitle = "AUDIO // " + getLogoStyleName (style).toUpperCase();
    }
    else
    {
        g.setColour (look.dim.withAlpha ((juce::uint8) 0xa6));
        g.drawText (kMakerName, nameBox, juce::Justification::centredLeft, false);
        g.setColour (look.dim.withAlpha ((juce::uint8) 0x8c));
        // A fixed standby subtitle replaces the style name while the lights are off.
        subtitle = "AUDIO // STANDBY";
    }

    // The subtitle box starts 2.8 below the underline's y and is 38% of the mark height tall.
    OrvaneTheme::drawSafeFittedText (g, subtitle,
                                     { juce::roundToInt (x0), juce::roundToInt (0.58f * h + 2.8f), juce::roundToInt (textWidth),
                                       juce::roundToInt (0.38f * h) },
                                     kSubtitleSize, true, juce::Justification::centredLeft);
}

juce::String getLogoStyleName (int style)
{
    // Any style below 1 gives the first name and anything else the second.
    return kNames[style < 1 ? 0 : 1];
}

void drawQuenmarkLogo (juce::Graphics& g, juce::Rectangle<float> iconArea, int style, juce::Colour colour,
                       const OrvaneTheme::ThemePalette& palette, bool lightsOn, float glowAmount, float shimmer)
{
    // The shimmer is stepped the same way as on the button. The halo is squashed to fit the
    // current clip bounds.
    drawLogoIcon (g, LogoLook (colour, palette, lightsOn, glowAmount, shimmerWave (shimmer)), iconArea, style,
                  g.getClipBounds().toFloat());
}
} // namespace QuenmarkBrand
