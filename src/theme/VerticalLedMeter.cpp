#include "theme/VerticalLedMeter.h"

#include "theme/DrawingHelpers.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"

#include <cmath>
#include <cstring>

namespace OrvaneTheme
{
// Level ballistics: an exponential attack, and a release that accelerates toward a top speed
// and slows for small drops, so the bar falls like a needle rather than a step.
struct VerticalLedMeter::Ballistics
{
    float attackSeconds;
    float releaseAcceleration; // level units per second, per second
    float maximumReleaseSpeed; // level units per second
};

namespace
{
constexpr VerticalLedMeter::Ballistics kStereoBallistics { 0.014f, 2.25f, 0.92f };
constexpr VerticalLedMeter::Ballistics kGainReductionBallistics { 0.016f, 3.1f, 1.35f };
constexpr float kReleaseVelocityKeptOnAttack = 0.25f;
// Drops smaller than this fall proportionally slower, down to the floor share of the speed.
constexpr float kReleaseSlowdownSpan = 0.14f;
constexpr float kReleaseSlowdownFloor = 0.22f;
constexpr float kSnapDistance = 0.0001f;

constexpr float kPeakHoldSeconds = 0.42f;
constexpr float kPeakFallAcceleration = 1.45f;
constexpr float kMaximumPeakFallSpeed = 0.85f;

// The level scale: -60…0 dBFS over the column.
constexpr float kSilentMagnitude = 0.00001f;
constexpr float kScaleRangeDb = 60.0f;
constexpr float kFullScaleReductionDb = 18.0f;

// Time steps between updates.
constexpr float kFirstTimeStep = 1.0f / 60.0f;
constexpr float kMinimumTimeStep = 0.001f;
constexpr float kMaximumTimeStep = 0.06f;

// Repaint thresholds.
constexpr float kVisibleMovement = 0.00005f;
constexpr float kStillLit = 0.002f;

// Glass and flash.
constexpr float kFlashFadeRate = 2.4f;
constexpr float kVisibleFlash = 0.01f;
constexpr float kStrongFlash = 0.05f;
constexpr float kClickFlash = 0.72f;
constexpr float kPhaseWrap = 6283.185f;
// The sheen sways by this share of the width, in steps too small to see (a level or two where
// it is steepest), few enough that the meter seldom repaints all of itself for one.
constexpr float kSheenSway = 0.04f;
constexpr float kSheenSwaySteps = 8.0f;
// The band's centre moves in steps of this share of the height: one step changes a pixel by a
// level or two where the band is steepest, and the band repaints only when it takes one.
constexpr float kBandSteps = 64.0f;
constexpr float kBandRate = 0.42f;
constexpr float kBandHalfHeight = 0.28f;
constexpr float kLevelGlowRadius = 0.95f; // of the body's width

// Geometry.
constexpr int kMaximumLabelHeight = 16;
constexpr float kBodyCorner = 4.5f;
constexpr float kInnerInset = 3.5f;
constexpr float kInnerMargin = 5.0f;
constexpr float kSmallGap = 0.5f;
constexpr float kLargeGap = 0.72f;
constexpr float kLargeGapFromHeight = 240.0f;
constexpr float kMinimumSegmentHeight = 0.85f;
constexpr float kColumnGap = 2.0f;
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
// Peaks this low carry no marker; levels this low cast no glow on the glass.
constexpr float kNoPeakMarker = 0.01f;
constexpr float kLevelGlowFrom = 0.015f;

float clampedTimeStep (double elapsedMs)
{
    return juce::jlimit (kMinimumTimeStep, kMaximumTimeStep, (float) (elapsedMs * 0.001));
}

// One channel's level and peak marker moved toward a target by one time step.
struct ChannelState
{
    float& level;
    float& releaseVelocity;
    float& peak;
    float& peakHold;
    float& peakFallVelocity;

    void moveLevel (float target, float dt, const VerticalLedMeter::Ballistics& b)
    {
        const auto current = level;

        if (target >= current)
        {
            level = current + (target - current) * (1.0f - std::exp (-dt / b.attackSeconds));
            releaseVelocity *= kReleaseVelocityKeptOnAttack;
            return;
        }

        releaseVelocity = juce::jmin (releaseVelocity + b.releaseAcceleration * dt, b.maximumReleaseSpeed);
        const auto slowdown = juce::jlimit (kReleaseSlowdownFloor, 1.0f, (current - target) / kReleaseSlowdownSpan);
        level = juce::jmax (current - slowdown * releaseVelocity * dt, target);

        if (level <= target + kSnapDistance)
        {
            level = target;
            releaseVelocity = 0.0f;
        }
    }

