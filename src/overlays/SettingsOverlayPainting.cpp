/*
 * Paints the settings panel and its pill buttons. paint stacks the shared card layers, the title,
 * the row list, two separators and the status line, using the same grid as resized so that the
 * labels line up with the controls. The status box is sized from copyReportButton's position, so
 * it depends on resized having run. paintRows draws each row's stripe, glyph and label from the
 * stored settings. MoltenGlassToggle::paintButton draws a lit pill in glow colours with halo rings
 * only while the lights are on; otherwise it draws a plain translucent pill that brightens on
 * hover.
 */
#include "overlays/OverlayDrawing.h"
#include "overlays/SettingsOverlay.h"
#include "overlays/SettingsOverlayTables.h"
#include "overlays/SettingsRowGlyphs.h"

#include "theme/DrawingHelpers.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"

namespace Orvane::Ui
{
namespace
{
const juce::Colour kBackdrop { 0x52050810 };
// Shadow rings go from outermost to innermost, with alpha rising inward from 0x09 to 0x24.
constexpr std::array<ShadowLayer, 4> kShadow { { { 9.6f, 0x09 }, { 7.2f, 0x12 }, { 4.8f, 0x1b }, { 2.4f, 0x24 } } };
// The card is opaque: the window's buttons and knob labels beneath it would otherwise show
// through behind its title and its status line.
const juce::Colour kCardTop { 0xff182132 };
const juce::Colour kCardBottom { 0xff0b101b };
// Only the inner stops' positions (0.28 and 0.55) are read; the first and last stops are pinned to
// the card's corners.
constexpr std::array<SheenStop, 4> kSheen { { { 0.0, 0x28ffffff }, { 0.28, 0x16d4ecff }, { 0.55, 0x06ffffff }, { 1.0, 0x00ffffff } } };
constexpr int kTopBandHeight = 56;
constexpr juce::uint8 kTopBandAlpha = 0x24;
constexpr float kGlowInsetRight = 80.0f, kGlowTop = 30.0f, kGlowRadius = 130.0f;
constexpr float kGlowFactor = 0.1f, kGlowCap = 0.22f;

constexpr juce::uint8 kTitleAlpha = 0xf2;
constexpr float kTitleSize = 14.5f;
constexpr juce::uint8 kHairlineAlpha = 0x1a;
constexpr juce::uint8 kStripeAlpha = 0x09;
constexpr float kStripeCorner = 6.0f;
const juce::Colour kLabelColour { 0xfff1f5f9 };
constexpr float kLabelSize = 10.6f;
constexpr float kStatusSize = 9.2f;
constexpr float kLitBoost = 0.22f;
constexpr juce::uint8 kDimGlyphAlpha = 0x3d;

// Pill buttons.
const juce::Colour kMoltenTint { 0xffff7847 };
constexpr float kMoltenMix = 0.32f;
constexpr float kHaloLineWidth = 1.15f;
constexpr float kPillInset = 1.5f;
constexpr float kHaloCap = 0.32f;
// Spread (in units of the halo length l, plus 0.4) and alpha factor of each halo ring, outermost first.
constexpr std::array<std::pair<float, float>, 5> kHalo { { { 1.0f, 0.009978973f },
                                                           { 0.75f, 0.028516427f },
                                                           { 0.5f, 0.060369276f },
                                                           { 0.25f, 0.09467788f },
                                                           { 0.0f, 0.11f } } };
constexpr float kHaloBaseSpread = 0.4f;
const juce::Colour kDarkPillText { 0xff0b0e14 };
constexpr float kDarkTextBrightness = 0.58f;
constexpr float kPillLabelSize = 9.2f;
} // namespace

void SettingsOverlay::paint (juce::Graphics& g)
{
    const auto grid = getGrid();
    const auto card = grid.card;
    const auto cx = card.getX(), cy = card.getY(), right = card.getRight(), bottom = card.getBottom();

    paintBackdropAndShadow (g, getLocalBounds(), card, kBackdrop, kShadow);

    {
        // The saved state limits paintCardBody's clip to the body, the top band and the glow. The
        // frame and text after this block draw unclipped, so the outline is not cut down to its
        // inner half.
        juce::Graphics::ScopedSaveState clip (g);
        paintCardBody (g, card, kCardTop, kCardBottom, kSheen);
        // The top band fades from white at alpha 0x24 to fully transparent over the first 56 px of
        // the card.
        g.setGradientFill (juce::ColourGradient::vertical (whiteAlpha (kTopBandAlpha), (float) cy,
                                                           whiteAlpha (0), (float) (cy + kTopBandHeight)));
        g.fillRect (cx, cy, card.getWidth(), kTopBandHeight);
        // The glow is centred 80 px in from the card's right edge and 30 px below its top.
        paintCardGlow (g, { (float) right - kGlowInsetRight, (float) cy + kGlowTop }, kGlowRadius, kGlowFactor, kGlowCap);
    }

    paintCardFrame (g, card);

    g.setColour (whiteAlpha (kTitleAlpha));
    OrvaneTheme::drawSafeFittedText (g, "ORVANE SETTINGS", { cx + 22, cy + 10, card.getWidth() - 78, 28 },
                                     kTitleSize, true, juce::Justification::centredLeft);
    // Hairlines sit 44 px inside the top and bottom edges, inset 18 px from each side.
    paintHairline (g, cy + 44, cx + 18, right - 18, whiteAlpha (kHairlineAlpha));

    paintRows (g, grid);

    paintHairline (g, bottom - 44, cx + 18, right - 18, whiteAlpha (kHairlineAlpha));

    const auto status = getStatusLine();
    g.setColour (status.colour);
    // The status text stops 30 px before COPY REPORT, but its box is never narrower than 140 px.
    OrvaneTheme::drawSafeFittedText (g, status.text,
                                     { cx + 22, bottom - 38, juce::jmax (140, copyReportButton.getX() - cx - 30), 24 },
                                     kStatusSize, true, juce::Justification::centredLeft);
}

void SettingsOverlay::paintRows (juce::Graphics& g, const CardGrid& grid) const
{
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    const auto card = grid.card;
    const auto rowH = grid.rowHeight;

    // The glyphs show the stored values whether or not the lights are on.
    const SettingsRowGlyphs::GlyphColours colours { look.glowColour.brighter (kLitBoost),
                                                    whiteAlpha (kDimGlyphAlpha),
                                                    OrvaneTheme::getGrMeterAccentColour (look.glowColour,
                                                                                         look.getCurrentPalette()) };

    for (int i = 0; i < numRows; ++i)
    {
        const auto y = grid.rowTop (i);

        // Odd rows get a faint stripe, so the rows alternate.
        if (i % 2 == 1)
        {
            g.setColour (whiteAlpha (kStripeAlpha));
            g.fillRoundedRectangle (juce::Rectangle<int> (card.getX() + 14, y - 1, card.getWidth() - 28, rowH - 2).toFloat(),
                                    kStripeCorner);
        }

        // The glyph is centred vertically in the row on the assumption that it is 18 px tall.
        const juce::Rectangle<float> glyphBox ((float) (card.getX() + 18), (float) (y + (rowH - 18) / 2),
                                               SettingsRowGlyphs::kGlyphWidth, SettingsRowGlyphs::kGlyphHeight);
        SettingsRowGlyphs::drawRowGlyph (g, i, glyphBox, settings, colours);

        g.setColour (kLabelColour);
        // The label leaves room for the control column plus 56 px, but its box is never narrower
        // than 120 px.
        OrvaneTheme::drawSafeFittedText (g, SettingsOverlayTables::kRowLabels[(size_t) i],
                                         { card.getX() + 42, y, juce::jmax (120, card.getWidth() - grid.columnWidth - 56), rowH - 3 },
                                         kLabelSize, true, juce::Justification::centredLeft);
    }
}

void SettingsOverlay::MoltenGlassToggle::paintButton (juce::Graphics& g, bool over, bool down)
{
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> pill (kPillInset, kPillInset, juce::jmax (w - 2.0f * kPillInset, 0.0f), juce::jmax (h - 2.0f * kPillInset, 0.0f));
    // Corner radius is 0.42 x (h - 3), clamped to 6. A 24 px pill gives 8.82, clamped to 6; a 12
    // px pill gives 3.78.
    const auto corner = juce::jlimit (0.0f, 6.0f, 0.42f * (h - 3.0f));

    juce::Colour textColour;

    // A lit pill draws as unlit while the lights are off.
    if (lit && look.lightsOn)
    {
        const auto glow = look.glowColour;
        const auto amount = look.glowAmount;
        const auto molten = glow.interpolatedWith (kMoltenTint, kMoltenMix);

        if (amount > 0.01f)
        {
            // The halo length runs from 2.6 to 4.0 as the glow amount goes from 0 to 1. At amount
            // 1 the ring spreads are 4.4, 3.4, 2.4, 1.4 and 0.4.
            const auto length = 1.4f * amount + 2.6f;
            for (const auto& [spreadFactor, alphaFactor] : kHalo)
            {
                const auto spread = spreadFactor * length + kHaloBaseSpread;
                // Rings that haloOutlineFits rejects are skipped; the others still draw.
                if (! OrvaneTheme::haloOutlineFits (spread, kHaloLineWidth, kPillInset))
                    continue;
                // Ring alpha is alphaFactor x amount, capped at 0.32. At amount 1 the innermost
                // ring gets 0.11.
                g.setColour (molten.withAlpha (juce::jmin (alphaFactor * amount, kHaloCap)));
                g.drawRoundedRectangle (pill.expanded (spread), corner + spread, kHaloLineWidth);
            }
        }

        // The body runs diagonally from a brightened molten tone at the top left to a darkened
        // glow at the bottom right.
        g.setGradientFill (juce::ColourGradient (molten.brighter (0.28f), 1.5f, 1.5f,
                                                 glow.darker (0.18f), w - 1.5f, h - 1.5f, false));
        g.fillRoundedRectangle (pill, corner);

        // A white gloss covers roughly the upper half of the pill and fades out by its middle.
        g.setGradientFill (juce::ColourGradient::vertical (whiteAlpha (0x61), 1.5f, whiteAlpha (0), 0.5f * (h - 3.0f) + 1.5f));
        g.fillRoundedRectangle ({ 1.5f, 1.5f, w - 3.0f, juce::jmax (0.52f * (h - 3.0f), 0.0f) }, corner);

        g.setColour (molten.interpolatedWith (juce::Colours::white, 0.55f));
        g.drawRoundedRectangle (pill, corner, 1.0f);

        // Pills brighter than 0.58 get dark text; dimmer ones get white text.
        textColour = OrvaneTheme::perceivedBrightness (molten) > kDarkTextBrightness ? kDarkPillText : juce::Colours::white;
    }
    else
    {
        // Unlit pills brighten their fill, outline and text while hovered.
        g.setColour (juce::Colour (over ? 0x2cffffffu : 0x16ffffffu));
        g.fillRoundedRectangle (pill, corner);
        g.setColour (whiteAlpha (over ? 0x47 : 0x24));
        g.drawRoundedRectangle (pill, corner, 0.9f);
        textColour = juce::Colour (over ? 0xf5cbd5e1u : 0xc7cbd5e1u);
    }

    g.setColour (textColour);
    // The label moves down 1 px while the button is held down.
    OrvaneTheme::drawSafeFittedText (g, label, { 4, 2 + (down ? 1 : 0), getWidth() - 7, getHeight() - 4 },
                                     kPillLabelSize, true, juce::Justification::centred);
}
} // namespace Orvane::Ui
