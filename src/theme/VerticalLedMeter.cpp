#include "theme/VerticalLedMeter.h"

#include "theme/DrawingHelpers.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"

#include <cmath>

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
    bool lit, isPeak, glows;
};

void paintSegment (juce::Graphics& g, const Segment& s, bool lightsOn, float glowAmount)
{
    if (! (lightsOn && (s.lit || s.isPeak)))
    {
        g.setColour (lightsOn ? s.colour.withAlpha ((juce::uint8) 0x13) : kDarkSegment);
        g.fillRoundedRectangle (s.x, s.y, s.width, s.height, 0.35f);
        return;
    }

    if (glowAmount > 0.01f && s.glows)
    {
        const auto factor = s.isPeak ? kPeakGlowFactor : kLitGlowFactor;
        const auto radius = juce::jmax ((glowAmount + 2.2f) * s.height, (0.28f * glowAmount + 0.55f) * s.width);
        drawSoftRadialGlow (g, s.x + s.width / 2.0f, s.y + s.height / 2.0f, radius, s.colour,
                            juce::jmin (factor * glowAmount, 0.75f));
    }

    g.setColour (s.isPeak ? s.colour.brighter (kPeakBrightening) : s.colour);
    g.fillRoundedRectangle (s.x, s.y, s.width, s.height, 0.45f);

    if (s.height >= kSegmentStripMinimumHeight)
    {
        g.setColour (juce::Colours::white.withAlpha (s.isPeak ? (juce::uint8) 0xb2 : (juce::uint8) 0x47));
        g.fillRect (s.x + 0.5f, s.y + 0.2f, juce::jmax (s.width - 1.0f, 0.5f), 0.45f);
    }
}

int litSegments (float level)
{
    return (int) std::lround (level * (float) VerticalLedMeter::numSegments);
}

// The segment that carries the peak marker, or -1 for none.
int peakSegment (float peak)
{
    if (peak <= 0.01f)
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
    auto moved = false;

    for (int c = 0; c < drawnChannels(); ++c)
    {
        const auto i = (size_t) c;
        const auto oldLevel = level[i];
        const auto oldPeak = peak[i];

        ChannelState channel { level[i], releaseVelocity[i], peak[i], peakHold[i], peakFallVelocity[i] };
        channel.moveLevel (targets[i], deltaSeconds, ballistics);
        channel.movePeak (deltaSeconds);

        moved = moved || std::abs (level[i] - oldLevel) > kVisibleMovement || std::abs (peak[i] - oldPeak) > kVisibleMovement;
    }

    // The one gain-reduction column shows on both sides; its right peak is left to clicks.
    if (mode == Mode::gainReduction)
        level[1] = level[0];

    const auto lightsChanged = lightsOn != lastLightsOn;
    lastLightsOn = lightsOn;

    if (lightsChanged || moved)
    {
        repaint();
        return true;
    }

    return false;
}

bool VerticalLedMeter::tickGlassAnimation (float phaseStep)
{
    auto repainted = false;

    if (clickFlash > kVisibleFlash)
    {
        clickFlash = juce::jmax (clickFlash - kFlashFadeRate * phaseStep, 0.0f);
        repainted = true;
    }

    if (getSharedLookAndFeel().lightsOn)
    {
        glassPhase += phaseStep;
        if (glassPhase > kPhaseWrap)
            glassPhase -= kPhaseWrap;

        repainted = repainted || isStillLit();
    }

    if (repainted)
        repaint();

    return repainted;
}

void VerticalLedMeter::mouseDown (const juce::MouseEvent&)
{
    peak = level;
    peakHold = { 0.0f, 0.0f };
    peakFallVelocity = { 0.0f, 0.0f };
    clickFlash = kClickFlash;
    repaint();
}

