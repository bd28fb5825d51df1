/*
 * Paints two custom keys: a GLOW key with a coloured swatch, and a BYPASS key drawn either as a
 * plain glass key or as an animated lava lamp. Both read the shared look-and-feel's palette,
 * lightsOn and glowAmount at paint time, and size their face through getFace. The bypass key's
 * paintButton chooses between paintPlainKey and paintLavaLamp from powerOff and lavaActive.
 * paintLavaLamp calls renderLavaField to refill lavaImage from lavaPhase on every call, then
 * scales that image into the rounded face under a clip.
 */
#include "editor/CustomButtons.h"

#include "theme/DrawingHelpers.h"
#include "theme/HardwareLookAndFeel.h"

#include <cmath>

namespace Orvane::Ui
{
namespace
{
// Both keys: the face is the button inset by one pixel on each side.
constexpr float kFaceInset = 1.0f;
// Shadow offset while the key is held, below the raised offsets of 2.4 and 2.5, so a pressed key
// sits lower on its shadow.
constexpr float kShadowDownY = 1.5f;
constexpr float kLabelReadableDifference = 0.46f;
// At or below this glow amount the swatch's soft halo is skipped altogether.
constexpr float kMinimumGlowAmount = 0.01f;

// Glow key.
constexpr float kGlowCorner = 5.5f;
constexpr float kGlowShadowUpY = 2.4f;
constexpr float kSwatchCentreX = 12.0f;
constexpr float kSwatchRadius = 4.8f;
constexpr float kSwatchSpotRadius = 2.16f;
constexpr juce::uint32 kSwatchUnlitArgb = 0xff2a2f3a;
// The label starts right of the swatch, and its width bw - 22 keeps it inside the face's right
// edge.
constexpr int kGlowLabelX = 21;
constexpr int kGlowLabelInset = 22;
constexpr float kGlowLabelSize = 9.0f;

// Bypass key.
constexpr float kBypassShadowUpY = 2.5f;
constexpr float kBypassLabelSize = 9.2f;
constexpr juce::uint32 kLavaGlowArgb = 0xffff6200;
constexpr juce::uint32 kLavaHaloArgb = 0xffff7810;
constexpr juce::uint32 kLavaHotSpotArgb = 0xfffff2b8;
constexpr juce::uint32 kLavaOutlineArgb = 0xebffea9e;
// An upper bound on the rings: the loop stops at the first ring haloOutlineFits rejects.
constexpr int kNumHaloRings = 6;
constexpr float kLavaHaloLineWidth = 1.3f;

// bw and bh are the face's size, and face is that size placed at (1, 1).
struct FaceGeometry
{
    float bw, bh;
    juce::Rectangle<float> face;
};

// Sizes are clamped at zero, so a button under 2 pixels gets an empty face. A 60 x 20 button gives
// bw 58, bh 18 and a face at (1, 1, 58, 18).
FaceGeometry getFace (const juce::Component& button)
{
    const auto bw = static_cast<float> (juce::jmax (button.getWidth() - 2, 0));
    const auto bh = static_cast<float> (juce::jmax (button.getHeight() - 2, 0));
    return { bw, bh, { kFaceInset, kFaceInset, bw, bh } };
}

// Only the alpha depends on the theme; the shadow is always black.
juce::Colour shadowColour (bool isLight, juce::uint8 lightAlpha, juce::uint8 darkAlpha)
{
    return juce::Colours::black.withAlpha (isLight ? lightAlpha : darkAlpha);
}

// The glass face: a vertical gradient, its ends swapped while the key is held down. Returns
// the colour drawn at the top.
juce::Colour fillGlassFace (juce::Graphics& g, const FaceGeometry& geometry, juce::Colour top, juce::Colour bottom,
                            bool down, float corner)
{
    // Swapping the ends while held makes the face look lit from below. The gradient runs from y =
    // 1 to y = 1 + bh.
    const auto first = down ? bottom : top;
    const auto last = down ? top : bottom;
    g.setGradientFill (juce::ColourGradient (first, kFaceInset, kFaceInset, last, kFaceInset, kFaceInset + geometry.bh, false));
    g.fillRoundedRectangle (geometry.face, corner);
    // The top colour actually drawn is returned, so the caller checks label contrast against the
    // face as it appears, pressed or not.
    return first;
}

void fillDisc (juce::Graphics& g, float cx, float cy, float radius, juce::Colour colour)
{
    g.setColour (colour);
    g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
}

// Clamps to 0..255 and rounds to nearest: 0.5 gives lround (127.5) = 128.
juce::uint8 toByte (float fraction)
{
    if (fraction <= 0.0f)
        return 0;
    if (fraction >= 1.0f)
        return 255;
    return static_cast<juce::uint8> (std::lround (255.0f * fraction));
}

// The lava colour ramp: deep red through orange to pale yellow.
juce::PixelARGB lavaColour (float s)
{
    // The three linear segments meet without a jump. At s = 0.28 the first ends at (1.0, 0.26,
    // 0.04), where the second starts. At 0.68 the second ends at (1.0, 0.76, 0.2), where the third
    // starts. At s = 1 the third reaches (1.0, 0.98, 0.88).
    constexpr float kDeepEnd = 0.28f;
    constexpr float kHotEnd = 0.68f;
    float r, gr, b;

    if (s < kDeepEnd)
    {
        const auto g = s / kDeepEnd;
        r = 0.55f + 0.45f * g;
        gr = 0.08f + 0.18f * g;
        b = 0.02f + 0.02f * g;
    }
    else if (s < kHotEnd)
    {
        const auto g = (s - kDeepEnd) / (kHotEnd - kDeepEnd);
        r = 1.0f;
        gr = 0.26f + 0.5f * g;
        b = 0.04f + 0.16f * g;
    }
    else
    {
        const auto g = (s - kHotEnd) / (1.0f - kHotEnd);
        r = 1.0f;
        gr = 0.76f + 0.22f * g;
        b = 0.2f + 0.68f * g;
    }

    // Always opaque; the face clip and the overlays provide the shape.
    return juce::PixelARGB (255, toByte (r), toByte (gr), toByte (b));
}
} // namespace

//==============================================================================
GlowSwatchButton::GlowSwatchButton() : juce::Button ("GLOW") {}

GlowSwatchButton::~GlowSwatchButton() = default;

void GlowSwatchButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& sharedLook = OrvaneTheme::getSharedLookAndFeel();
    const auto& palette = sharedLook.getCurrentPalette();
    const auto lightsOn = sharedLook.lightsOn;
    const auto glowAmount = sharedLook.glowAmount;
    const auto geometry = getFace (*this);

