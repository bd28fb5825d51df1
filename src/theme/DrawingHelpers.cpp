/*
 * Shared theme drawing routines: a perceived-brightness measure and a correction that moves text
 * colours until they stand out from a background, soft radial glows that can be squashed into an
 * area, letter-case markers for shown text, fitted text, the deck surface, wells and chassis
 * screws, and image and gradient fills that line up with device pixels. drawSoftRadialGlowWithin
 * reshapes its glow and passes it to drawSoftRadialGlow. drawSafeFittedText runs text through
 * toShownCase, so everything is upper case except spans wrapped with keepTextCase.
 * fillRoundedVerticalGradient uses splitRoundedArea to fill the rounded corners with a real
 * gradient and the middle with solid rows.
 */
#include "theme/DrawingHelpers.h"

#include "theme/HardwareLookAndFeel.h"
#include "theme/KeptImageBlit.h"

#include <cmath>

namespace OrvaneTheme
{
namespace
{
// Perceived-brightness weights of the red, green and blue channels.
constexpr float kRedWeight = 0.241f;
constexpr float kGreenWeight = 0.691f;
constexpr float kBlueWeight = 0.068f;

// Glow: no visible effect below these, and never fully opaque at the centre.
constexpr float kMinimumGlowRadius = 0.5f;
constexpr float kMaximumGlowAlpha = 0.92f;
constexpr float kInvisibleGlowAlpha = 0.004f;

// The glow's fall-off: alpha proportions at positions along the radius.
struct GlowStop
{
    float position;
    float alphaProportion;
};
// Alpha falls from a at the centre to 0.68a at 22% of the radius, then 0.30a, 0.09a, 0.02a, and
// zero at the radius itself.
constexpr GlowStop kGlowStops[] = { { 0.22f, 0.68f }, { 0.46f, 0.30f }, { 0.72f, 0.09f }, { 0.88f, 0.02f } };

// Readability correction: each step moves a third of the way toward the target.
constexpr int kReadabilitySteps = 6;
constexpr float kReadabilityStepProportion = 0.34f;
// Backgrounds brighter than this push text toward the near-black target; darker ones push it
// toward white.
constexpr float kDarkBackgroundLimit = 0.5f;
const juce::Colour kReadableDarkTarget { 0xff0b0f18 };

// Unicode's first-strong-isolate and pop-directional-isolate marks: invisible, and never part
// of a window text, so they can bracket a span whose letter case must stay.
constexpr juce::juce_wchar kKeepCaseOpen = 0x2068;
constexpr juce::juce_wchar kKeepCaseClose = 0x2069;

// Fitted text needs at least this much room to draw anything.
constexpr int kMinimumTextAreaSide = 3;

// Chassis screw geometry (pixels, relative to the centre).
constexpr float kScrewHeadRadius = 6.82f;
// Derived sizes: the plate radius is 0.8 × 6.82 = 5.456, and the highlight ring 0.72 × 5.456 ≈
// 3.93.
constexpr float kScrewPlateRadius = 0.8f * kScrewHeadRadius;
constexpr float kScrewRingRadius = 0.72f * kScrewPlateRadius;
constexpr float kScrewSocketRadius = 2.356f;
constexpr float kScrewHexRotation = 0.25f;
constexpr float kScrewStrokeWidth = 0.85f;
constexpr float kScrewRingWidth = 0.75f;
constexpr float kScrewGlintWidth = 0.7f;
constexpr float kScrewGlintHalfLength = 0.5f * kScrewSocketRadius;
constexpr float kScrewGlintDrop = 0.65f * kScrewSocketRadius;
const juce::Colour kScrewSocketColour { 0xff0b0d12 };

// Three stacked shadow discs, outermost first; alpha bytes on light and dark palettes.
struct ScrewShadow
{
    float radius, offsetX, offsetY;
    juce::uint8 alphaLight, alphaDark;
};
// Each disc is smaller, closer to the centre and darker than the last, offset down and to the
// right. Dark palettes use the stronger alpha byte.
constexpr ScrewShadow kScrewShadows[] = { { 8.15f, 1.71f, 2.85f, 0x07, 0x10 },
                                          { 7.5f, 1.14f, 1.9f, 0x0e, 0x20 },
                                          { 6.85f, 0.57f, 0.95f, 0x14, 0x30 } };

// Deck well.
const juce::Colour kGlassWellTop { 0xc8ffffff };
const juce::Colour kGlassWellSurface { 0xffdce6f2 };
const juce::Colour kGlassWellBottom { 0xa0d8e4f2 };
const juce::Colour kGlassWellOutline { 0x456b84a6 };
constexpr float kGlassOutlineWidth = 1.2f;
constexpr float kGlassInnerOutlineWidth = 1.0f;
constexpr juce::uint8 kGlassInnerOutlineAlpha = 0xd9;
constexpr float kWellOutlineWidth = 1.3f;
constexpr float kWellLipWidth = 1.0f;

juce::Path makeHexagon (float centreX, float centreY, float radius)
{
    constexpr int corners = 6;
    juce::Path hexagon;

    for (int k = 0; k < corners; ++k)
    {
        // Corners start 0.25 radians from the x-axis and step by 60°, so no edge lies level.
        const auto angle = kScrewHexRotation + (float) k * juce::MathConstants<float>::twoPi / (float) corners;
        const juce::Point<float> corner { centreX + radius * std::cos (angle), centreY + radius * std::sin (angle) };

        if (k == 0)
            hexagon.startNewSubPath (corner);
        else
            hexagon.lineTo (corner);
    }

    hexagon.closeSubPath();
    return hexagon;
}

juce::ColourGradient diagonalGradient (float centreX, float centreY, float radius, juce::Colour from, juce::Colour to)
{
    // Runs from the top-left to the bottom-right of the circle's bounding square.
    return juce::ColourGradient (from, centreX - radius, centreY - radius, to, centreX + radius, centreY + radius, false);
}
} // namespace

float perceivedBrightness (juce::Colour colour)
{
    const auto r = colour.getFloatRed();
    const auto g = colour.getFloatGreen();
    const auto b = colour.getFloatBlue();
    // The weights sum to 1, so white gives 1 and black gives 0. Pure green gives sqrt(0.691) ≈
    // 0.83, and pure blue only about 0.26.
    return std::sqrt (kRedWeight * r * r + kGreenWeight * g * g + kBlueWeight * b * b);
}

void drawSoftRadialGlow (juce::Graphics& g, float centreX, float centreY, float radius, juce::Colour colour, float alpha)
{
    // Glows of half a pixel or less are not drawn at all.
    if (radius <= kMinimumGlowRadius)
        return;

    // Clamped below 0.92 so even the centre stays translucent. Anything at or below 0.004 is
    // skipped.
    const auto a = juce::jlimit (0.0f, kMaximumGlowAlpha, alpha);

    if (a <= kInvisibleGlowAlpha)
        return;

    // The radial gradient is opaque to a at the centre and fully transparent at the radius.
    juce::ColourGradient gradient (colour.withAlpha (a), centreX, centreY,
                                   colour.withAlpha (0.0f), centreX + radius, centreY, true);

    for (const auto& stop : kGlowStops)
        gradient.addColour (stop.position, colour.withAlpha (a * stop.alphaProportion));

    // The gradient is transparent from the radius outward, so filling the whole pixel square
    // around the disc looks the same as filling the disc, without building an outline for it:
    // glows are drawn by the hundred per frame.
    g.setGradientFill (gradient);
    g.fillRect (juce::Rectangle<float> (centreX - radius, centreY - radius, 2.0f * radius, 2.0f * radius).getSmallestIntegerContainer());
}

void drawSoftRadialGlowWithin (juce::Graphics& g, float centreX, float centreY, float radius, juce::Colour colour, float alpha,
                               juce::Rectangle<float> area)
{
    // Limits each half-extent by the distance to the area's near edges. For example, radius 20
    // with the centre 5 from the left edge gives an across of 5.
    const auto across = juce::jmin (radius, centreX - area.getX(), area.getRight() - centreX);
    const auto down = juce::jmin (radius, centreY - area.getY(), area.getBottom() - centreY);

    // A centre on or outside the area, or too close to an edge, gives an extent of at most 0.5, so
    // nothing is drawn.
    if (across <= kMinimumGlowRadius || down <= kMinimumGlowRadius)
        return;

    // Nothing was limited, so a plain round glow is drawn.
    if (across == radius && down == radius)
    {
        drawSoftRadialGlow (g, centreX, centreY, radius, colour, alpha);
        return;
    }

    juce::Graphics::ScopedSaveState state (g);
    // Scales y by down/across about the centre, so a disc of radius across becomes an ellipse
    // across × down. For example, across 20 and down 8 give a scale of 0.4.
    g.addTransform (juce::AffineTransform::scale (1.0f, down / across, centreX, centreY));
    drawSoftRadialGlow (g, centreX, centreY, across, colour, alpha);
}

bool haloOutlineFits (float spread, float lineWidth, float inset)
{
    // An outline reaching a tenth of a pixel past the edge loses nothing visible.
    constexpr float edgeTolerance = 0.1f;
    // For example, spread 2, width 2 and inset 3 give 3 ≤ 3.1, which fits.
    return spread + 0.5f * lineWidth <= inset + edgeTolerance;
}

juce::Colour ensureReadableText (juce::Colour text, juce::Colour background, float minimumDifference)
{
    const auto backgroundBrightness = perceivedBrightness (background);

    // Text that already differs enough is returned unchanged.
    if (std::abs (perceivedBrightness (text) - backgroundBrightness) >= minimumDifference)
        return text;

    const bool moveTowardDark = backgroundBrightness > kDarkBackgroundLimit;
    const auto target = moveTowardDark ? kReadableDarkTarget : juce::Colours::white;

    const auto goalMet = [&] (juce::Colour candidate) {
        const auto difference = perceivedBrightness (candidate) - backgroundBrightness;
        // The difference must point toward the target, so text on the wrong side of the background
        // is not accepted just for being far away.
        return (moveTowardDark ? -difference : difference) >= minimumDifference;
    };

    auto result = text;

    // The last step is returned whether or not it reaches the goal.
    for (int step = 0; step < kReadabilitySteps; ++step)
    {
        // Each step closes 34% of the remaining gap to the target. After six steps about 0.66⁶ ≈
        // 8% of the original gap remains.
        result = result.interpolatedWith (target, kReadabilityStepProportion);

        if (goalMet (result))
            break;
    }

    return result;
}

juce::String keepTextCase (const juce::String& text)
{
    // Brackets the text with the two markers so toShownCase leaves its letters as they are.
    return juce::String::charToString (kKeepCaseOpen) + text + juce::String::charToString (kKeepCaseClose);
}

juce::String toShownCase (const juce::String& text)
{
    juce::String shown;
    shown.preallocateBytes (text.getNumBytesAsUTF8());
    bool keeping = false;

    for (auto c : text)
    {
        // The markers are dropped from the output. An open marker starts keeping case and any
        // close marker ends it, without counting nesting.
        if (c == kKeepCaseOpen || c == kKeepCaseClose)
            keeping = c == kKeepCaseOpen;
        else
            shown += keeping ? c : juce::CharacterFunctions::toUpperCase (c);
    }

    return shown;
}

void drawSafeFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                         float fontSize, bool bold, juce::Justification justification)
{
    // Fitted fonts are always bold; the flag stays for callers that state their intent.
    juce::ignoreUnused (bold);

    // Areas under 3 pixels on either side, and empty text, draw nothing.
    if (area.getWidth() < kMinimumTextAreaSide || area.getHeight() < kMinimumTextAreaSide || text.isEmpty())
        return;

    const auto upper = toShownCase (text);
    // When the look returns no readable font for the area, nothing is drawn.
    if (const auto font = getSharedLookAndFeel().makeReadableFittedFont (upper, (float) area.getWidth(), (float) area.getHeight(), fontSize))
    {
        g.setFont (*font);
        // The converted text is drawn, so the case markers never reach the glyphs.
        g.drawText (upper, area.toFloat(), justification, false);
    }
}

