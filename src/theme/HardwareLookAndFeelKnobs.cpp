// The rotary knobs of the shared look-and-feel: kept apart from the stock widgets because the
// knob is a drawing of its own, layer by layer, with variants for the depth, mix and glow knobs.

#include "theme/HardwareLookAndFeel.h"

#include "theme/DrawingHelpers.h"
#include "theme/FontCatalogue.h"
#include "theme/JuceCompat.h"

#include <cmath>
#include <functional>

namespace OrvaneTheme
{
namespace
{
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
// How far a knob's drawing may reach past its box: ring dot glows and the glow knob's top label.
constexpr int kKnobOverhang = 8;

// --- Variants and motion ---------------------------------------------------------------------
// Knobs below this diameter drop the LED ring and the mandala and draw thinner strokes.
constexpr float kCompactDiameter = 34.0f;
// These multiply glowBoost, so pressed and hovered knobs glow stronger, not larger.
constexpr float kPressedScale = 1.2f;
constexpr float kHoveredScale = 1.09f;
// At full overdrive glowBoost grows by 38 %: 1.38 × the hover scale.
constexpr float kOverdriveGlowBoost = 0.38f;
const juce::Colour kOverdriveColour { 0xffff4400 };
const juce::Colour kOverdriveHotColour { 0xffffb01f };
const juce::Colour kOverdriveDotEnd { 0xffff2200 };
// At full overdrive the overdrive colour moves 35 % of the way toward the hot colour.
constexpr float kOverdriveHotShare = 0.35f;
// The arc colour moves toward the overdrive colour by overdrive^0.72. Example: overdrive 0.5 gives
// about 0.61, so the arc turns early.
constexpr float kOverdriveArcExponent = 0.72f;
// Overdrive at or below this leaves the arc colour untouched.
constexpr float kNoOverdrive = 0.005f;
// The value arc starts to show just above the bottom of the range.
constexpr float kMinimumArcPosition = 0.004f;

// --- Glow-intensity knob ---------------------------------------------------------------------
constexpr float kDimmerLabelRoom = 10.0f;
// The glow knob's square side is the box height minus the label room, capped here. Example: height
// 40 gives min(30, 25) = 25.
constexpr float kDimmerMaximumSide = 25.0f;
constexpr float kDimmerScaleSize = 6.8f;
constexpr float kDimmerCentreLabelMaximumSize = 9.45f;
constexpr float kDimmerCentreLabelWidth = 34.0f;
// The same 5.5 floor that makeSafeFittedFont uses, applied to the centre label here.
constexpr float kMinimumFontHeight = 5.5f;

// --- LED dot ring ----------------------------------------------------------------------------
constexpr int kRingDots = 21;
// Ring dots sit at this share of the knob radius, just inside the box edge and outside the track.
constexpr float kRingRadius = 0.93f;
constexpr float kMajorDotSize = 1.85f;
constexpr float kMinorDotSize = 1.35f;
// A dot lights a little before the value reaches it, so the end dot lights at full scale.
constexpr float kDotLeadIn = 0.008f;

// --- Track and value arc ---------------------------------------------------------------------
struct ArcStyle
{
    // radius is a share of the knob radius. The widths are pixels, and the glow widths grow with
    // the glow amount.
    float radius, trackWidth, coreWidth;
    float glowBase, glowPerAmount, glowMinimumWidth;
};
constexpr ArcStyle kCompactArc { 0.88f, 2.1f, 1.7f, 5.5f, 2.4f, 2.0f };
constexpr ArcStyle kFullArc { 0.81f, 2.8f, 2.0f, 7.8f, 4.2f, 2.5f };
// Number of concentric glow strokes around the value arc, each narrower and brighter than the
// last.
constexpr int kArcGlowStrokes = 7;

// --- Body and cap ----------------------------------------------------------------------------
constexpr float kBodyRadius = 0.7f;
constexpr float kCapRadius = 0.81f;
constexpr float kCapOffsetX = -0.6f;
constexpr float kCapOffsetY = -1.2f;
constexpr int kKnurlLines = 32;
// Knurl lines run from 84 % of the body radius to its edge.
constexpr float kKnurlInner = 0.84f;

// Each shadow disc is the body grown a little and dropped to the lower right in proportion.
constexpr float kShadowDropXPerGrowth = 1.5f;
constexpr float kShadowDropYPerGrowth = 2.9f;
constexpr float kBodyShadowGrowth = 2.5f; // the largest disc

// Part of each kept-layer key, so one knob's track, glow, body and glass images never share an
// entry.
enum class KeptLayer
{
    track,
    fullValueArcGlow,
    bodyAndCap,
    glass
};

struct BodyShadow
{
    float grow;
    juce::uint8 alphaLight, alphaDark;
};
// Widest disc first: each smaller, darker disc lands on top of it, and the shadow darkens toward
// the body. Light palettes use the first alpha and dark ones the second.
constexpr BodyShadow kBodyShadows[] = { { kBodyShadowGrowth, 0x04, 0x07 }, { 2.0f, 0x08, 0x0e }, { 1.5f, 0x0b, 0x15 }, { 1.0f, 0x0f, 0x1d }, { 0.5f, 0x13, 0x24 } };

struct CapColours
{
    juce::Colour from, to;
};

enum class KnobKind
{
    plain,
    depth,
    mix
};

// --- Mandala ---------------------------------------------------------------------------------
struct Petal
{
    // inner, control and outer are shares of the cap radius. spread is the angle in radians
    // between the petal's axis and each control point.
    float inner, control, outer, spread;
};
constexpr Petal kAccentPetal { 0.28f, 0.64f, 0.88f, 0.22f };
constexpr Petal kPlainPetal { 0.22f, 0.58f, 0.82f, 0.28f };
const juce::Colour kMandalaAmber { 0xffffbe0b };
const juce::Colour kMandalaLime { 0xffb4ff00 };
const juce::Colour kMandalaViolet { 0xffa855f7 };
const juce::Colour kMandalaMagenta { 0xffff00e6 };
const juce::Colour kMandalaTeal { 0xff00f5d4 };
constexpr float kDimMandalaIntensity = 0.16f;

// --- Pointer ---------------------------------------------------------------------------------
struct PointerStyle
{
    // Width and length are shares of the cap radius, each clamped to its own pixel range.
    // stripeInset is the gap in pixels above and below the light stripe.
    float widthShare, minimumWidth, maximumWidth;
    float lengthShare, minimumLength, maximumLength;
    float stripeInset;
};
constexpr PointerStyle kCompactPointer { 0.22f, 1.8f, 2.5f, 0.52f, 3.5f, 6.0f, 0.6f };
constexpr PointerStyle kFullPointer { 0.14f, 2.3f, 3.6f, 0.4f, 7.0f, 12.5f, 1.1f };
const juce::Colour kDarkPointer { 0xff23262e };

// Everything one knob's layers share, worked out once per call.
struct Knob
{
    // A reference into the theme table; a Knob lives only for one drawRotaryKnob call.
    const ThemePalette& palette;
    bool lightsOn;
    float glow;     // the look's glow amount
    float position; // 0…1
    // All in radians, in JUCE's convention of clockwise from twelve o'clock. valueAngle is start +
    // position × (end − start).
    float start, end, valueAngle;
    juce::Point<float> centre;
    float radius; // half the knob area's smaller side
    // Set for every glow knob and for any knob under 34 px across. Compact knobs use the compact
    // arc and pointer styles and skip the LED ring and the mandala.
    bool compact;
    bool dimmer;
    bool pressed, hovered;
    KnobKind kind;
    // 0 up to the middle of a depth knob's range, rising to 1 at its end. Always 0 for other
    // kinds.
    float overdrive;
    juce::Colour overdriveColour;
    juce::Colour arc; // the accent, moved toward the overdrive colour
    // Overdrive boost times the pressed or hovered scale. It multiplies every glow alpha of the
    // knob.
    float glowBoost;
    juce::Rectangle<float> box; // the slider's box: what is drawn past it is cut off