    void movePeak (float dt)
    {
        if (level >= peak)
        {
            peak = level;
            peakHold = kPeakHoldSeconds;
            peakFallVelocity = 0.0f;
        }
        else if (peakHold > 0.0f)
        {
            peakHold = juce::jmax (peakHold - dt, 0.0f);
        }
        else
        {
            peakFallVelocity = juce::jmin (peakFallVelocity + kPeakFallAcceleration * dt, kMaximumPeakFallSpeed);
            peak = juce::jmax (peak - peakFallVelocity * dt, level);

            if (peak <= level + kSnapDistance)
            {
                peak = level;
                peakFallVelocity = 0.0f;
            }
        }
    }
};

struct Segment
{
    float x, y, width, height;
    juce::Colour colour;
    bool isPeak, glows;
};

} // namespace

// The geometry every paint works from, in the component's pixels.
struct VerticalLedMeter::Geometry
{
    Geometry (int w, int h)
    {
        labelHeight = juce::jmin (h, kMaximumLabelHeight);
        bw = juce::jmax ((float) w - 2.0f, 0.0f);
        bh = juce::jmax ((float) h - (float) labelHeight - 2.0f, 0.0f);
        iw = juce::jmax (bw - kInnerMargin, 0.0f);
        ih = juce::jmax (bh - kInnerMargin, 0.0f);
        gap = ih < kLargeGapFromHeight ? kSmallGap : kLargeGap;
        sh = juce::jmax ((ih - (float) (VerticalLedMeter::numSegments - 1) * gap) / (float) VerticalLedMeter::numSegments,
                         kMinimumSegmentHeight);
        // Floored: a meter too narrow for two columns draws none rather than negative ones.
        columnWidth = juce::jmax ((iw - kColumnGap) / 2.0f, 0.0f);
    }

    juce::Rectangle<float> body() const { return { 1.0f, 1.0f, bw, bh }; }

    int labelHeight;
    float bw, bh, iw, ih, gap, sh, columnWidth;
};

namespace
{
using MeterGeometry = VerticalLedMeter::Geometry;

// An unlit segment: a faint tint of its colour, or dark grey with the lights off.
void paintUnlitSegment (juce::Graphics& g, const Segment& s, bool lightsOn)
{
    g.setColour (lightsOn ? s.colour.withAlpha ((juce::uint8) 0x13) : kDarkSegment);
    g.fillRoundedRectangle (s.x, s.y, s.width, s.height, 0.35f);
}

// The lit segments of a frame, gathered by colour so that each colour is one fill, with their
// glows copied from one kept image per colour.
class LitSegments
{
public:
    explicit LitSegments (VerticalLedMeter::GlowSprites* glowSprites) : sprites (glowSprites) {}

    static float glowRadius (float segmentHeight, float segmentWidth, float glowAmount)
    {
        return juce::jmax ((glowAmount + 2.2f) * segmentHeight, (0.28f * glowAmount + 0.55f) * segmentWidth);
    }

    // The side of the square image that holds one segment's glow.
    static int glowSide (float segmentHeight, float segmentWidth, float glowAmount)
    {
        return (int) std::ceil (2.0f * glowRadius (segmentHeight, segmentWidth, glowAmount)) + 2;
    }

    // Draws the segment's glow now and gathers its fill for later, unless the fill comes from
    // elsewhere.
    void add (juce::Graphics& g, const Segment& s, float glowAmount, bool gatherFill = true)
    {
        const auto colour = s.isPeak ? s.colour.brighter (kPeakBrightening) : s.colour;

        if (glowAmount > kNoGlowAmount && s.glows)
            drawGlow (g, s, glowAmount);

        if (! gatherFill)
            return;

        pathFor (colour).addRoundedRectangle (s.x, s.y, s.width, s.height, 0.45f);

        if (s.height >= kSegmentStripMinimumHeight)
            (s.isPeak ? peakStrips : strips).addRectangle (s.x + 0.5f, s.y + 0.2f, juce::jmax (s.width - 1.0f, 0.5f), 0.45f);
    }