void VerticalLedMeter::paint (juce::Graphics& g)
{
    const auto& lf = getSharedLookAndFeel();
    const auto& palette = lf.getCurrentPalette();
    const auto light = palette.isLight;
    const auto lightsOn = lf.lightsOn;
    const auto glowAmount = lf.glowAmount;
    const auto reduction = mode == Mode::gainReduction;
    const auto reductionColour = getGrMeterAccentColour (lf.glowColour, palette);

    // Geometry.
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto labelHeight = juce::jmin (getHeight(), kMaximumLabelHeight);
    const auto bw = juce::jmax (width - 2.0f, 0.0f);
    const auto bh = juce::jmax (height - (float) labelHeight - 2.0f, 0.0f);
    const auto iw = juce::jmax (bw - kInnerMargin, 0.0f);
    const auto ih = juce::jmax (bh - kInnerMargin, 0.0f);
    const auto gap = ih < kLargeGapFromHeight ? kSmallGap : kLargeGap;
    const auto sh = juce::jmax ((ih - (float) (numSegments - 1) * gap) / (float) numSegments, kMinimumSegmentHeight);
    const juce::Rectangle<float> body (1.0f, 1.0f, bw, bh);

    // Body.
    g.setGradientFill (juce::ColourGradient (palette.c3, 0.0f, 1.0f, palette.c4, 0.0f, 1.0f + bh, false));
    g.fillRoundedRectangle (body, kBodyCorner);
    g.setColour (juce::Colours::black.withAlpha (light ? (juce::uint8) 0x6b : (juce::uint8) 0xcc));
    g.drawRoundedRectangle (body, kBodyCorner, 1.6f);
    g.setColour (juce::Colours::white.withAlpha (light ? (juce::uint8) 0x8c : (juce::uint8) 0x17));
    g.drawLine (5.5f, bh + 0.5f, bw - 3.5f, bh + 0.5f, 1.0f);

    // Segments.
    const auto paintColumn = [&] (int channel, float x, float columnWidth)
    {
        const auto lit = litSegments (level[(size_t) channel]);
        const auto peakIndex = peakSegment (peak[(size_t) channel]);

        for (int i = 0; i < numSegments; ++i)
        {
            const auto share = (float) (i + 1) / (float) numSegments;
            const auto isPeak = i == peakIndex;
            Segment s { x, 0.0f, columnWidth, sh, {}, i < lit, isPeak,
                        // Every other lit segment glows: half the cost, and the same look at every size.
                        isPeak || i % 2 == 0 };

            if (reduction)
            {
                s.y = kInnerInset + (float) i * (sh + gap);
                s.colour = share > kReductionLightFrom ? reductionColour.interpolatedWith (juce::Colours::white, 0.25f)
                                                       : reductionColour;
            }
            else
            {
                s.y = kInnerInset + ih - (float) (i + 1) * sh - (float) i * gap;
                s.colour = stereoBandColour (share, kStereoRubyFrom);
            }

            paintSegment (g, s, lightsOn, glowAmount);
        }
    };

    if (reduction)
    {
        paintColumn (0, kInnerInset, iw);
    }
    else
    {
        // Floored: a meter too narrow for two columns draws none rather than negative ones.
        const auto columnWidth = juce::jmax ((iw - kColumnGap) / 2.0f, 0.0f);
        paintColumn (0, kInnerInset, columnWidth);
        paintColumn (1, kInnerInset + columnWidth + kColumnGap, columnWidth);
    }

    // Glass.
    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path glass;
        glass.addRoundedRectangle (1.8f, 1.8f, juce::jmax (bw - 1.6f, 0.0f), juce::jmax (bh - 1.6f, 0.0f), 4.0f);
        g.reduceClipRegion (glass);

        const auto black = juce::Colours::black;
        const auto white = juce::Colours::white;
        const auto clear = white.withAlpha (0.0f);

        juce::ColourGradient shade (black.withAlpha ((juce::uint8) 0x42), 1.0f, 0.0f, black.withAlpha ((juce::uint8) 0x47), 1.0f + bw, 0.0f, false);
        shade.addColour (0.18, black.withAlpha (0.0f));
        shade.addColour (0.82, black.withAlpha (0.0f));
        g.setGradientFill (shade);
        g.fillRect (body);

        const auto sway = 0.04f * std::sin (0.55f * glassPhase);
        juce::ColourGradient sheen (clear, 1.0f, 0.0f, clear, 1.0f + bw, 0.0f, false);
        sheen.addColour (juce::jlimit (0.08f, 0.30f, 0.16f + sway), white.withAlpha (lightsOn ? (juce::uint8) 0x30 : (juce::uint8) 0x17));
        sheen.addColour (juce::jlimit (0.18f, 0.42f, 0.28f + sway), white.withAlpha (lightsOn ? (juce::uint8) 0x14 : (juce::uint8) 0x0a));
        sheen.addColour (0.5, clear);
        sheen.addColour (0.86, white.withAlpha (lightsOn ? (juce::uint8) 0x12 : (juce::uint8) 0x08));
        g.setGradientFill (sheen);
        g.fillRect (body);

        if (lightsOn)
        {
            const auto middle = (0.5f * std::sin (0.42f * glassPhase) + 0.5f) * bh + 1.0f;
            const auto half = 0.28f * bh;
            juce::ColourGradient band (clear, 1.0f, middle - half, clear, bw + 1.0f, middle + half, false);
            band.addColour (0.5, white.withAlpha ((juce::uint8) 0x1c));
            g.setGradientFill (band);
            g.fillRect (body);

            const auto shown = reduction ? level[0] : juce::jmax (level[0], level[1]);

            if (shown > 0.015f && glowAmount > 0.01f)
            {
                const auto glowY = reduction ? kInnerInset + shown * ih : kInnerInset + ih - shown * ih;
                const auto colour = reduction ? reductionColour : stereoBandColour (shown, kGlowRubyFrom);
                drawSoftRadialGlow (g, 0.5f * bw + 1.0f, glowY, 0.95f * bw, colour.interpolatedWith (white, 0.45f),
                                    juce::jmin (juce::jmax (glowAmount, 0.4f) * 0.16f, 0.32f));
            }
        }

        g.setGradientFill (juce::ColourGradient (white.withAlpha (lightsOn ? (juce::uint8) 0x57 : (juce::uint8) 0x24), 1.0f, 1.0f,
                                                 clear, 1.0f, 15.0f, false));
        g.fillRect (1.0f, 1.0f, bw, 14.0f);
    }

    // Rim, flashing after a click.
    g.setColour (juce::Colours::white.withAlpha (juce::jmin (clickFlash * 0.65f + (lightsOn ? 0.24f : 0.10f), 0.95f)));
    g.drawRoundedRectangle (1.6f, 1.6f, juce::jmax (bw - 1.2f, 0.0f), juce::jmax (bh - 1.2f, 0.0f), 4.2f,
                            clickFlash > kStrongFlash ? 1.6f : 0.85f);

    // Label.
    const auto labelColour = lightsOn && reduction
                                 ? ensureReadableText (reductionColour, palette.c2, 0.42f)
                                 : ensureReadableText (palette.c8, palette.c2, 0.40f).withAlpha (lightsOn ? 1.0f : 0.45f);
    g.setColour (labelColour);
    drawSafeFittedText (g, label, { 0, getHeight() - labelHeight, getWidth(), labelHeight }, kLabelTextSize, true,
                        juce::Justification::centred);
}
} // namespace OrvaneTheme