    // Only depth and mix knobs get the accent ring and the accent mandala.
    bool hasAccentRing() const { return kind != KnobKind::plain; }
    bool glowsAtAll() const { return lightsOn && glow > kNoGlowAmount; }
};

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float radius, float width)
{
    g.drawEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, width);
}

juce::Path makeArc (juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path arc;
    // The last argument starts the arc as a new sub-path, so the returned path holds just this
    // arc.
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    return arc;
}

// The room between a point and the nearest edge of the knob's box. A glow reaching past the box
// is cut flat by the slider's bounds, so glows keep within this room and fade out before it.
float roomInBox (const Knob& k, juce::Point<float> p)
{
    // Example: a box from 0 to 50 with the point at (45, 10) leaves min(45, 5, 10, 40) = 5. A
    // point outside the box gives 0, so its glow is not drawn.
    return juce::jmax (0.0f, juce::jmin (p.x - k.box.getX(), k.box.getRight() - p.x, p.y - k.box.getY(), k.box.getBottom() - p.y));
}

// A kept image is copied onto the screen's pixels one to one only when it starts on a whole
// device pixel. At display scales such as 1.25 and 1.5 most logical positions do not, and a copy
// there is resampled soft: the area grows up and left to the nearest logical point that does.
juce::Rectangle<int> onWholeDevicePixels (juce::Rectangle<int> area, juce::Point<int> offset, float scale)
{
    // Tries moving back 0 to 7 logical pixels. Example: at scale 1.25, x 13 maps to device 16.25,
    // but x 12 maps to 15.0, so the area grows by 1.
    constexpr int maximumGrowth = 8; // covers every scale whose fraction has a denominator up to 8
    constexpr double tolerance = 1.0e-3;
    const auto grownTo = [scale] (int start) {
        for (int growth = 0; growth < maximumGrowth; ++growth)
        {
            const auto device = (double) (start - growth) * (double) scale;
            if (std::abs (device - std::round (device)) < tolerance)
                return growth;
        }
        // When no position within reach lands on a whole device pixel, the area is left as it was.
        return 0;
    };

    const auto left = grownTo (offset.x + area.getX());
    const auto top = grownTo (offset.y + area.getY());
    // Only the left and top edges move; the right and bottom edges stay where they were.
    return area.withLeft (area.getX() - left).withTop (area.getY() - top);
}

// Where the slider sits in its window, whose origin lies on a device pixel.
juce::Point<int> windowOffsetOf (const juce::Component& slider)
{
    // The slider's origin in the top-level component's coordinates. It is part of where its pixels
    // land on the device.
    return slider.getTopLevelComponent()->getLocalPoint (&slider, juce::Point<int>());
}

juce::Rectangle<float> knobArea (int x, int y, int width, int height, bool dimmer)
{
    // The glow knob is a square centred horizontally and sitting 1 px above the bottom of the box.
    // Example: a box 40 high gives side 25 with its top 14 px down.
    if (dimmer)
    {
        // Floored: a box too short for the scale labels has no knob at all.
        const auto side = juce::jmax (juce::jmin ((float) height - kDimmerLabelRoom, kDimmerMaximumSide), 0.0f);
        return { (float) x + (float) width / 2.0f - side / 2.0f, (float) (y + height) - side - 1.0f, side, side };
    }

    // Other knobs take the box inset by 2 px on each side; the radius later uses the smaller side.
    return { (float) x + 2.0f, (float) y + 2.0f, (float) juce::jmax (width - 4, 0), (float) juce::jmax (height - 4, 0) };
}