    // The shadow goes down first, so the face covers all of it except the offset strip below.
    g.setColour (shadowColour (palette.isLight, 0x38, 0x9e));
    g.fillRoundedRectangle (kFaceInset, down ? kShadowDownY : kGlowShadowUpY, geometry.bw, geometry.bh, kGlowCorner);

    // Hovering brightens the top more than the lights-on default. With the lights off both ends
    // are darkened further below.
    auto top = palette.c5.brighter (highlighted ? 0.14f : (lightsOn ? 0.06f : 0.0f));
    auto bottom = palette.c5.darker (palette.isLight ? 0.08f : 0.22f);
    if (! lightsOn)
    {
        top = top.darker (0.18f);
        bottom = bottom.darker (0.22f);
    }
    const auto labelBackground = fillGlassFace (g, geometry, top, bottom, down, kGlowCorner);

    // With lights on the outline takes the swatch colour, stronger on hover; with lights off it
    // takes the palette's dimmed c6.
    g.setColour (lightsOn ? swatchColour.withAlpha (static_cast<juce::uint8> (highlighted ? 0xe6 : 0x8c))
                          : palette.c6.withAlpha (static_cast<juce::uint8> (0x73)));
    g.drawRoundedRectangle (geometry.face, kGlowCorner, 1.1f);

    // The face's vertical centre, since the face starts one pixel down.
    const auto cy = geometry.bh / 2.0f + 1.0f;
    if (lightsOn)
    {
        // At glowAmount 1 the halo radius is (0.9 + 2) * 4.8 = 13.92 and its strength min (0.42,
        // 0.85) = 0.42. It is kept within the button's bounds.
        if (glowAmount > kMinimumGlowAmount)
            OrvaneTheme::drawSoftRadialGlowWithin (g, kSwatchCentreX, cy, (0.9f * glowAmount + 2.0f) * kSwatchRadius, swatchColour,
                                                   juce::jmin (0.42f * glowAmount, 0.85f), getLocalBounds().toFloat());
        fillDisc (g, kSwatchCentreX, cy, kSwatchRadius, swatchColour);
        // A smaller white disc over the swatch gives it a highlight.
        fillDisc (g, kSwatchCentreX, cy, kSwatchSpotRadius, juce::Colours::white.withAlpha (static_cast<juce::uint8> (0xbf)));
    }
    else
    {
        fillDisc (g, kSwatchCentreX, cy, kSwatchRadius, juce::Colour (kSwatchUnlitArgb));
    }

    // The label is adjusted for contrast against the face's drawn top colour, then faded with the
    // lights off.
    g.setColour (OrvaneTheme::ensureReadableText (palette.c7, labelBackground, kLabelReadableDifference)
                     .withAlpha (static_cast<juce::uint8> (lightsOn ? 0xff : 0x6b)));
    OrvaneTheme::drawSafeFittedText (g, "GLOW",
                                     { kGlowLabelX, 1, static_cast<int> (geometry.bw - kGlowLabelInset), static_cast<int> (geometry.bh) },
                                     kGlowLabelSize, true, juce::Justification::centred);
}