juce::Colour getDeckSurfaceColour (const ThemePalette& palette)
{
    // Glass palettes use one fixed surface colour. Other palettes use c5 when light and c3 when
    // dark.
    if (palette.renderMode == glassRender)
        return kGlassWellSurface;

    return palette.isLight ? palette.c5 : palette.c3;
}

void drawChassisScrew (juce::Graphics& g, float centreX, float centreY, const ThemePalette& palette)
{
    const auto light = palette.isLight;

    for (const auto& shadow : kScrewShadows)
    {
        g.setColour (withAlphaByte (juce::Colours::black, light ? shadow.alphaLight : shadow.alphaDark));
        g.fillEllipse (centreX + shadow.offsetX - shadow.radius, centreY + shadow.offsetY - shadow.radius,
                       2.0f * shadow.radius, 2.0f * shadow.radius);
    }

    const auto edgeColour = withAlphaByte (juce::Colours::black, 0x8c);

    const juce::Rectangle<float> head (centreX - kScrewHeadRadius, centreY - kScrewHeadRadius,
                                       2.0f * kScrewHeadRadius, 2.0f * kScrewHeadRadius);
    // The head's gradient runs diagonally from a darkened c10 to a brightened c9, and the plate
    // below reverses it so the hexagon reads as raised.
    g.setGradientFill (diagonalGradient (centreX, centreY, kScrewHeadRadius, palette.c10.darker (0.3f), palette.c9.brighter (0.15f)));
    g.fillEllipse (head);
    g.setColour (edgeColour);
    g.drawEllipse (head, kScrewStrokeWidth);

    const auto plate = makeHexagon (centreX, centreY, kScrewPlateRadius);
    g.setGradientFill (diagonalGradient (centreX, centreY, kScrewPlateRadius, palette.c9.brighter (0.2f), palette.c10.darker (0.35f)));
    g.fillPath (plate);
    g.setColour (edgeColour);
    g.strokePath (plate, juce::PathStrokeType (kScrewStrokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The highlight ring is much brighter on light palettes.
    g.setColour (withAlphaByte (juce::Colours::white, light ? 0xb8 : 0x59));
    g.drawEllipse (centreX - kScrewRingRadius, centreY - kScrewRingRadius, 2.0f * kScrewRingRadius, 2.0f * kScrewRingRadius,
                   kScrewRingWidth);

    g.setColour (kScrewSocketColour);
    g.fillPath (makeHexagon (centreX, centreY, kScrewSocketRadius));

    g.setColour (withAlphaByte (juce::Colours::white, 0x3d));
    // A short glint line sits below the socket centre, at 0.65 of the socket radius.
    g.drawLine (centreX - kScrewGlintHalfLength, centreY + kScrewGlintDrop,
                centreX + kScrewGlintHalfLength, centreY + kScrewGlintDrop, kScrewGlintWidth);
}

void drawDeckWell (juce::Graphics& g, juce::Rectangle<float> area, const ThemePalette& palette, float cornerSize)
{
    const auto verticalGradient = [&area] (juce::Colour top, juce::Colour bottom) {
        return juce::ColourGradient (top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false);
    };

    if (palette.renderMode == glassRender)
    {
        // Glass wells are a fixed translucent white gradient with a blue-grey outline and an inner
        // white rim, and they return early.
        g.setGradientFill (verticalGradient (kGlassWellTop, kGlassWellBottom));
        g.fillRoundedRectangle (area, cornerSize);
        g.setColour (kGlassWellOutline);
        g.drawRoundedRectangle (area, cornerSize, kGlassOutlineWidth);

        // The inner rim is inset by one pixel, with size floored at 0 and corner radius floored at
        // 1.
        const juce::Rectangle<float> inner (area.getX() + 1.0f, area.getY() + 1.0f,
                                            juce::jmax (0.0f, area.getWidth() - 2.0f),
                                            juce::jmax (0.0f, area.getHeight() - 2.0f));
        g.setColour (withAlphaByte (juce::Colours::white, kGlassInnerOutlineAlpha));
        g.drawRoundedRectangle (inner, juce::jmax (cornerSize - 1.0f, 1.0f), kGlassInnerOutlineWidth);
        return;
    }

    const auto light = palette.isLight;

    if (light)
        g.setGradientFill (verticalGradient (palette.c5.darker (0.06f), palette.c5.brighter (0.05f)));
    else
        g.setGradientFill (verticalGradient (palette.c3, palette.c4));

    g.fillRoundedRectangle (area, cornerSize);
    g.setColour (withAlphaByte (juce::Colours::black, light ? 0x2e : 0xb8));
    g.drawRoundedRectangle (area, cornerSize, kWellOutlineWidth);

    // Half a pixel above the bottom, so the one-pixel lip lies inside the well, between the corner
    // arcs.
    const auto lipY = area.getBottom() - 0.5f;
    g.setColour (withAlphaByte (juce::Colours::white, light ? 0xb8 : 0x14));
    g.drawLine (area.getX() + cornerSize, lipY, area.getRight() - cornerSize, lipY, kWellLipWidth);
}

RoundedAreaParts splitRoundedArea (juce::Rectangle<int> area, float cornerSize)
{
    // The corner is rounded up and limited to half of each side. For example, a 10×6 area with
    // corner 4.2 gives min(5, 5, 3) = 3.
    const auto corner = juce::jmin ((int) std::ceil (cornerSize), area.getWidth() / 2, area.getHeight() / 2);
    RoundedAreaParts parts;
    // Merged, so that no pixel lies in two of the middle's rectangles: a clip made of
    // overlapping rectangles blends a translucent fill twice where they overlap.
    parts.middle.add (area.reduced (corner, 0));
    parts.middle.add (area.reduced (0, corner));
    parts.corners.add (area);
    // The corners are the area minus the merged middle cross, which leaves the four corner
    // squares.
    parts.corners.subtract (parts.middle);
    return parts;
}

void drawKeptImageResized (juce::Graphics& g, const juce::Image& image, float imageScale, juce::Rectangle<int> area)
{
    // A null image, an empty area, or a scale that is not positive (NaN included) draws nothing.
    if (image.isNull() || area.isEmpty() || ! (imageScale > 0.0f))
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);

    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The image's size in logical pixels at the scale it was rendered at.
    const auto imageWidth = (float) image.getWidth() / imageScale;
    const auto imageHeight = (float) image.getHeight() / imageScale;
    const auto left = area.getWidth() / 2, top = area.getHeight() / 2;
    // Each quarter is drawn from its own corner of the image, so the image must reach past the
    // midpoint. A 101-wide area splits 50 and 51, so the image must be at least 51 logical pixels
    // wide.
    const auto coversHalf = imageWidth >= (float) (area.getWidth() - left) && imageHeight >= (float) (area.getHeight() - top);

    // Otherwise the image is stretched to fill the area exactly.
    if (pixelScale != imageScale || ! coversHalf)
    {
        g.drawImageTransformed (image, juce::AffineTransform::scale ((float) area.getWidth() / (float) image.getWidth(),
                                                                     (float) area.getHeight() / (float) image.getHeight())
                                           .translated (area.getPosition().toFloat()));
        return;
    }

    // At low quality a copy offset by a fraction of a device pixel is still a plain copy.
    for (const auto right : { false, true })
    {
        for (const auto bottom : { false, true })
        {
            const auto quarter = juce::Rectangle<int>::leftTopRightBottom (right ? area.getX() + left : area.getX(),
                                                                           bottom ? area.getY() + top : area.getY(),
                                                                           right ? area.getRight() : area.getX() + left,
                                                                           bottom ? area.getBottom() : area.getY() + top);
            // Right-hand quarters pin the image's right edge to the area's right, and bottom
            // quarters pin its bottom. Every area edge therefore shows the matching image edge
            // even when the sizes differ slightly.
            const auto x = right ? (float) area.getRight() - imageWidth : (float) area.getX();
            const auto y = bottom ? (float) area.getBottom() - imageHeight : (float) area.getY();
            juce::Graphics::ScopedSaveState clip (g);
            if (g.reduceClipRegion (quarter))
                drawImageTransformed (g, image, juce::AffineTransform::scale (1.0f / imageScale).translated (x, y));
        }
    }
}

void fillRoundedVerticalGradient (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<float> area, float cornerSize)
{
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto top = gradient.point1.y, span = gradient.point2.y - gradient.point1.y;
    const auto whole = area.toNearestInt();
    const auto isWhole = [] (float v) { return std::abs (v - std::round (v)) < 0.001f; };
    const auto device = area * pixelScale;
    // Rows cover whole device pixels, so the area must lie on them; and a translucent gradient
    // blends its stops premultiplied, which solid colours would not repeat.
    const auto rowsMatch = pixelScale > 0.0f && whole.toFloat() == area && isWhole (device.getX()) && isWhole (device.getY())
                        && isWhole (device.getRight()) && isWhole (device.getBottom()) && std::abs (span) > 1.0e-3f
                        && gradient.point1.x == gradient.point2.x && ! gradient.isRadial && gradient.isOpaque();

    if (! rowsMatch)
    {
        g.setGradientFill (gradient);
        g.fillRoundedRectangle (area, cornerSize);
        return;
    }

    // The rounded corners keep the gradient fill; only the square middle is painted row by row.
    const auto parts = splitRoundedArea (whole, cornerSize);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (parts.corners);
        g.setGradientFill (gradient);
        g.fillRoundedRectangle (area, cornerSize);
    }

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (parts.middle);
    // Works in device pixels from here on, so each filled row is exactly one physical pixel high.
    g.addTransform (juce::AffineTransform::scale (1.0f / pixelScale));
    const auto rows = device.getSmallestIntegerContainer();
    for (int y = rows.getY(); y < rows.getBottom(); ++y)
    {
        // Samples the gradient at the row's centre in logical coordinates. For example, pixelScale
        // 2 and row 10 give centre 5.25, at position (5.25 − top) / span.
        const auto centre = ((float) y + 0.5f) / pixelScale;
        g.setColour (gradient.getColourAtPosition ((double) ((centre - top) / span)));
        g.fillRect (rows.getX(), y, rows.getWidth(), 1);
    }
}
} // namespace OrvaneTheme
