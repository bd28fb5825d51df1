/*
 * Paints the LED meter in layers. paintBody draws what stays fixed: the body, every segment unlit
 * and the label. LitSegments draws each frame's lit segments, drawGlassShade renders the glass's
 * edge shading and sheen into a kept image, paintGlassFront adds the moving band, level glow and
 * top gloss, and paintRim strokes the rim. In LitSegments, add draws a segment's glow immediately
 * but only gathers its fill into one path per colour, so fill must follow every add so that the
 * bodies cover the glows. Glows are drawn once into the shared GlowSprites slots and reused by
 * every segment that looks the same.
 */
#include "theme/LedMeterDrawing.h"

#include "theme/DrawingHelpers.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"

#include <cmath>
#include <cstring>

namespace OrvaneTheme::LedMeter
{
namespace
{
constexpr float kSegmentStripMinimumHeight = 1.35f;
constexpr float kLabelTextSize = 8.8f;

// Colour bands by the segment's top edge as a share of the column.
constexpr float kStereoRubyFrom = 0.94f;
constexpr float kStereoAmberFrom = 0.78f;
constexpr float kReductionLightFrom = 0.72f;
constexpr float kGlowRubyFrom = 0.92f;
const juce::Colour kAmber { 0xfff59e0b };
const juce::Colour kDarkSegment { 0x6b232833 };
constexpr float kLitGlowFactor = 0.2f;
constexpr float kPeakGlowFactor = 0.42f;
constexpr float kPeakBrightening = 0.42f;

// share is the segment's top edge as a share of the column. Above rubyFrom the segment is ruby,
// above kStereoAmberFrom it is amber, and otherwise emerald. The level glow passes its own, lower
// ruby threshold.
juce::Colour stereoBandColour (float share, float rubyFrom)
{
    if (share > rubyFrom)
        return accentRuby;

    return share > kStereoAmberFrom ? kAmber : accentEmerald;
}

// An unlit segment: a faint tint of its colour, or dark grey with the lights off.
void paintUnlitSegment (juce::Graphics& g, const Segment& s, bool lightsOn)
{
    g.setColour (lightsOn ? s.colour.withAlpha ((juce::uint8) 0x13) : kDarkSegment);
    g.fillRoundedRectangle (s.x, s.y, s.width, s.height, 0.35f);
}

// The glass's dark edges and its bright sheen, which sways a little with the glass phase.
void paintShadeAndSheen (juce::Graphics& g, const Geometry& m, float sway, bool lightsOn)
{
    const auto body = m.body();
    const auto black = juce::Colours::black;
    const auto white = juce::Colours::white;
    const auto clear = white.withAlpha (0.0f);

    // Both gradients run across the width only, so every row of the body gets the same pixels. The
    // shade is dark at both side edges and clear between 18% and 82% of the width.
    juce::ColourGradient shade (black.withAlpha ((juce::uint8) 0x42), 1.0f, 0.0f, black.withAlpha ((juce::uint8) 0x47), 1.0f + m.bw, 0.0f, false);
    shade.addColour (0.18, black.withAlpha (0.0f));
    shade.addColour (0.82, black.withAlpha (0.0f));
    g.setGradientFill (shade);
    g.fillRect (body);

    juce::ColourGradient sheen (clear, 1.0f, 0.0f, clear, 1.0f + m.bw, 0.0f, false);
    // The sway shifts the two bright stops, and the clamps keep each inside its band. For example,
    // a sway of 0.04 puts the first stop at 0.20 and the second at 0.32.
    sheen.addColour (juce::jlimit (0.08f, 0.30f, 0.16f + sway), white.withAlpha (lightsOn ? (juce::uint8) 0x30 : (juce::uint8) 0x17));
    sheen.addColour (juce::jlimit (0.18f, 0.42f, 0.28f + sway), white.withAlpha (lightsOn ? (juce::uint8) 0x14 : (juce::uint8) 0x0a));
    sheen.addColour (0.5, clear);
    sheen.addColour (0.86, white.withAlpha (lightsOn ? (juce::uint8) 0x12 : (juce::uint8) 0x08));
    g.setGradientFill (sheen);
    g.fillRect (body);
}
} // namespace

juce::Colour segmentColour (Mode mode, int i, juce::Colour reductionColour)
{
    // Stereo example: i = 113 gives 114/120 = 0.95, which is above 0.94, so the segment is ruby. i
    // = 93 gives about 0.783, which is amber. In gain reduction, from i = 86 (share 0.725) the
    // colour is mixed a quarter of the way toward white.
    const auto share = (float) (i + 1) / (float) kSegments;

    if (mode == Mode::gainReduction)
        return share > kReductionLightFrom ? reductionColour.interpolatedWith (juce::Colours::white, 0.25f) : reductionColour;

    return stereoBandColour (share, kStereoRubyFrom);
}

void paintBody (juce::Graphics& g, Mode mode, const juce::String& label, juce::Point<int> size)
{
    const auto& lf = getSharedLookAndFeel();
    const auto& palette = lf.getCurrentPalette();
    const auto light = palette.isLight;
    const auto lightsOn = lf.lightsOn;
    const auto reductionColour = getGrMeterAccentColour (lf.glowColour, palette);
    const Geometry m (size.x, size.y);

    g.setGradientFill (juce::ColourGradient (palette.c3, 0.0f, 1.0f, palette.c4, 0.0f, 1.0f + m.bh, false));
    g.fillRoundedRectangle (m.body(), kBodyCorner);
    g.setColour (juce::Colours::black.withAlpha (light ? (juce::uint8) 0x6b : (juce::uint8) 0xcc));
    g.drawRoundedRectangle (m.body(), kBodyCorner, 1.6f);
    g.setColour (juce::Colours::white.withAlpha (light ? (juce::uint8) 0x8c : (juce::uint8) 0x17));
    g.drawLine (5.5f, m.bh + 0.5f, m.bw - 3.5f, m.bh + 0.5f, 1.0f);

    // Every segment unlit; the lit ones are drawn over them each frame.
    forEachSegment (mode, m, [&] (int, int i, juce::Rectangle<float> r) { paintUnlitSegment (g, { r.getX(), r.getY(), r.getWidth(), r.getHeight(), segmentColour (mode, i, reductionColour), false, false }, lightsOn); });

    // The label strip lies below the body, clear of everything drawn over it later.
    const auto labelColour = lightsOn && mode == Mode::gainReduction
                               ? ensureReadableText (reductionColour, palette.c2, 0.42f)
                               : ensureReadableText (palette.c8, palette.c2, 0.40f).withAlpha (lightsOn ? 1.0f : 0.45f);
    g.setColour (labelColour);
    drawSafeFittedText (g, label, { 0, size.y - m.labelHeight, size.x, m.labelHeight }, kLabelTextSize, true,
                        juce::Justification::centred);
}

float LitSegments::glowRadius (float segmentHeight, float segmentWidth, float glowAmount)
{
    // The glow reaches past the segment by a multiple of its height or of its width, whichever is
    // larger. Height 2, width 10 and glow 1 give max(6.4, 8.3) = 8.3.
    return juce::jmax ((glowAmount + 2.2f) * segmentHeight, (0.28f * glowAmount + 0.55f) * segmentWidth);
}

int LitSegments::glowSide (float segmentHeight, float segmentWidth, float glowAmount)
{
    // The side is twice the radius rounded up, plus a 2-pixel margin: a radius of 8.3 gives 17 + 2
    // = 19.
    return (int) std::ceil (2.0f * glowRadius (segmentHeight, segmentWidth, glowAmount)) + 2;
}

void LitSegments::add (juce::Graphics& g, const Segment& s, float glowAmount, bool gatherFill)
{
    // Peak segments are brightened for the fill only; the glow keeps the plain colour.
    const auto colour = s.isPeak ? s.colour.brighter (kPeakBrightening) : s.colour;

    if (glowAmount > kNoGlowAmount && s.glows)
        drawGlow (g, s, glowAmount);

    if (! gatherFill)
        return;

    pathFor (colour).addRoundedRectangle (s.x, s.y, s.width, s.height, 0.45f);

    // Segments too short for a strip get none. The strip is a 0.45-pixel sliver along the
    // segment's top, kept at least 0.5 wide.
    if (s.height >= kSegmentStripMinimumHeight)
        (s.isPeak ? peakStrips : strips).addRectangle (s.x + 0.5f, s.y + 0.2f, juce::jmax (s.width - 1.0f, 0.5f), 0.45f);
}

void LitSegments::fill (juce::Graphics& g)
{
    // Each gathered colour gets one fill. The strips come after, with the brighter peak strips
    // last so they sit on top.
    for (int i = 0; i < used; ++i)
    {
        g.setColour (colours[(size_t) i]);
        g.fillPath (paths[(size_t) i]);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x47));
    g.fillPath (strips);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
    g.fillPath (peakStrips);
}