// The scale of the glow-intensity knob: three ticks and "0%", "100%", "200%".
void drawDimmerScale (juce::Graphics& g, const HardwareLookAndFeel& lf, const Knob& k, int x, int y, int width,
                      juce::Rectangle<float> area)
{
    const auto surface = getDeckSurfaceColour (k.palette);
    // Tick and side-label colour, contrast-checked against the deck surface and made fainter while
    // bypassed.
    const auto muted = ensureReadableText (k.palette.c8, surface, 0.38f).withAlpha (k.lightsOn ? (juce::uint8) 0xeb : (juce::uint8) 0x66);
    // On dark palettes the centre label and middle tick take the accent lightened toward white.
    // Light palettes use c7 instead. Both are contrast-checked.
    const auto text = k.lightsOn ? ensureReadableText (k.palette.isLight ? k.palette.c7 : k.arc.interpolatedWith (juce::Colours::white, 0.4f),
                                                       surface, 0.46f)
                                 : muted;

    // "100%" keeps the catalogue font at a fixed size unless it is too wide for its slot.
    const juce::String centreLabel ("100%");
    // Example: uiTextScale 1.5 gives 10.2, capped to 9.45; scale 0.5 gives 3.4, raised to 5.5.
    const auto size = juce::jmin (kDimmerCentreLabelMaximumSize, juce::jmax (kDimmerScaleSize * lf.uiTextScale, kMinimumFontHeight));
    auto font = OrvaneFonts::makeFont (lf.fontIndex, size, true);
    const auto labelWidth = Orvane::Compat::getSingleLineTextWidth (font, centreLabel);

    // Example: a label 40 px wide at 9.45 shrinks to 9.45 × 34 / 40 ≈ 8.0.
    if (labelWidth > kDimmerCentreLabelWidth)
        font = OrvaneFonts::makeFont (lf.fontIndex, juce::jmax (size * kDimmerCentreLabelWidth / labelWidth, kMinimumFontHeight), true);

    // A 36 × 10 slot centred over the knob, starting 1 px above the slider's box; kKnobOverhang
    // gives the room for it.
    const juce::Rectangle<int> labelBox ((int) (k.centre.x - 18.0f), (int) ((float) y - 1.0f), 36, 10);
    juce::GlyphArrangement label;
    // Text longer than the 36 px slot is cut off at the slot's width instead of wrapping.
    label.addCurtailedLineOfText (font, centreLabel, 0.0f, 0.0f, (float) labelBox.getWidth(), false);
    label.justifyGlyphs (0, label.getNumGlyphs(), (float) labelBox.getX(), (float) labelBox.getY(), (float) labelBox.getWidth(),
                         (float) labelBox.getHeight(), juce::Justification::centred);

    // The middle tick points at "100%" from below; it stops short of the label's ink, or it
    // runs through the middle digit and the value reads like "1ρ0%".
    constexpr float tickInner = 0.5f, tickOuter = 3.0f, tickLabelGap = 1.0f;
    const auto labelInkBottom = label.getBoundingBox (0, -1, true).getBottom();
    // The middle tick is cut short so it ends 1 px below the label's bounding box, but it is never
    // longer than the side ticks.
    const auto middleTickOuter = juce::jmin (k.radius + tickOuter, k.centre.y - labelInkBottom - tickLabelGap);

    const float tickAngles[] = { k.start, (k.start + k.end) / 2.0f, k.end };

    for (int i = 0; i < 3; ++i)
    {
        const auto middle = i == 1;
        const auto outer = middle ? middleTickOuter : k.radius + tickOuter;
        // A tick left with 0.5 px or less between its ends is skipped, which can happen to the
        // middle one on a short box.
        if (outer <= k.radius + tickInner)
            continue;

        const auto from = k.centre.getPointOnCircumference (k.radius + tickInner, tickAngles[i]);
        const auto to = k.centre.getPointOnCircumference (outer, tickAngles[i]);
        g.setColour (middle ? text : muted);
        g.drawLine (from.x, from.y, to.x, to.y, middle ? 1.25f : 1.0f);
    }

    g.setColour (text);
    label.draw (g);

    constexpr int sideLabelHeight = 11;
    // The side labels hang just below the knob's centre, beside its lower corners.
    const auto labelTop = (int) (k.centre.y + 1.0f);
    // Side labels use the space between the box edge and the knob square less 1 px, at least 8 px
    // on the left and 10 px on the right.
    const auto leftWidth = juce::jmax (area.getX() - (float) x - 1.0f, 8.0f);
    const auto rightWidth = juce::jmax ((float) (x + width) - area.getRight() - 1.0f, 10.0f);

    g.setColour (muted);
    // Either side label is left out when it would have to shrink below a readable height; the knob
    // and ticks still draw.
    if (const auto font = lf.makeReadableFittedFont ("0%", leftWidth, (float) sideLabelHeight, kDimmerScaleSize))
    {
        g.setFont (*font);
        g.drawText ("0%", juce::Rectangle<int> (x, labelTop, (int) leftWidth, sideLabelHeight), juce::Justification::centredRight, false);
    }
    if (const auto font = lf.makeReadableFittedFont ("200%", rightWidth, (float) sideLabelHeight, kDimmerScaleSize))
    {
        g.setFont (*font);
        g.drawText ("200%", juce::Rectangle<int> ((int) (area.getRight() + 1.0f), labelTop, (int) rightWidth, sideLabelHeight),
                    juce::Justification::centredLeft, false);
    }
}

void drawLedRing (juce::Graphics& g, const Knob& k)
{
    // Unlit dots are black on light palettes and white on dark ones, with lower alpha while
    // bypassed.
    const auto unlit = (k.palette.isLight ? juce::Colours::black : juce::Colours::white)
                           .withAlpha (k.lightsOn ? (juce::uint8) 0x2e : (juce::uint8) 0x17);
    // Example: glow 1 gives 0.32 at rest and 0.49 pressed; glow 2 pressed would give 0.63, capped
    // at 0.6.
    const auto dotBrightening = juce::jmin (0.14f * k.glow + (k.pressed ? 0.35f : 0.18f), 0.6f);

    for (int i = 0; i < kRingDots; ++i)
    {
        // t runs from 0 to 1 across the 21 dots. The major dots are 0, 10 and 20: both ends and
        // the middle.
        const auto t = (float) i / (float) (kRingDots - 1);
        const auto centre = k.centre.getPointOnCircumference (kRingRadius * k.radius, k.start + t * (k.end - k.start));
        const auto major = i == 0 || i == kRingDots / 2 || i == kRingDots - 1;
        const auto size = major ? kMajorDotSize : kMinorDotSize;

        // Example: position 0.5 lights dots 0 to 10 (dot 10 has t 0.5), while dot 11 at t 0.55
        // stays unlit. While bypassed every dot is unlit.
        if (! (k.lightsOn && k.position + kDotLeadIn >= t))
        {
            g.setColour (unlit);
            fillCircle (g, centre, 0.85f * size);
            continue;
        }

        // Past the middle of the depth knob the dots run hotter toward the end.
        auto colour = k.arc;
        // The middle dot (t 0.5) keeps the arc colour. The last dot mixes (1 − 0.5) × 1.4 = 0.7 of
        // the way to the end colour.
        if (k.kind == KnobKind::depth && t > 0.505f)
            colour = k.overdriveColour.interpolatedWith (kOverdriveDotEnd, (t - 0.5f) * 1.4f);

        if (k.glow > kNoGlowAmount)
            drawSoftRadialGlow (g, centre.x, centre.y, juce::jmin ((1.65f * k.glow + 2.6f) * size, roomInBox (k, centre)), colour,
                                juce::jmin (0.34f * k.glowBoost * k.glow, 0.86f));

        g.setColour (colour.brighter (dotBrightening));
        fillCircle (g, centre, size);
    }
}