//==============================================================================
LavaLampBypassButton::LavaLampBypassButton() : juce::TextButton ("BYPASS") {}

LavaLampBypassButton::~LavaLampBypassButton() = default;

void LavaLampBypassButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The lava lamp shows only while power is on and lava is active. Otherwise the key uses the
    // same glass style as the GLOW key.
    if (powerOff || ! lavaActive)
        paintPlainKey (g, highlighted, down);
    else
        paintLavaLamp (g);
}

namespace
{
float getBypassCorner (float bh)
{
    // The corner grows with height but is capped: bh 18 gives 5.04, and bh 30 gives 6.
    return juce::jmin (0.28f * bh, 6.0f);
}

juce::Rectangle<int> getBypassLabelArea (const FaceGeometry& geometry, int y)
{
    // The label area starts at x = 3 and spans bw - 4 by bh - 2. y sets its row, which the lava
    // label uses to offset its shadow copies.
    return { 3, y, juce::roundToInt (juce::jmax (geometry.bw - 4.0f, 0.0f)), juce::roundToInt (juce::jmax (geometry.bh - 2.0f, 0.0f)) };
}
} // namespace

void LavaLampBypassButton::paintPlainKey (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& palette = OrvaneTheme::getSharedLookAndFeel().getCurrentPalette();
    const auto geometry = getFace (*this);
    const auto corner = getBypassCorner (geometry.bh);

    g.setColour (shadowColour (palette.isLight, 0x33, 0x9e));
    g.fillRoundedRectangle (kFaceInset, down ? kShadowDownY : kBypassShadowUpY, geometry.bw, geometry.bh, corner);

    auto top = palette.c5.brighter (highlighted ? 0.12f : 0.04f);
    auto bottom = palette.c5.darker (palette.isLight ? 0.08f : 0.24f);
    if (powerOff)
    {
        top = top.darker (0.22f);
        bottom = bottom.darker (0.26f);
    }
    fillGlassFace (g, geometry, top, bottom, down, corner);

    g.setColour (palette.c6.withAlpha (static_cast<juce::uint8> (powerOff ? 0x59 : 0xff)));
    g.drawRoundedRectangle (geometry.face, corner, 1.0f);

    g.setColour (palette.c7.withAlpha (static_cast<juce::uint8> (powerOff ? 0x59 : 0xeb)));
    OrvaneTheme::drawSafeFittedText (g, "BYPASS", getBypassLabelArea (geometry, 2), kBypassLabelSize, true, juce::Justification::centred);
}