juce::Path& LitSegments::pathFor (juce::Colour colour)
{
    for (int i = 0; i < used; ++i)
        if (colours[(size_t) i] == colour)
            return paths[(size_t) i];

    // A ninth distinct colour in one LitSegments trips this assertion in debug builds.
    jassert (used < kColours);
    const auto slot = (size_t) juce::jmin (used++, kColours - 1);
    colours[slot] = colour;
    return paths[slot];
}

void LitSegments::drawGlow (juce::Graphics& g, const Segment& s, float glowAmount)
{
    const auto factor = s.isPeak ? kPeakGlowFactor : kLitGlowFactor;
    const auto radius = glowRadius (s.height, s.width, glowAmount);
    const auto alpha = juce::jmin (factor * glowAmount, 0.75f);
    const auto side = glowSide (s.height, s.width, glowAmount);
    // The key combines colour, radius, alpha and side, so a glow that differs in any of them gets
    // its own sprite.
    const auto key = LayerKey().add (s.colour).add (radius).add (alpha).add (side).get();
    const auto half = (float) side / 2.0f;

    const juce::Point<int> topLeft (juce::roundToInt (s.x + s.width / 2.0f - half), juce::roundToInt (s.y + s.height / 2.0f - half));
    jassert (sprites != nullptr);
    spriteFor (key).image.drawAt (g, topLeft, { side, side }, key, [&] (juce::Graphics& ig) { drawSoftRadialGlow (ig, half, half, radius, s.colour, alpha); });
}