void drawTrack (juce::Graphics& g, const Knob& k)
{
    const auto& style = k.compact ? kCompactArc : kFullArc;
    // The track is a groove: dark at high alpha on dark palettes and faint on light ones. It never
    // depends on the value, so it can be kept as an image.
    g.setColour (juce::Colours::black.withAlpha (k.palette.isLight ? (juce::uint8) 0x38 : (juce::uint8) 0xb8));
    g.strokePath (makeArc (k.centre, style.radius * k.radius, k.start, k.end), roundStroke (style.trackWidth));
}

float valueArcRadius (const Knob& k)
{
    return (k.compact ? kCompactArc : kFullArc).radius * k.radius;
}

// The value arc's glow strokes, widest first: colour and width of each.
template <typename Function>
void forEachValueArcGlow (const Knob& k, Function&& function)
{
    // With no glow, the callback is never called and the arc has no glow strokes.
    if (k.glow <= kNoGlowAmount)
        return;

    const auto& style = k.compact ? kCompactArc : kFullArc;
    // Example: the full style at glow 1 gives 4.2 + 7.8 − 2.2 = 9.8 px. The compact style gives
    // 5.7 px.
    const auto widest = style.glowPerAmount * k.glow + style.glowBase - 2.2f;

    // All strokes narrow together when the widest would reach past the box, so the faintest
    // still ends at the box's edge and the glow fades out instead of being cut.
    const auto arcBounds = makeArc (k.centre, valueArcRadius (k), k.start, k.end).getBounds();
    // The smallest gap between the full arc's bounds and the box; it can be negative, and the
    // clamp below then turns it into zero width.
    const auto room = juce::jmin (arcBounds.getX() - k.box.getX(), k.box.getRight() - arcBounds.getRight(),
                                  arcBounds.getY() - k.box.getY(), k.box.getBottom() - arcBounds.getBottom());
    const auto widestStroke = widest + style.glowMinimumWidth;
    // A stroke reaches half its width past the arc, hence 2 × room. Example: full style at glow 1
    // gives a widest stroke of 12.3 px; a room of 4 scales every width by about 0.65.
    const auto narrowing = juce::jlimit (0.0f, 1.0f, 2.0f * room / widestStroke);

    for (int j = 0; j < kArcGlowStrokes; ++j)
    {
        // fade runs from 1 for the first, widest stroke to 0 for the last. The widest stroke's
        // alpha is only about 0.007 × boost × glow and the narrowest's 0.095 × boost × glow, each
        // capped at 0.28.
        const auto fade = 1.0f - (float) j / (float) (kArcGlowStrokes - 1);
        function (k.arc.withAlpha (juce::jmin (0.095f * std::exp (-2.6f * fade * fade) * k.glowBoost * k.glow, 0.28f)),
                  narrowing * (widest * fade + style.glowMinimumWidth));
    }
}

// The glow of the whole value arc, from the start of the range to its end.
void drawFullValueArcGlow (juce::Graphics& g, const Knob& k)
{
    // The arc path is built once and stroked at every glow width.
    const auto arc = makeArc (k.centre, valueArcRadius (k), k.start, k.end);
    forEachValueArcGlow (k, [&] (juce::Colour colour, float width) {
        g.setColour (colour);
        g.strokePath (arc, roundStroke (width));
    });
}

// The value arc: its glow is the part of the kept full-scale glow up to the value (round start
// included) with each glow stroke's round end added at the value; the core is stroked anew.
void drawValueArc (juce::Graphics& g, const Knob& k, const std::function<void()>& drawFullGlow)
{
    // Below the first sliver of the range, or while bypassed, there is no value arc, no glow and
    // no core.
    if (k.position <= kMinimumArcPosition || ! k.lightsOn)
        return;

    const auto radius = valueArcRadius (k);

    if (k.glow > kNoGlowAmount)
    {
        // Back past the start far enough for the round start, short of the full arc's round end.
        const auto startRoom = 0.5f * (kTwoPi - (k.end - k.start));
        // Far enough out to enclose every glow stroke, which must stay within the 8 px overhang of
        // the kept image.
        const auto outer = k.radius + 2.0f * (float) kKnobOverhang;
        {
            juce::Graphics::ScopedSaveState state (g);
            juce::Path wedge;
            // A full pie (inner proportion 0) from just before the start to the value, so the clip
            // passes the glow strokes whole at any radius.
            wedge.addPieSegment (k.centre.x - outer, k.centre.y - outer, 2.0f * outer, 2.0f * outer, k.start - startRoom,
                                 k.valueAngle, 0.0f);
            g.reduceClipRegion (wedge);
            // The kept full-scale glow is drawn through the clip, so only the part up to the value
            // shows.
            drawFullGlow();
        }

        const auto end = k.centre.getPointOnCircumference (radius, k.valueAngle);
        forEachValueArcGlow (k, [&] (juce::Colour colour, float width) {
            // The half disc beyond the radial line through the value.
            juce::Path cap;
            // Clipping at the value leaves each glow stroke flat there. This half disc, of the
            // stroke's width and closed into a shape, gives it back its round end.
            cap.addCentredArc (end.x, end.y, width / 2.0f, width / 2.0f, 0.0f, k.valueAngle,
                               k.valueAngle + juce::MathConstants<float>::pi, true);
            cap.closeSubPath();
            g.setColour (colour);
            g.fillPath (cap);
        });
    }

    const auto& style = k.compact ? kCompactArc : kFullArc;
    // The core is stroked fresh on each draw. Example: glow 1 brightens it by 0.2, and the cap is
    // 0.45.
    g.setColour (k.arc.brighter (juce::jmin (0.14f * k.glow + 0.06f, 0.45f)));
    g.strokePath (makeArc (k.centre, radius, k.start, k.valueAngle), roundStroke (style.coreWidth));
}