    void fill (juce::Graphics& g)
    {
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

private:
    juce::Path& pathFor (juce::Colour colour)
    {
        for (int i = 0; i < used; ++i)
            if (colours[(size_t) i] == colour)
                return paths[(size_t) i];

        jassert (used < kColours);
        const auto slot = (size_t) juce::jmin (used++, kColours - 1);
        colours[slot] = colour;
        return paths[slot];
    }

    // Every glow of a colour is the same soft disc: drawn once into a kept image and copied to
    // each segment's centre, rounded to whole pixels (invisible in a glow this soft).
    void drawGlow (juce::Graphics& g, const Segment& s, float glowAmount)
    {
        const auto factor = s.isPeak ? kPeakGlowFactor : kLitGlowFactor;
        const auto radius = glowRadius (s.height, s.width, glowAmount);
        const auto alpha = juce::jmin (factor * glowAmount, 0.75f);
        const auto side = glowSide (s.height, s.width, glowAmount);
        const auto key = LayerKey().add (s.colour).add (radius).add (alpha).add (side).get();
        const auto half = (float) side / 2.0f;

        const juce::Point<int> topLeft (juce::roundToInt (s.x + s.width / 2.0f - half), juce::roundToInt (s.y + s.height / 2.0f - half));
        jassert (sprites != nullptr);
        spriteFor (key).image.drawAt (g, topLeft, { side, side }, key, [&] (juce::Graphics& ig) { drawSoftRadialGlow (ig, half, half, radius, s.colour, alpha); });
    }

    // The kept glow of this look, or a slot no glow of this frame uses yet.
    VerticalLedMeter::GlowSprite& spriteFor (std::uint64_t key)
    {
        auto& all = *sprites;
        for (size_t i = 0; i < all.size(); ++i)
        {
            if (all[i].key == key && ! all[i].image.isEmpty())
            {
                usedThisFrame[i] = true;
                return all[i];
            }
        }

        size_t free = 0;
        while (free + 1 < all.size() && usedThisFrame[free])
            ++free;

        usedThisFrame[free] = true;
        all[free].key = key;
        return all[free];
    }

    static constexpr int kColours = 8;
    VerticalLedMeter::GlowSprites* sprites;
    std::array<bool, std::tuple_size<VerticalLedMeter::GlowSprites>::value> usedThisFrame {};
    std::array<juce::Path, kColours> paths;
    std::array<juce::Colour, kColours> colours;
    int used = 0;
    juce::Path strips, peakStrips;
};

int litSegments (float level)
{
    return (int) std::lround (level * (float) VerticalLedMeter::numSegments);
}

// The segment that carries the peak marker, or -1 for none.
int peakSegment (float peak)
{
    if (peak <= kNoPeakMarker)
        return -1;

    return juce::jlimit (0, VerticalLedMeter::numSegments - 1, (int) std::lround (peak * (float) VerticalLedMeter::numSegments) - 1);
}

juce::Colour stereoBandColour (float share, float rubyFrom)
{
    if (share > rubyFrom)
        return accentRuby;

    return share > kStereoAmberFrom ? kAmber : accentEmerald;
}
} // namespace

VerticalLedMeter::VerticalLedMeter (Mode meterMode, juce::String meterLabel)
    : mode (meterMode), label (std::move (meterLabel))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

VerticalLedMeter::~VerticalLedMeter() = default;

float VerticalLedMeter::levelForPeak (float magnitude)
{
    if (magnitude <= kSilentMagnitude)
        return 0.0f;

    return juce::jlimit (0.0f, 1.0f, (20.0f * std::log10 (magnitude) + kScaleRangeDb) / kScaleRangeDb);
}

float VerticalLedMeter::takeTimeStep (double nowMs)
{
    const auto step = lastUpdateMs > 0.0 ? clampedTimeStep (nowMs - lastUpdateMs) : kFirstTimeStep;
    lastUpdateMs = nowMs;
    return step;
}

int VerticalLedMeter::drawnChannels() const
{
    return mode == Mode::gainReduction ? 1 : 2;
}

bool VerticalLedMeter::isStillLit() const
{
    for (int c = 0; c < drawnChannels(); ++c)
        if (level[(size_t) c] > kStillLit || peak[(size_t) c] > kStillLit)
            return true;

    return false;
}

bool VerticalLedMeter::pushStereoPeaks (float left, float right)
{
    return pushStereoPeaks (left, right, takeTimeStep (juce::Time::getMillisecondCounterHiRes()));
}

bool VerticalLedMeter::pushStereoPeaks (float left, float right, float deltaSeconds)
{
    const auto lit = getSharedLookAndFeel().lightsOn;
    return update ({ lit ? levelForPeak (left) : 0.0f, lit ? levelForPeak (right) : 0.0f }, deltaSeconds, kStereoBallistics);
}

bool VerticalLedMeter::pushGainReduction (float reductionDb)
{
    return pushGainReduction (reductionDb, takeTimeStep (juce::Time::getMillisecondCounterHiRes()));
}

bool VerticalLedMeter::pushGainReduction (float reductionDb, float deltaSeconds)
{
    const auto target = getSharedLookAndFeel().lightsOn ? juce::jlimit (0.0f, 1.0f, reductionDb / kFullScaleReductionDb) : 0.0f;
    return update ({ target, target }, deltaSeconds, kGainReductionBallistics);
}

bool VerticalLedMeter::update (const ChannelPair& targets, float deltaSeconds, const Ballistics& ballistics)
{
    const auto lightsOn = getSharedLookAndFeel().lightsOn;

    for (int c = 0; c < drawnChannels(); ++c)
    {
        const auto i = (size_t) c;
        ChannelState channel { level[i], releaseVelocity[i], peak[i], peakHold[i], peakFallVelocity[i] };
        channel.moveLevel (targets[i], deltaSeconds, ballistics);
        channel.movePeak (deltaSeconds);
    }

    // The one gain-reduction column shows on both sides; its right peak is left to clicks.
    if (mode == Mode::gainReduction)
        level[1] = level[0];

    const auto lightsChanged = lightsOn != lastLightsOn;
    lastLightsOn = lightsOn;

    if (lightsChanged)
    {
        repaintAll();
        return true;
    }

    return repaintWhatChanged();
}

bool VerticalLedMeter::tickGlassAnimation (float phaseStep)
{
    const auto flashing = clickFlash > kVisibleFlash;

    if (flashing)
        clickFlash = juce::jmax (clickFlash - kFlashFadeRate * phaseStep, 0.0f);

    // The glass moves only while something lights behind it, and keeps its place in between,
    // so that whatever repaints a dark meter finds it where it was left.
    if (getSharedLookAndFeel().lightsOn && isStillLit())
    {
        glassPhase += phaseStep;
        if (glassPhase > kPhaseWrap)
            glassPhase -= kPhaseWrap;
    }

    // The flash lights the rim all round.
    if (flashing)
    {
        repaintAll();
        return true;
    }

    return repaintWhatChanged();
}

void VerticalLedMeter::mouseDown (const juce::MouseEvent&)
{
    peak = level;
    peakHold = { 0.0f, 0.0f };
    peakFallVelocity = { 0.0f, 0.0f };
    clickFlash = kClickFlash;
    repaintAll();
}

namespace
{
// The colour of a segment by its index, counted from where the column starts to light.
juce::Colour segmentColour (VerticalLedMeter::Mode mode, int i, juce::Colour reductionColour)
{
    const auto share = (float) (i + 1) / (float) VerticalLedMeter::numSegments;

    if (mode == VerticalLedMeter::Mode::gainReduction)
        return share > kReductionLightFrom ? reductionColour.interpolatedWith (juce::Colours::white, 0.25f) : reductionColour;

    return stereoBandColour (share, kStereoRubyFrom);
}

// The top of a segment, counted from where its column starts to light.
float segmentTop (VerticalLedMeter::Mode mode, const MeterGeometry& m, int i)
{
    return mode == VerticalLedMeter::Mode::gainReduction ? kInnerInset + (float) i * (m.sh + m.gap)
                                                         : kInnerInset + m.ih - (float) (i + 1) * m.sh - (float) i * m.gap;
}

// Calls the function with every segment of the meter's columns: channel, index and bounds.
template <typename Function>
void forEachSegment (VerticalLedMeter::Mode mode, const MeterGeometry& m, Function&& function)
{
    const auto reduction = mode == VerticalLedMeter::Mode::gainReduction;
    const auto columns = reduction ? 1 : 2;
    const auto width = reduction ? m.iw : m.columnWidth;

    for (int channel = 0; channel < columns; ++channel)
    {
        const auto x = kInnerInset + (float) channel * (m.columnWidth + kColumnGap);

        for (int i = 0; i < VerticalLedMeter::numSegments; ++i)
            function (channel, i, juce::Rectangle<float> (x, segmentTop (mode, m, i), width, m.sh));
    }
}

float sheenSway (float glassPhase)
{
    return std::round (std::sin (0.55f * glassPhase) * kSheenSwaySteps) / kSheenSwaySteps * kSheenSway;
}

int glassBandStep (float glassPhase)
{
    return (int) std::lround ((0.5f * std::sin (kBandRate * glassPhase) + 0.5f) * kBandSteps);
}

float glassBandMiddle (const MeterGeometry& m, int step)
{
    return (float) step / kBandSteps * m.bh + 1.0f;
}

// The rows the glass band tints: past its two ends the band is clear.
juce::Range<float> glassBandRows (const MeterGeometry& m, int step)
{
    const auto middle = glassBandMiddle (m, step);
    const auto half = kBandHalfHeight * m.bh;
    const auto reach = 2.0f * half > m.bw ? half + m.bw : m.bh;
    return { middle - reach, middle + reach };
}

float levelGlowY (VerticalLedMeter::Mode mode, const MeterGeometry& m, float shown)
{
    return mode == VerticalLedMeter::Mode::gainReduction ? kInnerInset + shown * m.ih : kInnerInset + m.ih - shown * m.ih;
}

// The rim round the glass.
constexpr float kRimInset = 1.6f;
constexpr float kRimCorner = 4.2f;
constexpr float kRimWidestStroke = 1.6f;

// The glass: the body less a rim, with rounder corners.
constexpr float kGlassInset = 1.8f;
constexpr float kGlassCorner = 4.0f;

juce::Rectangle<float> glassBounds (const MeterGeometry& m)
{
    return { kGlassInset, kGlassInset, juce::jmax (m.bw - 1.6f, 0.0f), juce::jmax (m.bh - 1.6f, 0.0f) };
}

juce::Path glassPath (const MeterGeometry& m)
{
    juce::Path glass;
    glass.addRoundedRectangle (glassBounds (m), kGlassCorner);
    return glass;
}

juce::Rectangle<float> rimBounds (juce::Point<int> size)
{
    const MeterGeometry m (size.x, size.y);
    return { kRimInset, kRimInset, juce::jmax (m.bw - 1.2f, 0.0f), juce::jmax (m.bh - 1.2f, 0.0f) };
}

// The glass's dark edges and its bright sheen, which sways a little with the glass phase.
void paintShadeAndSheen (juce::Graphics& g, const MeterGeometry& m, float sway, bool lightsOn)
{
    const auto body = m.body();
    const auto black = juce::Colours::black;
    const auto white = juce::Colours::white;
    const auto clear = white.withAlpha (0.0f);

    juce::ColourGradient shade (black.withAlpha ((juce::uint8) 0x42), 1.0f, 0.0f, black.withAlpha ((juce::uint8) 0x47), 1.0f + m.bw, 0.0f, false);
    shade.addColour (0.18, black.withAlpha (0.0f));
    shade.addColour (0.82, black.withAlpha (0.0f));
    g.setGradientFill (shade);
    g.fillRect (body);

    juce::ColourGradient sheen (clear, 1.0f, 0.0f, clear, 1.0f + m.bw, 0.0f, false);
    sheen.addColour (juce::jlimit (0.08f, 0.30f, 0.16f + sway), white.withAlpha (lightsOn ? (juce::uint8) 0x30 : (juce::uint8) 0x17));
    sheen.addColour (juce::jlimit (0.18f, 0.42f, 0.28f + sway), white.withAlpha (lightsOn ? (juce::uint8) 0x14 : (juce::uint8) 0x0a));
    sheen.addColour (0.5, clear);
    sheen.addColour (0.86, white.withAlpha (lightsOn ? (juce::uint8) 0x12 : (juce::uint8) 0x08));
    g.setGradientFill (sheen);
    g.fillRect (body);
}
} // namespace

void VerticalLedMeter::paintRim (juce::Graphics& g, juce::Point<int> size, juce::Colour colour, float strokeWidth)
{
    g.setColour (colour);
    g.drawRoundedRectangle (rimBounds (size), kRimCorner, strokeWidth);
}

juce::Rectangle<int> VerticalLedMeter::rimClearArea (juce::Point<int> size)
{
    // Inside the straight sides' strokes, and below and above the rounded corners'.
    const auto bounds = rimBounds (size);
    const auto reach = kRimWidestStroke / 2.0f;
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (bounds.getX() + reach), (int) std::ceil (bounds.getY() + kRimCorner + reach),
                                                     (int) std::floor (bounds.getRight() - reach),
                                                     (int) std::floor (bounds.getBottom() - kRimCorner - reach));
}

void VerticalLedMeter::drawGlassShade (juce::Image& image, juce::Point<int> size, float scale, float sway, bool lightsOn, bool copySameRows)
{
    const MeterGeometry m (size.x, size.y);
    // The rows the glass's rounded ends leave alone, with a margin, in the meter's pixels: from
    // the glass's top plus its corner to its bottom less its corner.
    constexpr float kRoundEndMargin = 2.0f;
    constexpr float kSameFrom = kGlassInset + kGlassCorner + kRoundEndMargin;
    const auto sameTo = glassBounds (m).getBottom() - kGlassCorner - kRoundEndMargin;
    // Two rows drawn in full, whose device rows hold a whole one to copy; the rest of the band
    // is left out of the drawing and copied. (Below one device pixel a meter pixel no longer
    // holds a whole device row.)
    const auto drawnTo = (int) kSameFrom + 2;
    const auto leftOutTo = (int) std::floor (sameTo) - 2;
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

void VerticalLedMeter::paintBackground (juce::Graphics& g)
{
    const auto& lf = getSharedLookAndFeel();
    const auto& palette = lf.getCurrentPalette();
    const auto light = palette.isLight;
    const auto lightsOn = lf.lightsOn;
    const auto reductionColour = getGrMeterAccentColour (lf.glowColour, palette);
    const MeterGeometry m (getWidth(), getHeight());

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
    drawSafeFittedText (g, label, { 0, getHeight() - m.labelHeight, getWidth(), m.labelHeight }, kLabelTextSize, true,
                        juce::Justification::centred);
}

void VerticalLedMeter::paintLitSegments (juce::Graphics& g, const MeterGeometry& m, juce::Colour reductionColour, float glowAmount)
{
    const auto reduction = mode == Mode::gainReduction;
    const auto segmentAt = [meterMode = mode, reductionColour] (int i, juce::Rectangle<float> r, bool isPeak) {
        // Every other lit segment glows: half the cost, and the same look at every size.
        return Segment { r.getX(), r.getY(), r.getWidth(), r.getHeight(), segmentColour (meterMode, i, reductionColour),
                         isPeak, isPeak || i % 2 == 0 };
    };

    // Glows first, then the lit bars over them, then the peak markers with their own glows.
    LitSegments peaks (&glowSprites);
    LitSegments glows (&glowSprites);

    for (int channel = 0; channel < (reduction ? 1 : 2); ++channel)
    {
        const auto c = (size_t) channel;
        const auto n = litSegments (level[c]);
        const auto peakIndex = peakSegment (peak[c]);

        forEachSegment (mode, m, [&] (int segmentChannel, int i, juce::Rectangle<float> r) {
            if (segmentChannel == channel && i == peakIndex)
                peaks.add (g, segmentAt (i, r, true), glowAmount);
        });

        if (n <= 0)
            continue;

        // The bar ends at the gap beyond its last lit segment: above it, or below it for gain
        // reduction, whose column lights from the top.
        const auto cutRow = juce::roundToInt (reduction ? kInnerInset + (float) n * (m.sh + m.gap) - m.gap / 2.0f
                                                        : kInnerInset + m.ih - (float) n * (m.sh + m.gap) + m.gap / 2.0f);
        const auto litSide = [&] (int row) { return reduction ? juce::Rectangle<int> (0, 0, getWidth(), row)
                                                              : juce::Rectangle<int> (0, row, getWidth(), getHeight() - row); };
        const auto unlitSide = [&] (int row) { return reduction ? juce::Rectangle<int> (0, row, getWidth(), getHeight() - row)
                                                                : juce::Rectangle<int> (0, 0, getWidth(), row); };

        if (glowAmount > kNoGlowAmount)
        {
            // Deep inside the bar every pixel gets the glows of all its neighbours, which the kept
            // image of the fully lit column's glows holds; only the glows that reach past the
            // bar's end are copied one by one.
            const auto reach = (LitSegments::glowSide (m.sh, reduction ? m.iw : m.columnWidth, glowAmount) + 1) / 2;
            const auto deepRow = reduction ? cutRow - reach : cutRow + reach;
            const auto glowKey = LayerKey().add (getWidth()).add (getHeight()).add ((int) mode).add (reductionColour).add (glowAmount).get();
            {
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (litSide (deepRow));
                // Reads nothing but what it holds, with sprites of its own, so it may run on the worker.
                const LayerCache::Painter painter = [meterMode = mode, m, channel, segmentAt, glowAmount] (juce::Graphics& cg) {
                    GlowSprites sprites;
                    LitSegments all (&sprites);
                    forEachSegment (meterMode, m, [&] (int segmentChannel, int i, juce::Rectangle<float> r) {
                        if (segmentChannel == channel)
                            all.add (cg, segmentAt (i, r, false), glowAmount, false);
                    });
                };
                const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
                const juce::Point<int> size (getWidth(), getHeight());
                if (glowBuilder != nullptr && ! litGlows[c].isEmpty() && ! litGlows[c].holds (glowKey, size, scale))
                {
                    litGlows[c].drawKeptAt (g, {});
                    requestGlows (c, glowKey, scale, painter);
                }
                else
                {
                    litGlows[c].drawAt (g, {}, size, glowKey, painter);
                }
            }

            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (unlitSide (deepRow));
            forEachSegment (mode, m, [&] (int segmentChannel, int i, juce::Rectangle<float> r) {
                const auto nearTheEnd = std::abs (r.getCentreY() - (float) cutRow) < 2.0f * (float) reach + m.sh;
                if (segmentChannel == channel && i < n && i != peakIndex && nearTheEnd)
                    glows.add (g, segmentAt (i, r, false), glowAmount, false);
            });
        }

        // The bar itself is the kept image of the fully lit column, cut at the bar's end.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (litSide (cutRow));
        const auto litColumnKey = LayerKey().add (getWidth()).add (getHeight()).add ((int) mode).add (reductionColour).get();
        litColumns[c].draw (g, getLocalBounds(), litColumnKey, [&] (juce::Graphics& cg) {
            LitSegments column (nullptr);
            forEachSegment (mode, m, [&] (int segmentChannel, int i, juce::Rectangle<float> r) {
                if (segmentChannel == channel)
                    column.add (cg, segmentAt (i, r, false), 0.0f);
            });
            column.fill (cg);
        });
    }

    peaks.fill (g);
}

void VerticalLedMeter::paint (juce::Graphics& g)
{
    const auto& lf = getSharedLookAndFeel();
    const auto& palette = lf.getCurrentPalette();
    const auto lightsOn = lf.lightsOn;
    const auto glowAmount = lf.glowAmount;
    const auto reduction = mode == Mode::gainReduction;
    const auto reductionColour = getGrMeterAccentColour (lf.glowColour, palette);
    const MeterGeometry m (getWidth(), getHeight());
    const auto bw = m.bw, bh = m.bh;
    const auto body = m.body();

    const auto backgroundKey = LayerKey()
                                   .add (getWidth())
                                   .add (getHeight())
                                   .add ((int) mode)
                                   .add (label)
                                   .add (lf.themeIndex)
                                   .add (lightsOn)
                                   .add (reductionColour)
                                   .add (lf.fontIndex)
                                   .add (lf.uiTextScale)
                                   .get();
    backgrounds.draw (g, getLocalBounds(), backgroundKey, [this] (juce::Graphics& bg) { paintBackground (bg); });

    // Lit segments and peak markers. With the lights off every segment stays as the background has it.
    if (lightsOn)
        paintLitSegments (g, m, reductionColour, glowAmount);

    // Glass: the shade and the slowly swaying sheen are kept as one image; the moving band, the
    // level glow and the gloss are drawn over it each frame.
    const auto glassClip = glassPath (m);

    const auto sway = sheenSway (glassPhase);
    const auto sheenKey = LayerKey().add (getWidth()).add (getHeight()).add (lightsOn).add (sway).get();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Point<int> size (getWidth(), getHeight());
    if (! getLocalBounds().isEmpty())
    {
        if (! sheen.holds (sheenKey, size, scale))
        {
            drawGlassShade (sheenPixels, size, scale, sway, lightsOn);
            sheen.keep (sheenPixels, sheenKey, size, scale);
        }
        sheen.drawKeptAt (g, {});
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (glassClip);

        const auto white = juce::Colours::white;
        const auto clear = white.withAlpha (0.0f);

        if (lightsOn)
        {
            const auto step = glassBandStep (glassPhase);
            const auto middle = glassBandMiddle (m, step);
            const auto half = kBandHalfHeight * bh;
            juce::ColourGradient band (clear, 1.0f, middle - half, clear, bw + 1.0f, middle + half, false);
            band.addColour (0.5, white.withAlpha ((juce::uint8) 0x1c));
            g.setGradientFill (band);

            const auto rows = glassBandRows (m, step);
            g.fillRect (body.getIntersection ({ 1.0f, rows.getStart(), bw, rows.getLength() }));

            const auto glowLevel = shownGlowLevel();

            if (glowLevel > 0.0f)
            {
                const auto colour = reduction ? reductionColour : stereoBandColour (glowLevel, kGlowRubyFrom);
                drawSoftRadialGlow (g, 0.5f * bw + 1.0f, levelGlowY (mode, m, glowLevel), kLevelGlowRadius * bw,
                                    colour.interpolatedWith (white, 0.45f), juce::jmin (juce::jmax (glowAmount, 0.4f) * 0.16f, 0.32f));
            }
        }

        g.setGradientFill (juce::ColourGradient (white.withAlpha (lightsOn ? (juce::uint8) 0x57 : (juce::uint8) 0x24), 1.0f, 1.0f,
                                                 clear, 1.0f, 15.0f, false));
        g.fillRect (1.0f, 1.0f, bw, 14.0f);
    }

    // A paint of the whole meter shows the present look everywhere.
    if (g.getClipBounds().contains (getLocalBounds()))
        shown = lookNow();

    // Rim, flashing after a click. Kept as an image: its outline would otherwise be stroked
    // down the whole meter for every row repainted. (One fill's coverage copied over what lies
    // beneath blends as the fill itself does.)
    const auto rimColour = juce::Colours::white.withAlpha (juce::jmin (clickFlash * 0.65f + (lightsOn ? 0.24f : 0.10f), 0.95f));
    const auto rimWidth = clickFlash > kStrongFlash ? kRimWidestStroke : 0.85f;
    juce::RectangleList<int> outline (getLocalBounds());
    outline.subtract (rimClearArea ({ getWidth(), getHeight() }));
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (outline);
    rim.draw (g, getLocalBounds(), LayerKey().add (getWidth()).add (getHeight()).add (rimColour).add (rimWidth).get(),
              [&] (juce::Graphics& rg) { paintRim (rg, { getWidth(), getHeight() }, rimColour, rimWidth); });
}

void VerticalLedMeter::requestGlows (size_t column, std::uint64_t key, float scale, const LayerCache::Painter& painter)
{
    const GlowBuilds::Drawing drawing { key, { getWidth(), getHeight() }, scale };
    {
        const std::lock_guard<std::mutex> hold (glowBuilds->lock);
        if (glowBuilds->wanted[column] == drawing)
            return;
        glowBuilds->wanted[column] = drawing;
    }

    // A drawing overtaken by another before it starts is skipped; one that ends for glows no
    // longer wanted is dropped.
    glowBuilder->addJob ([builds = glowBuilds, column, drawing, painter] {
        {
            const std::lock_guard<std::mutex> hold (builds->lock);
            if (! (builds->wanted[column] == drawing))
                return;
        }
        auto image = LayerCache::drawImage (drawing.size, drawing.scale, painter);
        const std::lock_guard<std::mutex> hold (builds->lock);
        if (builds->wanted[column] == drawing)
        {
            builds->finished[column] = std::move (image);
            builds->finishedFor[column] = drawing;
        }
    });
}

bool VerticalLedMeter::takeBuiltGlows()
{
    bool cameIn = false;
    {
        const std::lock_guard<std::mutex> hold (glowBuilds->lock);
        for (size_t c = 0; c < litGlows.size(); ++c)
        {
            if (glowBuilds->finished[c].isNull())
                continue;
            const auto& drawing = glowBuilds->finishedFor[c];
            litGlows[c].keep (std::move (glowBuilds->finished[c]), drawing.key, drawing.size, drawing.scale);
            glowBuilds->finished[c] = {};
            glowBuilds->wanted[c] = {};
            cameIn = true;
        }
    }
    if (cameIn)
        repaintAll();
    return cameIn;
}

float VerticalLedMeter::shownGlowLevel() const
{
    const auto& lf = getSharedLookAndFeel();
    const auto shownLevel = mode == Mode::gainReduction ? level[0] : juce::jmax (level[0], level[1]);
    return lf.lightsOn && shownLevel > kLevelGlowFrom && lf.glowAmount > kNoGlowAmount ? shownLevel : 0.0f;
}

VerticalLedMeter::ShownLook VerticalLedMeter::lookNow() const
{
    ShownLook look;
    look.sway = sheenSway (glassPhase);

    if (! getSharedLookAndFeel().lightsOn)
        return look;

    for (int c = 0; c < drawnChannels(); ++c)
    {
        look.litCount[(size_t) c] = litSegments (level[(size_t) c]);
        look.peakIndex[(size_t) c] = peakSegment (peak[(size_t) c]);
    }

    look.bandStep = glassBandStep (glassPhase);
    look.glowLevel = shownGlowLevel();
    return look;
}

void VerticalLedMeter::repaintAll()
{
    repaint();
    shown = lookNow();
}

bool VerticalLedMeter::repaintWhatChanged()
{
    // What is shown stays as last asked for, so the next frame asks for the whole change.
    if (repaintsHeld)
        return false;

    auto now = lookNow();

    // The sheen runs the whole height. (The areas are whole rows: a cut down the middle of the
    // meter would change how the renderer blends the edges beside it.)
    if (! shown.has_value() || shown->sway != now.sway)
    {
        repaintAll();
        return true;
    }

    const auto before = *shown;
    const MeterGeometry m (getWidth(), getHeight());
    juce::RectangleList<int> areas;

    const auto glowAmount = getSharedLookAndFeel().glowAmount;
    const auto reach = (float) LitSegments::glowSide (m.sh, mode == Mode::gainReduction ? m.iw : m.columnWidth, glowAmount) / 2.0f + 1.0f;

    const auto addRows = [&] (float top, float bottom) {
        const auto first = (int) std::floor (top) - 1;
        areas.add ({ 0, first, getWidth(), (int) std::ceil (bottom) + 1 - first });
    };
    // The segments between two indices (either way round) and whatever glows off them.
    const auto addSegments = [&] (int from, int to, float margin) {
        const auto a = segmentTop (mode, m, juce::jlimit (0, numSegments - 1, from));
        const auto b = segmentTop (mode, m, juce::jlimit (0, numSegments - 1, to));
        addRows (juce::jmin (a, b) - margin, juce::jmax (a, b) + m.sh + margin);
    };

    for (size_t c = 0; c < (size_t) drawnChannels(); ++c)
    {
        // The glows of the segments that went on or off, and the rows near the bar's end where
        // the glows are copied one by one rather than from the kept image of them all.
        if (before.litCount[c] != now.litCount[c])
            addSegments (before.litCount[c] - 1, now.litCount[c], 3.0f * reach + m.sh);

        if (before.peakIndex[c] != now.peakIndex[c])
            for (const auto index : { before.peakIndex[c], now.peakIndex[c] })
                if (index >= 0)
                    addSegments (index, index, reach);
    }

    if (before.bandStep != now.bandStep)
        for (const auto step : { before.bandStep, now.bandStep })
            addRows (glassBandRows (m, step).getStart(), glassBandRows (m, step).getEnd());

    // A glow that moved too little to see stays where it was asked for.
    if (std::abs (before.glowLevel - now.glowLevel) <= kVisibleMovement)
        now.glowLevel = before.glowLevel;
    else
        for (const auto glowLevel : { before.glowLevel, now.glowLevel })
            if (glowLevel > 0.0f)
            {
                const auto y = levelGlowY (mode, m, glowLevel);
                addRows (y - kLevelGlowRadius * m.bw, y + kLevelGlowRadius * m.bw);
            }

    shown = now;

    for (const auto& area : areas)
        repaint (area);

    return ! areas.isEmpty();
}
} // namespace OrvaneTheme