GlowSprite& LitSegments::spriteFor (std::uint64_t key)
{
    auto& all = *sprites;
    for (size_t i = 0; i < all.size(); ++i)
    {
        // A kept sprite matches only when its key agrees and its image holds pixels. The match is
        // marked as used, so later glows of this LitSegments do not take its slot.
        if (all[i].key == key && ! all[i].image.isEmpty())
        {
            usedThisFrame[i] = true;
            return all[i];
        }
    }

    size_t free = 0;
    // Otherwise the first slot not yet used is taken. When every slot is taken, the search stops
    // at the last slot, which is then reused.
    while (free + 1 < all.size() && usedThisFrame[free])
        ++free;

    usedThisFrame[free] = true;
    all[free].key = key;
    return all[free];
}

void drawGlassShade (juce::Image& image, juce::Point<int> size, float scale, float sway, bool lightsOn, bool copySameRows)
{
    const Geometry m (size.x, size.y);
    // The rows the glass's rounded ends leave alone, with a margin, in the meter's pixels: from
    // the glass's top plus its corner to its bottom less its corner.
    constexpr float kRoundEndMargin = 2.0f;
    constexpr float kSameFrom = kGlassInset + kGlassCorner + kRoundEndMargin;
    // For a 200-pixel-high meter, bh = 182 and the glass bottom is 182.2, so sameTo = 176.2, while
    // kSameFrom = 7.8.
    const auto sameTo = glassBounds (m).getBottom() - kGlassCorner - kRoundEndMargin;
    // Two rows drawn in full, whose device rows hold a whole one to copy; the rest of the band
    // is left out of the drawing and copied. (Below one device pixel a meter pixel no longer
    // holds a whole device row.)
    const auto drawnTo = (int) kSameFrom + 2;
    // Continuing the example, drawnTo = 9 and leftOutTo = 174, so meter rows 9 to 173 are left out
    // of the drawing.
    const auto leftOutTo = (int) std::floor (sameTo) - 2;
    // Copying needs at least one whole device row per meter row and a band more than four rows
    // high; otherwise every row is drawn.
    const auto copies = copySameRows && scale >= 1.0f && leftOutTo - drawnTo > 4;

    const auto paint = [&] (juce::Graphics& sg) {
        sg.reduceClipRegion (glassPath (m));
        if (copies)
            sg.excludeClipRegion ({ 0, drawnTo, size.x, leftOutTo - drawnTo });
        paintShadeAndSheen (sg, m, sway, lightsOn);
    };
    LayerCache::redrawImage (image, size, scale, paint);

    if (copies)
    {
        // Whatever the renderer did at the left-out band's edges is overwritten: every row from
        // the one copied to the first row wholly below the band lies between the rounded ends.
        const auto source = (int) std::ceil (kSameFrom * scale);
        const auto end = juce::jmin ((int) std::floor (sameTo * scale), image.getHeight());
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        const auto rowBytes = (size_t) (pixels.width * pixels.pixelStride);
        for (int row = source + 1; row < end; ++row)
            std::memcpy (pixels.getLinePointer (row), pixels.getLinePointer (source), rowBytes);
    }
}