void drawBody (juce::Graphics& g, const Knob& k, float bodyRadius)
{
    const auto light = k.palette.isLight;

    // Example: the widest disc (grow 2.5) sits 3.75 px right and 7.25 px down, with radius body +
    // 2.5; bodyBounds is sized for it.
    for (const auto& shadow : kBodyShadows)
    {
        g.setColour (juce::Colours::black.withAlpha (light ? shadow.alphaLight : shadow.alphaDark));
        fillCircle (g, { k.centre.x + kShadowDropXPerGrowth * shadow.grow, k.centre.y + kShadowDropYPerGrowth * shadow.grow },
                    bodyRadius + shadow.grow);
    }

    juce::Colour face;
    // Mix and depth bodies use fixed colours for light and dark palettes; plain knobs take the
    // palette's c11.
    switch (k.kind)
    {
        case KnobKind::mix: face = juce::Colour (light ? 0xff232732 : 0xff2a323f); break;
        case KnobKind::depth: face = juce::Colour (light ? 0xff252b30 : 0xff272e34); break;
        case KnobKind::plain: face = k.palette.c11; break;
    }

    // A diagonal gradient, brighter at the top-left and darker at the bottom-right.
    g.setGradientFill (juce::ColourGradient (face.brighter (0.35f), k.centre.x - bodyRadius, k.centre.y - bodyRadius,
                                             face.darker (0.55f), k.centre.x + bodyRadius, k.centre.y + bodyRadius, false));
    fillCircle (g, k.centre, bodyRadius);

    // One path per alpha: the knurled edge is 32 strokes otherwise.
    juce::Path strong, faint;
    // Even lines go to the strong path and odd ones to the faint path, 16 each, 2π/32 apart.
    for (int i = 0; i < kKnurlLines; ++i)
    {
        const auto angle = kTwoPi * (float) i / (float) kKnurlLines;
        const auto from = pointFromXAxis (k.centre, angle, kKnurlInner * bodyRadius);
        const auto to = pointFromXAxis (k.centre, angle, bodyRadius);
        (i % 2 == 0 ? strong : faint).addLineSegment ({ from, to }, 0.9f);
    }
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
    g.fillPath (strong);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0a));
    g.fillPath (faint);
}

CapColours capColours (const Knob& k)
{
    // In the mandala render mode every kind gets its own fixed cap colours, whatever the palette's
    // light flag.
    const auto mandala = k.palette.renderMode == mandalaRender;
    const auto light = k.palette.isLight;

    switch (k.kind)
    {
        case KnobKind::mix:
            if (mandala)
                return { juce::Colour (0xff2c0c54), juce::Colour (0xff090118) };
            return light ? CapColours { juce::Colour (0xff4a5160), juce::Colour (0xff1c2029) }
                         : CapColours { juce::Colour (0xff394252), juce::Colour (0xff12161f) };
        case KnobKind::depth:
            if (mandala)
                return { juce::Colour (0xff0d2b1d), juce::Colour (0xff04120c) };
            return light ? CapColours { juce::Colour (0xff424a4f), juce::Colour (0xff1a1f24) }
                         : CapColours { juce::Colour (0xff333b42), juce::Colour (0xff11161b) };
        case KnobKind::plain:
            break;
    }

    if (mandala)
        return { juce::Colour (0xff2a104f), juce::Colour (0xff0b031a) };

    // Plain knobs outside the mandala mode use the palette's c9 to c10.
    return { k.palette.c9, k.palette.c10 };
}

void drawCap (juce::Graphics& g, const Knob& k, juce::Point<float> capCentre, float capRadius)
{
    // A dark ring just outside the cap separates it from the body.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    strokeCircle (g, capCentre, capRadius + 0.5f, 1.5f);

    const auto colours = capColours (k);
    // Diagonal gradient from the upper-left (0.75 and 0.85 cap radii back) to the lower-right.
    g.setGradientFill (juce::ColourGradient (colours.from, capCentre.x - 0.75f * capRadius, capCentre.y - 0.85f * capRadius,
                                             colours.to, capCentre.x + 0.85f * capRadius, capCentre.y + 0.85f * capRadius, false));
    fillCircle (g, capCentre, capRadius);
}

juce::Path makePetal (juce::Point<float> centre, float angle, float capRadius, const Petal& shape)
{
    // Starts on the axis at the inner radius, curves out through a control point turned −spread to
    // the outer tip, and back through the +spread control point.
    const auto base = pointFromXAxis (centre, angle, shape.inner * capRadius);

    juce::Path petal;
    petal.startNewSubPath (base);
    petal.quadraticTo (pointFromXAxis (centre, angle - shape.spread, shape.control * capRadius),
                       pointFromXAxis (centre, angle, shape.outer * capRadius));
    petal.quadraticTo (pointFromXAxis (centre, angle + shape.spread, shape.control * capRadius), base);
    petal.closeSubPath();
    return petal;
}

juce::Path makeTriangle (juce::Point<float> centre, float radius, float firstCorner)
{
    juce::Path triangle;
    // Three corners 120° apart on a circle of the given radius, the first at firstCorner.
    triangle.addTriangle (pointFromXAxis (centre, firstCorner, radius),
                          pointFromXAxis (centre, firstCorner + kTwoPi / 3.0f, radius),
                          pointFromXAxis (centre, firstCorner + 2.0f * kTwoPi / 3.0f, radius));
    return triangle;
}

