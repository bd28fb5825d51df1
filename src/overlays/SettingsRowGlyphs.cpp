/*
 * Draws the 18 × 16 icon at the head of each settings row so that it shows the row's current
 * value. drawRowGlyph picks a helper by row number and hands it the matching field of the settings
 * record. The helpers place their points through Grid, which only offsets grid coordinates by the
 * box's top-left corner and never scales them. They share small stroke, fill and dot routines.
 * Most choose between the caller's lit and dim colours from the value, while a few use fixed theme
 * or local colours.
 */
#include "overlays/SettingsRowGlyphs.h"

#include "theme/FontCatalogue.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"

#include <cmath>

namespace Orvane::Ui::SettingsRowGlyphs
{
namespace
{
using juce::Colour;

constexpr float kHairWidth = 1.0f;
constexpr float kCurveWidth = 1.5f;
constexpr float kLineWidth = 1.2f;
constexpr float kRingWidth = 1.25f;
constexpr float kGlyphFontSize = 10.5f;
constexpr float kCeilingBarLength = 12.0f;
// This is the deepest ceiling and gives the full bar. The bar's fraction is ceilingDb / -18, so
// -18 dB fills it and -9 dB fills half.
constexpr float kCeilingFloorDb = -18.0f;
// The shallowest bar fraction. Ceilings above about -2.7 dB, and positive values, are clamped to
// it so a visible stub remains.
constexpr float kMinCeilingFraction = 0.15f;
constexpr float kMinCeilingBar = 1.5f;

const Colour kNotchCyan { 0xff00e5ff };
const Colour kOverdriveOrange { 0xffff5500 };
const Colour kGrOnlyOrange { 0xffff9a2e };
const Colour kAudioOnlyWhite { 0xa6ffffff };

// Points of a glyph are given in the box's own 18 × 16 grid.
struct Grid
{
    juce::Rectangle<float> box;
    // Adds the grid point to the box's top-left corner without scaling. A box larger than 18 × 16
    // therefore leaves the glyph at grid size in its top-left area.
    juce::Point<float> operator() (float x, float y) const { return { box.getX() + x, box.getY() + y }; }
};

// Opens at the first point, draws straight lines through the rest and closes back to the first.
juce::Path polygon (const Grid& at, std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    bool first = true;
    for (auto p : points)
    {
        const auto q = at (p.x, p.y);
        if (first)
            path.startNewSubPath (q);
        else
            path.lineTo (q);
        first = false;
    }
    path.closeSubPath();
    return path;
}

void stroke (juce::Graphics& g, const juce::Path& path, Colour colour, float width)
{
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void fillAndOutline (juce::Graphics& g, const juce::Path& path, Colour fill, Colour outline, float width)
{
    g.setColour (fill);
    g.fillPath (path);
    stroke (g, path, outline, width);
}

void drawDot (juce::Graphics& g, juce::Point<float> centre, float radius, Colour colour)
{
    g.setColour (colour);
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

void peakTrace (juce::Graphics& g, const Grid& at, bool on, const GlyphColours& c)
{
    constexpr float xs[] = { 2.0f, 6.0f, 10.0f, 14.0f };
    constexpr float heights[] = { 6.0f, 11.0f, 8.0f, 13.0f };
    // Each bar runs from baseline − height down to the baseline; for example, the tallest (13)
    // spans y 2 to 15. The last bar starts at x 14 and ends at 16.2, inside the 18-wide grid.
    constexpr float barWidth = 2.2f, baseline = 15.0f;
    g.setColour (on ? c.lit : c.dim);
    for (int i = 0; i < 4; ++i)
        g.fillRect (juce::Rectangle<float> (at (xs[i], baseline - heights[i]), at (xs[i] + barWidth, baseline)));
}

void inputSpectrum (juce::Graphics& g, const Grid& at, bool on, const GlyphColours& c)
{
    const auto shape = polygon (at, { { 1, 15 }, { 1, 11 }, { 4, 7 }, { 7, 10 }, { 10, 3 }, { 13, 9 }, { 17, 6 }, { 17, 15 } });
    fillAndOutline (g, shape, on ? c.lit.withAlpha ((juce::uint8) 0x73) : Colour (0x59ffffff), on ? c.lit : c.dim, kHairWidth);
}

void outputSpectrum (juce::Graphics& g, const Grid& at, bool on, const GlyphColours& c)
{
    juce::Path curve;
    curve.startNewSubPath (at (1, 12));
    curve.quadraticTo (at (5, 1), at (9, 8));
    curve.quadraticTo (at (13, 15), at (17, 4));
    stroke (g, curve, on ? juce::Colours::white : c.dim, kCurveWidth);
}

void curtain (juce::Graphics& g, const Grid& at, bool on, const GlyphColours& c)
{
    juce::Path shape;
    shape.startNewSubPath (at (1, 2));
    shape.lineTo (at (17, 2));
    shape.lineTo (at (17, 8));
    shape.quadraticTo (at (13, 14), at (9, 7));
    shape.quadraticTo (at (5, 13), at (1, 9));
    shape.closeSubPath();
    fillAndOutline (g, shape, on ? c.lit.withAlpha ((juce::uint8) 0x80) : Colour (0x4cffffff), on ? c.lit : c.dim, 1.1f);
}

void adaptiveFocus (juce::Graphics& g, const Grid& at, bool on, const GlyphColours& c)
{
    const auto centre = at (9, 8);
    if (on)
    {
        constexpr float ringRadius = 5.5f, dotRadius = 2.0f;
        g.setColour (c.lit);
        g.drawEllipse (centre.x - ringRadius, centre.y - ringRadius, 2 * ringRadius, 2 * ringRadius, kRingWidth);
        drawDot (g, centre, dotRadius, c.lit);
        return;
    }

    // Off protects everything below 500 Hz: a shield.
    juce::Path shield;
    shield.startNewSubPath (at (9, 1.5f));
    shield.lineTo (at (14.5f, 3.5f));
    shield.quadraticTo (at (14.5f, 11.5f), at (9, 14.5f));
    shield.quadraticTo (at (3.5f, 11.5f), at (3.5f, 3.5f));
    shield.closeSubPath();
    // The off state uses the theme's emerald instead of the caller's colours, so it does not dim
    // like the other off glyphs.
    fillAndOutline (g, shield, OrvaneTheme::accentEmerald.withAlpha ((juce::uint8) 0x52),
                    OrvaneTheme::accentEmerald.brighter (0.2f), kRingWidth);
}

void notchInvert (juce::Graphics& g, const Grid& at, bool inverted)
{
    // In JUCE, y grows downward, so a positive depth dips to y 13 as a notch and a negative one
    // rises to y 3 as a peak. This glyph ignores the caller's colours.
    const float mid = 8.0f, depth = inverted ? 5.0f : -5.0f;
    juce::Path line;
    line.startNewSubPath (at (1, mid));
    line.lineTo (at (6, mid));
    line.lineTo (at (9, mid + depth));
    line.lineTo (at (12, mid));
    line.lineTo (at (17, mid));
    stroke (g, line, inverted ? kNotchCyan : OrvaneTheme::accentRuby, kCurveWidth);
}

void precisionScroll (juce::Graphics& g, const Grid& at, bool on, const GlyphColours& c)
{
    const float baseline = 11.0f, left = 1.0f, right = 17.0f;
    // Tick spacing is 16 / (ticks − 1): 8 px with three ticks at x 1, 9 and 17, or about 2.67 px
    // with seven. ticks − 1 is never zero here.
    const int ticks = on ? 7 : 3;
    g.setColour (on ? c.lit : c.dim);
    g.drawLine ({ at (left, baseline), at (right, baseline) }, kLineWidth);
    for (int i = 0; i < ticks; ++i)
    {
        const auto x = left + (right - left) * (float) i / (float) (ticks - 1);
        // Even ticks are tall and odd ones short, so both counts start and end with a tall tick.
        const auto height = (i % 2 == 0) ? 6.0f : 3.0f;
        g.drawLine ({ at (x, baseline - height), at (x, baseline) }, kLineWidth);
    }
}

void auditionBlend (juce::Graphics& g, const Grid& at, int blend, const GlyphColours& c)
{
    // Dots sit at x 3.8, 9 and 14.2. Dot k is lit when blend ≥ k, so blend 0 lights one, 1 lights
    // two, 2 lights all three, and a negative blend lights none.
    constexpr float spacing = 5.2f, radius = 2.0f;
    for (int k = 0; k < 3; ++k)
        drawDot (g, at (9.0f + spacing * (float) (k - 1), 8.0f), radius, blend >= k ? c.lit : c.dim);
}

void ballistics (juce::Graphics& g, const Grid& at, int mode, const GlyphColours& c)
{
    juce::Path fall;
    fall.startNewSubPath (at (1.5f, 2.5f));
    // Any mode above 1 draws the snappy shape, and zero or a negative mode draws the silky one.
    if (mode <= 0)
        fall.quadraticTo (at (14, 2.5f), at (16.5f, 13.5f)); // silky: holds, then sinks slowly
    else if (mode == 1)
        fall.quadraticTo (at (6, 12), at (16.5f, 13.5f)); // musical: an even decay
    else
    {
        fall.lineTo (at (5, 12)); // snappy: drops at once
        fall.lineTo (at (16.5f, 13.5f));
    }
    stroke (g, fall, c.lit, kCurveWidth);
}

void visualLoad (juce::Graphics& g, const Grid& at, int load, const GlyphColours& c)
{
    constexpr float xs[] = { 2.0f, 7.0f, 12.0f };
    constexpr float heights[] = { 4.0f, 7.5f, 11.0f };
    constexpr float barWidth = 3.2f, baseline = 14.0f;

    for (int i = 0; i < 3; ++i)
    {
        Colour colour = c.dim;
        // Ultra paints all three bars emerald, eco lights the first and adaptive the first two.
        // Any other value leaves all three dim.
        if (load == Orvane::ultraLoad)
            colour = OrvaneTheme::accentEmerald;
        else if ((load == Orvane::ecoLoad && i == 0) || (load == Orvane::adaptiveLoad && i < 2))
            colour = c.lit;
        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> (at (xs[i], baseline - heights[i]), at (xs[i] + barWidth, baseline)));
    }
}

void ceiling (juce::Graphics& g, const Grid& at, float ceilingDb, const GlyphColours& c)
{
    g.setColour (c.dim);
    g.drawRoundedRectangle (juce::Rectangle<float> (at (1.5f, 4.5f), at (16.5f, 11.5f)), 2.0f, 0.9f);

    // A NaN would otherwise pass through the clamp and give the bar no length at all.
    const auto fraction = std::isnan (ceilingDb) ? kMinCeilingFraction
                                                 : juce::jlimit (kMinCeilingFraction, 1.0f, ceilingDb / kCeilingFloorDb);
    // For example, -10 dB gives fraction 0.556 and a 6.67 px bar. -18 dB or deeper gives the full
    // 12 px, ending at x 15 inside the outline that ends at 16.5.
    const auto length = juce::jmax (kMinCeilingBar, kCeilingBarLength * fraction);
    const auto start = at (3, 6.5f);
    g.setColour (c.grAccent);
    g.fillRect (start.x, start.y, length, 3.0f);
    g.setColour (juce::Colours::white);
    // The bar is 3 px tall from y 6.5, and this white line marks its end, reaching 1.5 px above
    // and below it.
    g.drawLine (start.x + length, start.y - 1.5f, start.x + length, start.y + 4.5f, kCurveWidth);
}

void typeface (juce::Graphics& g, juce::Rectangle<float> box, const GlyphColours& c)
{
    // Uses the font and text scale currently set on the shared look-and-feel, so the glyph
    // previews the chosen typeface instead of reading a settings field.
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    g.setColour (c.lit);
    g.setFont (OrvaneFonts::makeFont (look.fontIndex, kGlyphFontSize * look.uiTextScale, true));
    // Centred on the box, but free to overhang its sides: a bold "AA" can be wider than 18 px
    // and must not lose a letter to clipping.
    constexpr float overhang = 8.0f;
    g.drawText ("AA", box.expanded (overhang, 0.0f), juce::Justification::centred, false);
}

void overdrive (juce::Graphics& g, const Grid& at, int mode, const GlyphColours& c)
{
    constexpr int ceilingCap = 1;
    // Only mode 1, which matches "CEILING CAP" in the overdrive labels, is drawn in the lit
    // colour; every other mode is orange.
    g.setColour (mode == ceilingCap ? c.lit : kOverdriveOrange);
    g.fillPath (polygon (at, { { 10.5f, 0.5f }, { 4, 9 }, { 8.5f, 9 }, { 7, 15.5f }, { 14, 6 }, { 9.5f, 6 }, { 12, 0.5f } }));
}

void telemetry (juce::Graphics& g, const Grid& at, int mode, const GlyphColours& c)
{
    g.setColour (c.lit.withAlpha ((juce::uint8) 0xcc));
    g.drawEllipse (juce::Rectangle<float> (at (2, 3), at (16, 13)), 1.3f);

    const Colour dots[] = { OrvaneTheme::accentEmerald, kGrOnlyOrange, kAudioOnlyWhite };
    // The range check keeps a mode outside 0–2 from indexing past the three colours; such a mode
    // shows a dim dot.
    drawDot (g, at (9, 8), 2.2f, (mode >= 0 && mode < 3) ? dots[mode] : c.dim);
}
} // namespace

void drawRowGlyph (juce::Graphics& g, int row, juce::Rectangle<float> box, const Orvane::Settings& s,
                   const GlyphColours& c)
{
    const Grid at { box };

    // Case numbers follow the row order of the panel's label tables; for example, 10 is the
    // ceiling row. A row outside 0–13 draws nothing.
    switch (row)
    {
        case 0: peakTrace (g, at, s.outputPeakTrace, c); break;
        case 1: inputSpectrum (g, at, s.liveInputSpectrum, c); break;
        case 2: outputSpectrum (g, at, s.processedOutputSpectrum, c); break;
        case 3: curtain (g, at, s.suppressionCurtain, c); break;
        case 4: adaptiveFocus (g, at, s.sub500AdaptiveFocus, c); break;
        case 5: notchInvert (g, at, s.notchAuditionInvert); break;
        case 6: precisionScroll (g, at, s.precisionScrollQ, c); break;
        case 7: auditionBlend (g, at, s.auditionBlend, c); break;
        case 8: ballistics (g, at, s.ballistics, c); break;
        case 9: visualLoad (g, at, s.visualLoad, c); break;
        case 10: ceiling (g, at, s.adaptiveCeilingDb, c); break;
        // The typeface glyph gets the raw box instead of Grid because it centres text on the box.
        case 11: typeface (g, box, c); break;
        case 12: overdrive (g, at, s.depthOverdrive, c); break;
        case 13: telemetry (g, at, s.mixTelemetry, c); break;
        default: break;
    }
}
} // namespace Orvane::Ui::SettingsRowGlyphs