void paintGlassFront (juce::Graphics& g, Mode mode, const Geometry& m, float glassPhase, float glowLevel, juce::Colour reductionColour,
                      float glowAmount, bool lightsOn)
{
    const auto bw = m.bw, bh = m.bh;
    const auto body = m.body();

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (glassPath (m));

    const auto white = juce::Colours::white;
    const auto clear = white.withAlpha (0.0f);

    if (lightsOn)
    {
        // The band's centre moves only in whole steps, so between steps it lands on the same rows.
        const auto step = glassBandStep (glassPhase);
        const auto middle = glassBandMiddle (m, step);
        const auto half = kBandHalfHeight * bh;
        juce::ColourGradient band (clear, 1.0f, middle - half, clear, bw + 1.0f, middle + half, false);
        band.addColour (0.5, white.withAlpha ((juce::uint8) 0x1c));
        g.setGradientFill (band);

        const auto rows = glassBandRows (m, step);
        g.fillRect (body.getIntersection ({ 1.0f, rows.getStart(), bw, rows.getLength() }));

        if (glowLevel > 0.0f)
        {
            // Gain reduction glows in its own colour; stereo picks from the level bands, turning
            // ruby only above 0.92.
            const auto colour = mode == Mode::gainReduction ? reductionColour : stereoBandColour (glowLevel, kGlowRubyFrom);
            // A glow amount of 1 gives an alpha of 0.16, and anything under 0.4 counts as 0.4
            // (alpha 0.064). The alpha never exceeds 0.32, which is reached from a glow amount of
            // 2.
            drawSoftRadialGlow (g, 0.5f * bw + 1.0f, levelGlowY (mode, m, glowLevel), kLevelGlowRadius * bw,
                                colour.interpolatedWith (white, 0.45f), juce::jmin (juce::jmax (glowAmount, 0.4f) * 0.16f, 0.32f));
        }
    }

    g.setGradientFill (juce::ColourGradient (white.withAlpha (lightsOn ? (juce::uint8) 0x57 : (juce::uint8) 0x24), 1.0f, 1.0f,
                                             clear, 1.0f, 15.0f, false));
    g.fillRect (1.0f, 1.0f, bw, 14.0f);
}

void paintRim (juce::Graphics& g, juce::Point<int> size, juce::Colour colour, float strokeWidth)
{
    g.setColour (colour);
    g.drawRoundedRectangle (rimBounds (size), kRimCorner, strokeWidth);
}
} // namespace OrvaneTheme::LedMeter