// The depth and mix caps: a glowing flower of petals turning with the value, a hexagram, a ring.
void drawAccentMandala (juce::Graphics& g, const Knob& k, juce::Point<float> c, float cr, float intensity)
{
    const auto depth = k.kind == KnobKind::depth;
    const juce::Colour first (depth ? 0xff1eff6e : 0xff00f5d4);
    const juce::Colour second (depth ? 0xffff2e4c : 0xffff00e6);
    // Petals cycle through these three colours by index, so 12 mix petals repeat the cycle exactly
    // and 10 depth petals end one short.
    const juce::Colour petalColours[] = { first, second, kMandalaLime };

    if (k.glowsAtAll())
    {
        const auto boost = k.glow * k.glowBoost;
        // Three nested glows, widest first, each capped in alpha. Only when lit and above the
        // no-glow threshold.
        drawSoftRadialGlow (g, c.x, c.y, 1.12f * cr, first, juce::jmin (0.24f * boost, 0.55f));
        drawSoftRadialGlow (g, c.x, c.y, 0.78f * cr, second, juce::jmin (0.26f * boost, 0.52f));
        drawSoftRadialGlow (g, c.x, c.y, 0.42f * cr, kMandalaAmber, juce::jmin (0.2f * boost, 0.45f));
    }

    // Petals are spaced evenly and turned by valueAngle, so the flower rotates with the value.
    const auto petals = depth ? 10 : 12;
    // Filled and wide-stroked petals only above glow 0.02. The thin outline below is always drawn,
    // dimmed while bypassed.
    const auto bloom = k.lightsOn && k.glow > 0.02f;

    for (int i = 0; i < petals; ++i)
    {
        const auto petal = makePetal (c, kTwoPi * (float) i / (float) petals + k.valueAngle, cr, kAccentPetal);
        const auto colour = petalColours[i % 3];

        if (bloom)
        {
            g.setColour (colour.withAlpha (juce::jmin (0.14f * intensity, 0.32f)));
            g.fillPath (petal);
            g.setColour (colour.withAlpha (juce::jmin (0.18f * k.glow, 0.42f)));
            g.strokePath (petal, juce::PathStrokeType (2.2f));
        }

        const auto edge = k.lightsOn ? colour.brighter (0.3f) : juce::Colour (0xff4a3a66);
        g.setColour (edge.withAlpha (juce::jmin (0.62f * intensity, 0.92f)));
        g.strokePath (petal, juce::PathStrokeType (0.85f));
    }

    // The hexagram turns at half speed against the value. Its second triangle is offset by 60°
    // from the first.
    const auto phase = -k.valueAngle / 2.0f;
    const auto dimHexagram = juce::Colour (0xff4c3d68);
    const auto hexagramAlpha = juce::jmin (0.58f * intensity, 0.9f);
    g.setColour ((k.lightsOn ? kMandalaAmber : dimHexagram).withAlpha (hexagramAlpha));
    g.strokePath (makeTriangle (c, 0.56f * cr, phase), juce::PathStrokeType (0.95f));
    g.setColour ((k.lightsOn ? first : dimHexagram).withAlpha (hexagramAlpha));
    g.strokePath (makeTriangle (c, 0.56f * cr, phase + kTwoPi / 6.0f), juce::PathStrokeType (0.95f));

    g.setColour ((k.lightsOn ? second : juce::Colour (0xff4b3a66)).withAlpha (juce::jmin (0.5f * intensity, 0.85f)));
    strokeCircle (g, c, 0.48f * cr, 0.85f);

    g.setColour (k.lightsOn ? kMandalaAmber.interpolatedWith (juce::Colours::white, 0.55f).withAlpha ((juce::uint8) 0xeb)
                            : juce::Colour (0xff3c3052).withAlpha ((juce::uint8) 0x73));
    fillCircle (g, c, 0.16f * cr);
}

// Every other cap: a finer eight-petal flower in the theme's neon colours.
void drawPlainMandala (juce::Graphics& g, const Knob& k, juce::Point<float> c, float cr, float intensity)
{
    if (k.glowsAtAll())
        drawSoftRadialGlow (g, c.x, c.y, 0.85f * cr, kMandalaViolet, juce::jmin (0.12f * k.glow, 0.28f));

    constexpr int petals = 8;
    const juce::Colour petalColours[] = { kMandalaMagenta, kMandalaTeal, kMandalaViolet, kMandalaLime };
    const auto petalAlpha = juce::jmin (0.44f * intensity, 0.75f);

    for (int i = 0; i < petals; ++i)
    {
        const auto petal = makePetal (c, kTwoPi * (float) i / (float) petals + k.valueAngle, cr, kPlainPetal);
        g.setColour ((k.lightsOn ? petalColours[i % 4] : juce::Colour (0xff42345c)).withAlpha (petalAlpha));
        g.strokePath (petal, juce::PathStrokeType (0.8f));
    }

    g.setColour ((k.lightsOn ? kMandalaTeal : juce::Colour (0xff3e3156)).withAlpha (juce::jmin (0.38f * intensity, 0.68f)));
    strokeCircle (g, c, 0.42f * cr, 0.75f);

    g.setColour (k.lightsOn ? kMandalaMagenta.interpolatedWith (juce::Colours::white, 0.35f).withAlpha ((juce::uint8) 0xc7)
                            : juce::Colour (0xff382c4d).withAlpha ((juce::uint8) 0x66));
    fillCircle (g, c, 0.12f * cr);
}

void drawMandala (juce::Graphics& g, const Knob& k, juce::Point<float> c, float cr)
{
    // Example: glow 1 gives 1.0, glow 2 gives 1.55 and glow 0 gives 0.45. While bypassed it is
    // fixed at 0.16.
    const auto intensity = k.lightsOn ? juce::jlimit (0.28f, 1.55f, 0.55f * k.glow + 0.45f) : kDimMandalaIntensity;

    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    // Clipped 0.6 px inside the cap, so petal strokes and glows stay off its edge and off the
    // body.
    const auto clipRadius = cr - 0.6f;
    clip.addEllipse (c.x - clipRadius, c.y - clipRadius, 2.0f * clipRadius, 2.0f * clipRadius);
    g.reduceClipRegion (clip);

    if (k.hasAccentRing())
        drawAccentMandala (g, k, c, cr, intensity);
    else
        drawPlainMandala (g, k, c, cr, intensity);
}

void drawAccentRing (juce::Graphics& g, const Knob& k, juce::Point<float> c, float cr)
{
    const auto mandala = k.palette.renderMode == mandalaRender;
    juce::Colour colour;

    // Bypassed rings are a faint fixed grey. The mandala mode uses a fixed colour per kind;
    // otherwise the ring takes the accent at reduced alpha.
    if (! k.lightsOn)
        colour = juce::Colour (0x40525866);
    else if (mandala)
        colour = juce::Colour (k.kind == KnobKind::depth ? 0xd91eff6e : 0xd900f5d4);
    else
        colour = k.arc.withAlpha ((juce::uint8) 0xa6);

    g.setColour (colour);
    // The ring lies 1.2 px inside the cap edge, a little thicker in the mandala mode.
    strokeCircle (g, c, cr - 1.2f, mandala ? 1.55f : 1.35f);
}