void LavaLampBypassButton::paintLavaLamp (juce::Graphics& g)
{
    const auto glowAmount = OrvaneTheme::getSharedLookAndFeel().glowAmount;
    const auto geometry = getFace (*this);
    const auto corner = getBypassCorner (geometry.bh);
    const auto bw = geometry.bw;
    const auto bh = geometry.bh;

    // pulse swings between 0 and 1 as lavaPhase advances.
    const auto pulse = 0.5f * std::sin (1.15f * lavaPhase) + 0.5f;
    // The lamp glows even with the glow dimmer at zero.
    const auto strength = juce::jmax (glowAmount, 0.55f);
    // spread is how far the outermost halo ring reaches beyond the face: 4.19 at strength 0.55,
    // 5.0 at strength 1.
    const auto spread = 1.8f * strength + 3.2f;
    const auto cx = bw / 2.0f + 1.0f;
    const auto cy = bh / 2.0f + 1.0f;

    // The broad outer glow reaches past the face width (0.85 * bw and more) but stays within the
    // button's bounds, brightening with the pulse and capped at 0.9.
    OrvaneTheme::drawSoftRadialGlowWithin (g, cx, cy, (0.25f * strength + 0.85f) * bw, juce::Colour (kLavaGlowArgb),
                                           juce::jmin ((0.18f * pulse + 0.62f) * strength, 0.9f), getLocalBounds().toFloat());

    for (int ring = 0; ring < kNumHaloRings; ++ring)
    {
        // f runs from 0 for the inner ring to 1 for the outer, so e runs from 0.35 to spread +
        // 0.35.
        const auto f = static_cast<float> (ring) / static_cast<float> (kNumHaloRings - 1);
        const auto e = f * spread + 0.35f;
        if (! OrvaneTheme::haloOutlineFits (e, kLavaHaloLineWidth, kFaceInset))
            break;
        // Rings fade with distance: at f = 1, exp (-2.2) is about 0.11 of the inner ring's alpha.
        const auto alpha = juce::jmin (std::exp (-2.2f * f * f) * (0.08f * pulse + 0.22f) * strength, 0.55f);
        g.setColour (juce::Colour (kLavaHaloArgb).withAlpha (alpha));
        // Each ring is the face grown by e on every side, with its corner grown by e so it stays
        // concentric with the face.
        g.drawRoundedRectangle (kFaceInset - e, kFaceInset - e, juce::jmax (bw + 2.0f * e, 0.0f), juce::jmax (bh + 2.0f * e, 0.0f),
                                corner + e, kLavaHaloLineWidth);
    }

    // The field is rebuilt on every paint so it follows the current lavaPhase.
    renderLavaField (lavaImage, lavaPhase);

    {
        // The saved state limits the face clip to this block, so the outline and label drawn later
        // are not clipped.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path face;
        face.addRoundedRectangle (geometry.face, corner);
        g.reduceClipRegion (face);

        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The small field image is stretched to the face's size, then moved to the face's corner
        // at (1, 1).
        g.drawImageTransformed (lavaImage, juce::AffineTransform::scale (bw / static_cast<float> (kLavaWidth), bh / static_cast<float> (kLavaHeight))
                                               .translated (kFaceInset, kFaceInset));

        OrvaneTheme::drawSoftRadialGlow (g, cx, cy, 0.62f * bw, juce::Colour (kLavaHotSpotArgb), 0.14f * pulse + 0.32f);

        // A white sheen fades from the face's top edge to nothing at its centre line, filling the
        // top 48% of the face.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x5c)), kFaceInset, kFaceInset,
                                                 juce::Colours::white.withAlpha (static_cast<juce::uint8> (0)), kFaceInset, cy, false));
        g.fillRect (kFaceInset, kFaceInset, bw, juce::jmax (0.48f * bh, 0.0f));
    }

    g.setColour (juce::Colour (kLavaOutlineArgb));
    g.drawRoundedRectangle (geometry.face, corner, 1.45f);

    const auto shadow = juce::Colours::black.withAlpha (static_cast<juce::uint8> (0xe0));
    // Two dark copies, one pixel below and one above the white label at y = 2, keep it legible
    // over the bright lava.
    for (const auto y : { 3, 1 })
    {
        g.setColour (shadow);
        OrvaneTheme::drawSafeFittedText (g, "BYPASS", getBypassLabelArea (geometry, y), kBypassLabelSize, true, juce::Justification::centred);
    }
    g.setColour (juce::Colours::white);
    OrvaneTheme::drawSafeFittedText (g, "BYPASS", getBypassLabelArea (geometry, 2), kBypassLabelSize, true, juce::Justification::centred);
}

void LavaLampBypassButton::renderLavaField (juce::Image& image, float phase)
{
    // The image is allocated again only when missing or resized, so the same pixels are reused
    // from paint to paint.
    if (! image.isValid() || image.getWidth() != kLavaWidth || image.getHeight() != kLavaHeight)
        image = juce::Image (juce::Image::ARGB, kLavaWidth, kLavaHeight, false, juce::SoftwareImageType());

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto t = phase;

    for (int i = 0; i < kLavaHeight; ++i)
    {
        // Rows map v from 0 to 3.1 and columns map u from 0 to 5.2. Sine and cosine terms of these
        // and t warp the field, so it moves with the phase.
        const auto v = 3.1f * static_cast<float> (i) / static_cast<float> (kLavaHeight - 1);
        // The terms that depend on the row alone.
        const auto rowWaveX = 0.85f * std::sin (1.45f * v + 0.72f * t);
        const auto rowWaveY = 0.38f * std::sin (1.6f * v + 0.96f * t);

        for (int j = 0; j < kLavaWidth; ++j)
        {
            const auto u = 5.2f * static_cast<float> (j) / static_cast<float> (kLavaWidth - 1);
            const auto x = u + rowWaveX + 0.42f * std::cos (0.9f * u - 1.1f * v + 0.48f * t);
            const auto y = v + 0.8f * std::cos (1.2f * u - 0.48f * t) + rowWaveY;
            const auto a = std::sin (1.15f * x + 0.72f * t) * std::cos (1.35f * y - 0.48f * t);
            const auto b = std::sin (1.55f * (x + y) - 0.816f * t);
            const auto d = std::cos (0.75f * x - 1.4f * y + 0.6f * t);
            // The weighted waves give a level clamped to 0..1.
            const auto q = juce::jlimit (0.0f, 1.0f, 0.58f + 0.28f * a + 0.18f * b + 0.14f * d);
            // Smoothstep flattens both ends of the ramp: q = 0.5 stays 0.5, while q = 0.25 becomes
            // 0.15625.
            const auto s = q * q * (3.0f - 2.0f * q);

            // Each pixel is written directly as an opaque colour from the lava ramp.
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (j, i));
            *pixel = lavaColour (s);
        }
    }
}
} // namespace Orvane::Ui