void drawGlassAndSpecular (juce::Graphics& g, const Knob& k, juce::Point<float> c, float cr, bool mandalaDrawn)
{
    // Two faint concentric rings stand in for the mandala when it is not drawn.
    if (! mandalaDrawn)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x24));
        strokeCircle (g, c, 0.62f * cr, 0.7f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x1a));
        strokeCircle (g, c, 0.36f * cr, 0.7f);
    }

    // Mix knobs and dark palettes get a softer specular.
    const auto brightSpecular = k.palette.isLight && k.kind != KnobKind::mix;
    g.setColour (juce::Colours::white.withAlpha (brightSpecular ? (juce::uint8) 0xd9 : (juce::uint8) 0x73));
    // The arc runs from −2.5 to 0.6 rad, over the top of the cap just inside its edge.
    g.strokePath (makeArc (c, cr - 0.5f, -2.5f, 0.6f), juce::PathStrokeType (1.2f));
}

void drawKnobPointer (juce::Graphics& g, const Knob& k, juce::Point<float> c, float cr)
{
    const auto& style = k.compact ? kCompactPointer : kFullPointer;
    // Example: knob radius 30 gives cap ≈ 17; its width is 0.14 × 17 ≈ 2.4, within 2.3…3.6; its
    // length 0.4 × 17 = 6.8 is raised to the 7 px minimum.
    const auto width = juce::jlimit (style.minimumWidth, style.maximumWidth, style.widthShare * cr);
    const auto length = juce::jlimit (style.minimumLength, style.maximumLength, style.lengthShare * cr);
    // The pointer's top is 0.9 cap radii above the centre, before rotation.
    const juce::Point<float> topLeft (c.x - width / 2.0f, c.y - 0.9f * cr);
    const auto corner = juce::jmin (0.35f * width, 1.1f);

    if (k.glowsAtAll())
    {
        // The glow is centred on the pointer's midpoint at its rotated position, since it is drawn
        // before the rotation transform.
        const auto middle = c.getPointOnCircumference (0.9f * cr - length / 2.0f, k.valueAngle);
        drawSoftRadialGlow (g, middle.x, middle.y, juce::jmin ((0.55f * k.glow + 0.95f) * juce::jmax (length, width), roomInBox (k, middle)),
                            k.arc, juce::jmin (0.42f * k.glowBoost * k.glow, 0.84f));
    }

    // The pointer is laid out pointing up and turned to the value.
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::rotation (k.valueAngle, c.x, c.y));

    // A dark outline 0.75 px larger on each side, under the pointer.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xd6));
    g.fillRoundedRectangle (topLeft.x - 0.75f, topLeft.y - 0.75f, width + 1.5f, length + 1.5f, corner + 0.5f);

    // A bypassed pointer is a plain dark bar, without the light stripe.
    if (! k.lightsOn)
    {
        g.setColour (kDarkPointer);
        g.fillRoundedRectangle (topLeft.x, topLeft.y, width, length, corner);
        return;
    }

    g.setColour (k.arc.brighter (k.pressed ? 0.32f : (k.hovered ? 0.18f : 0.08f)));
    g.fillRoundedRectangle (topLeft.x, topLeft.y, width, length, corner);

    const auto inset = style.stripeInset;
    g.setColour (k.arc.interpolatedWith (juce::Colours::white, k.pressed ? 0.82f : 0.65f)
                     .withAlpha (k.pressed ? (juce::uint8) 0xf5 : (juce::uint8) 0xd1));
    // A light stripe along the middle 44 % of the pointer's width, inset from its ends.
    g.fillRoundedRectangle (topLeft.x + 0.28f * width, topLeft.y + inset, juce::jmax (0.44f * width, 0.0f),
                            juce::jmax (length - 2.0f * inset, 0.0f), juce::jmax (corner / 2.0f, 0.4f));
}

KnobKind kindOf (const juce::Slider& slider)
{
    // Mix is checked first, so a slider carrying both roles is drawn as a mix knob.
    if (Roles::hasRole (slider, Roles::isMixKnob))
        return KnobKind::mix;

    return Roles::hasRole (slider, Roles::isDepthKnob) ? KnobKind::depth : KnobKind::plain;
}
} // namespace

void HardwareLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                            float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Everything the drawing reads, so that an unchanged knob is a copy of its kept image.
    const auto key = LayerKey()
                         .add (width)
                         .add (height)
                         .add (sliderPosProportional)
                         .add (rotaryStartAngle)
                         .add (rotaryEndAngle)
                         .add (slider.findColour (juce::Slider::rotarySliderFillColourId))
                         .add (Roles::hasRole (slider, Roles::isGlowDimmer))
                         .add (Roles::hasRole (slider, Roles::isDepthKnob))
                         .add (Roles::hasRole (slider, Roles::isMixKnob))
                         .add (slider.isMouseButtonDown())
                         .add (slider.isMouseOverOrDragging())
                         .add (themeIndex)
                         .add (lightsOn)
                         .add (glowAmount)
                         .add (fontIndex)
                         .add (uiTextScale)
                         .get();

    // The kept image covers the box plus the 8 px overhang, moved back onto whole device pixels so
    // copies land one to one.
    const auto area = onWholeDevicePixels (juce::Rectangle<int> (x, y, width, height).expanded (kKnobOverhang),
                                           windowOffsetOf (slider), g.getInternalContext().getPhysicalPixelScaleFactor());
    // drawRotaryKnob is the painter for this kept image. Any new input it reads belongs in the key
    // above.
    knobImages.draw (g, area, key, [&] (juce::Graphics& ig) { drawRotaryKnob (ig, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider); });
}

void HardwareLookAndFeel::drawRotaryKnob (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto dimmer = Roles::hasRole (slider, Roles::isGlowDimmer);
    const auto area = knobArea (x, y, width, height, dimmer);
    // Half the smaller side of the knob area.
    const auto radius = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f;

    // Nothing is drawn when the area is empty: for example a glow knob whose box is 10 px high or
    // less, which then shows no scale either.
    if (radius <= 0.0f)
        return;

    const auto kind = kindOf (slider);
    const auto p = sliderPosProportional;
    // Example: p 0.75 gives 0.5 and p 1 gives 1. At or below the middle, and for other kinds, it
    // is 0.
    const auto overdrive = kind == KnobKind::depth ? juce::jlimit (0.0f, 1.0f, 2.0f * (p - 0.5f)) : 0.0f;
    const auto overdriveColour = kOverdriveColour.interpolatedWith (kOverdriveHotColour, kOverdriveHotShare * overdrive);
    auto arc = slider.findColour (juce::Slider::rotarySliderFillColourId);

    if (overdrive > kNoOverdrive)
        arc = arc.interpolatedWith (overdriveColour, std::pow (overdrive, kOverdriveArcExponent));

    const auto pressed = slider.isMouseButtonDown();
    const auto hovered = slider.isMouseOverOrDragging();
    // Pressed outranks hovered: a pressed knob scales by 1.2, a hovered one by 1.09.
    const auto hoverScale = pressed ? kPressedScale : (hovered ? kHoveredScale : 1.0f);

    // Example: a 36 px box leaves a 32 px area, under the 34 px limit, so the knob is drawn
    // compact.
    const Knob k { getCurrentPalette(),
                   lightsOn,
                   glowAmount,
                   p,
                   rotaryStartAngle,
                   rotaryEndAngle,
                   rotaryStartAngle + p * (rotaryEndAngle - rotaryStartAngle),
                   area.getCentre(),
                   radius,
                   dimmer || 2.0f * radius < kCompactDiameter,
                   dimmer,
                   pressed,
                   hovered,
                   kind,
                   overdrive,
                   overdriveColour,
                   arc,
                   (1.0f + kOverdriveGlowBoost * overdrive) * hoverScale,
                   juce::Rectangle<int> (x, y, width, height).toFloat() };

    // The scale goes first so the knob's shadow and body are drawn over it.
    if (k.dimmer)
        drawDimmerScale (g, *this, k, x, y, width, area);

    // Example: knob radius 30 gives body 21 and cap ≈ 17.0.
    const auto bodyRadius = kBodyRadius * radius;
    const auto capRadius = kCapRadius * bodyRadius;
    const juce::Point<float> capCentre (k.centre.x + kCapOffsetX, k.centre.y + kCapOffsetY);
    // The mandala needs the mandala render mode and a non-compact knob. Otherwise
    // drawGlassAndSpecular adds plain rings.
    const auto mandalaDrawn = k.palette.renderMode == mandalaRender && ! k.compact;

    // The layers that never move (track, metal body and cap, glass) are kept as images per knob
    // size, variant and theme; everything lit or turning is drawn between them.
    const auto windowOffset = windowOffsetOf (slider);
    // A kept layer's key holds the layer, box, kind, angles, theme and lookKey, but not the value,
    // lightsOn, pressed or hovered. What a kept painter draws must depend only on keyed inputs.
    const auto drawKept = [&] (KeptLayer layer, juce::Rectangle<float> bounds, auto&& paintLayer, std::uint64_t lookKey = 0) {
        const auto key = LayerKey().add ((int) layer).add (x).add (y).add (width).add (height).add (dimmer).add ((int) kind).add (rotaryStartAngle).add (rotaryEndAngle).add (themeIndex).add (lookKey).get();
        // Each kept layer is aligned to whole device pixels in the same way as the whole-knob
        // image.
        const auto keptArea = onWholeDevicePixels (bounds.getSmallestIntegerContainer(), windowOffset,
                                                   g.getInternalContext().getPhysicalPixelScaleFactor());
        knobLayers.draw (g, keptArea, key, [&] (juce::Graphics& lg) { paintLayer (lg); });
    };

    // The ring dots lie outside the track, so the track may go first.
    drawKept (KeptLayer::track, area.expanded (1.0f), [&] (juce::Graphics& lg) { drawTrack (lg, k); });

    // The LED ring is drawn fresh each time, since it lights with the value.
    if (! k.compact)
        drawLedRing (g, k);

    // The full-scale glow of this colour and strength is kept; a turning knob shows part of it.
    drawValueArc (g, k, [&] {
        // Keys the full-scale glow by the arc colour, glow and boost. A knob whose overdrive or
        // hover changes gets its own kept glow.
        const auto glowLook = LayerKey().add (k.arc).add (k.glow).add (k.glowBoost).get();
        drawKept (
            KeptLayer::fullValueArcGlow, area.expanded ((float) kKnobOverhang),
            [&] (juce::Graphics& lg) { drawFullValueArcGlow (lg, k); }, glowLook);
    });

    // Covers the largest shadow disc on every side, plus its drop of 3.75 px right and 7.25 px
    // down.
    const auto shadowReach = bodyRadius + kBodyShadowGrowth;
    const juce::Rectangle<float> bodyBounds (k.centre.x - shadowReach, k.centre.y - shadowReach,
                                             2.0f * shadowReach + kShadowDropXPerGrowth * kBodyShadowGrowth,
                                             2.0f * shadowReach + kShadowDropYPerGrowth * kBodyShadowGrowth);
    drawKept (KeptLayer::bodyAndCap, bodyBounds.expanded (1.0f), [&] (juce::Graphics& lg) {
        drawBody (lg, k, bodyRadius);
        drawCap (lg, k, capCentre, capRadius);
    });

    // The mandala turns with the value, so it is drawn fresh over the kept cap and under the ring
    // and glass.
    if (mandalaDrawn)
        drawMandala (g, k, capCentre, capRadius);

    if (k.hasAccentRing())
        drawAccentRing (g, k, capCentre, capRadius);

    // A square one pixel larger than the cap on each side.
    drawKept (KeptLayer::glass, juce::Rectangle<float> (capCentre, capCentre).expanded (capRadius + 1.0f), [&] (juce::Graphics& lg) { drawGlassAndSpecular (lg, k, capCentre, capRadius, mandalaDrawn); });

    // The pointer is drawn last, over the glass.
    drawKnobPointer (g, k, capCentre, capRadius);
}
} // namespace OrvaneTheme
