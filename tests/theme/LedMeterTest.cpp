/*
 * Tests for VerticalLedMeter, in two fixtures. The timing fixture drives the meter frame by frame
 * through pushStereoPeaks, pushGainReduction, tickGlassAnimation and mouseDown, then reads its
 * internal state through MeterAccess. The drawing fixture renders the meter and checks pixels at
 * segment centres worked out by MeterLayout, or checks the image draws captured by recordDrawing.
 * Both fixtures hold a ScopedLookState whose look-and-feel fields (lightsOn, glowAmount, theme,
 * font) the tests change between calls. The meter is expected to pick these changes up on its next
 * update or paint. The later drawing tests compare a meter with kept layers, worker-built glows or
 * partial repaints against a freshly built meter given the same state.
 */
#include "ThemeTestSupport.h"

#include "support/LedMeterTestAccess.h"
#include "support/RepaintRecorder.h"

#include "theme/ThemePalettes.h"
#include "theme/VerticalLedMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

using namespace OrvaneTheme;
using namespace OrvaneThemeTest;

namespace
{
using Mode = VerticalLedMeter::Mode;

// One display frame at 100 Hz.
constexpr float kFrame = 0.01f;

// Fixture for the meter's motion: levels, peak hold, release speeds, clicks and the repaint flags
// that the push and tick methods return.
class LedMeterTiming : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test starts from theme 0 with the lights on and full glow. Tests below change
        // lightsOn directly on look.lf, so the meter must read it on each update rather than once.
        look.lf.applyTheme (0, juce::Colour (0xffffa024));
        look.lf.lightsOn = true;
        look.lf.glowAmount = 1.0f;
    }

    // Feeds constant peaks in 10 ms frames. Because t accumulates in float, the frame count can be
    // one more than seconds / kFrame.
    static void runStereo (VerticalLedMeter& meter, float left, float right, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kFrame)
            meter.pushStereoPeaks (left, right, kFrame);
    }

    // Gain-reduction frames also advance the glass animation, by a phase step of 2.6 frames'
    // worth. The tests later treat the tick's return value as a repaint request.
    static void runReduction (VerticalLedMeter& meter, float db, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kFrame)
        {
            meter.pushGainReduction (db, kFrame);
            meter.tickGlassAnimation (2.6f * kFrame);
        }
    }

    // Seconds of silence until the left level reaches exactly 0.
    static float secondsToFall (VerticalLedMeter& meter, const std::function<void()>& silentFrame)
    {
        // The 10 s cap makes a meter that never reaches exactly zero end the loop and fail the
        // callers' bounds, instead of hanging the test.
        float seconds = 0.0f;
        while (MeterAccess (meter).level[0] > 0.0f && seconds < 10.0f)
        {
            silentFrame();
            seconds += kFrame;
        }
        return seconds;
    }

    ScopedLookState look;
    // The stereo meter has two independent columns. The gain-reduction meter is driven in decibels
    // and shows one column.
    VerticalLedMeter stereo { Mode::stereoLevel, "IN" };
    VerticalLedMeter reduction { Mode::gainReduction, "GR" };
};
} // namespace

TEST_F (LedMeterTiming, LevelScaleCoversMinusSixtyToZeroDecibels)
{
    // levelForPeak maps magnitude onto -60..0 dBFS as (20·log10 m + 60) / 60, clamped to 0..1. For
    // example, 0.01 is -40 dB, giving 20/60 = 1/3. 0.001 is -60 dB and gives 0. 0.00001 is below
    // the floor, 2.0 is clamped to 1, and zero or negative input gives 0.
    const struct
    {
        float magnitude, level;
    } cases[] = { { -1.0f, 0.0f }, { 0.0f, 0.0f }, { 0.00001f, 0.0f }, { 0.001f, 0.0f }, { 0.01f, 1.0f / 3.0f }, { 0.5f, (20.0f * std::log10 (0.5f) + 60.0f) / 60.0f }, { 1.0f, 1.0f }, { 2.0f, 1.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (VerticalLedMeter::levelForPeak (c.magnitude), c.level, 1e-5f) << c.magnitude;

    // Through the full update path, a left input 100 dB down stays at exactly 0 while the right
    // reaches full scale: the channels never leak into each other.
    runStereo (stereo, 0.00001f, 1.0f, 1.0f);
    EXPECT_EQ (MeterAccess (stereo).level[0], 0.0f);
    EXPECT_NEAR (MeterAccess (stereo).level[1], 1.0f, 1e-5f);
}

TEST_F (LedMeterTiming, TimeStepIsMeasuredAndKeptWithinBounds)
{
    EXPECT_FLOAT_EQ (stereo.takeTimeStep (5000.0), 1.0f / 60.0f); // first update
    EXPECT_FLOAT_EQ (stereo.takeTimeStep (6000.0), 0.06f);        // a one-second pause
    EXPECT_FLOAT_EQ (stereo.takeTimeStep (6000.2), 0.001f);
    EXPECT_NEAR (stereo.takeTimeStep (6020.2), 0.02f, 1e-5f);
    EXPECT_EQ (MeterAccess (stereo).lastUpdateMs, 6020.2);
}

// A single step equal to the time constant reaching 1 - 1/e means the attack is an exponential
// approach: 14 ms for the stereo meter.
TEST_F (LedMeterTiming, AttackFollowsItsTimeConstant)
{
    // One time constant reaches 1 - 1/e of the way.
    stereo.pushStereoPeaks (1.0f, 1.0f, 0.014f);
    EXPECT_NEAR (MeterAccess (stereo).level[0], 1.0f - std::exp (-1.0f), 1e-4f);
    EXPECT_NEAR (MeterAccess (stereo).level[1], 1.0f - std::exp (-1.0f), 1e-4f);

    // 9 dB of reduction is half the column; the reduction meter's attack is a little slower.
    reduction.pushGainReduction (18.0f, 0.016f);
    EXPECT_NEAR (MeterAccess (reduction).level[0], 1.0f - std::exp (-1.0f), 1e-4f);
    runReduction (reduction, 9.0f, 1.0f);
    EXPECT_NEAR (MeterAccess (reduction).level[0], 0.5f, 1e-4f);
    // The reduction meter mirrors its single level into both slots, so code reading level[1] sees
    // the same value.
    EXPECT_EQ (MeterAccess (reduction).level[1], MeterAccess (reduction).level[0]);
}

// The release has velocity: it starts slow and speeds up. Each silent frame's drop must be at
// least the largest drop before it, and after 30 frames (0.3 s) the bar is still above 0.85.
TEST_F (LedMeterTiming, ReleaseAcceleratesToItsTopSpeedAndSettles)
{
    runStereo (stereo, 1.0f, 1.0f, 1.0f);

    float previous = MeterAccess (stereo).level[0];
    float largestDrop = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        stereo.pushStereoPeaks (0.0f, 0.0f, kFrame);
        const auto drop = previous - MeterAccess (stereo).level[0];
        EXPECT_GE (drop, largestDrop - 1e-6f) << "the fall speeds up at first";
        largestDrop = juce::jmax (largestDrop, drop);
        previous = MeterAccess (stereo).level[0];
    }
    EXPECT_GT (MeterAccess (stereo).level[0], 0.85f) << "not a step down";

    // The 0.3 s already spent in the frames above is added, so stereoFall is the whole fall from
    // full scale. It must take 1.2 to 2 s, and the velocity is reset to zero at rest.
    const auto stereoFall = 0.3f + secondsToFall (stereo, [this] { stereo.pushStereoPeaks (0.0f, 0.0f, kFrame); });
    EXPECT_GT (stereoFall, 1.2f);
    EXPECT_LT (stereoFall, 2.0f);
    EXPECT_EQ (MeterAccess (stereo).releaseVelocity[0], 0.0f);

    // Never faster than the top speed.
    runStereo (stereo, 1.0f, 1.0f, 1.0f);
    for (int frame = 0; frame < 150; ++frame)
    {
        const auto before = MeterAccess (stereo).level[0];
        stereo.pushStereoPeaks (0.0f, 0.0f, kFrame);
        // The top release speed is 0.92 of the column per second, so one 10 ms frame may drop at
        // most 0.0092.
        EXPECT_LE (before - MeterAccess (stereo).level[0], 0.92f * kFrame + 1e-6f);
    }

    // The gain-reduction meter falls faster.
    runReduction (reduction, 18.0f, 1.0f);
    const auto reductionFall = secondsToFall (reduction, [this] { reduction.pushGainReduction (0.0f, kFrame); });
    EXPECT_LT (reductionFall, stereoFall - 0.2f);
}

TEST_F (LedMeterTiming, PeakHoldsThenFalls)
{
    // While the input stays at the peak, each frame re-arms the hold timer, so after 0.5 s of full
    // signal peakHold still reads 0.42 s.
    runStereo (stereo, 1.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ (MeterAccess (stereo).peakHold[0], 0.42f);

    runStereo (stereo, 0.0f, 0.0f, 0.40f);
    EXPECT_EQ (MeterAccess (stereo).peak[0], MeterAccess (stereo).peak[1]);
    // After 0.40 s of silence the marker still sits at the top, because the 0.42 s hold has not
    // run out.
    EXPECT_GT (MeterAccess (stereo).peak[0], 0.9999f) << "held for 0.42 s";

    runStereo (stereo, 0.0f, 0.0f, 0.10f);
    EXPECT_LT (MeterAccess (stereo).peak[0], 0.9999f) << "falls after the hold";
    // Once the hold has expired, the marker falls, but more slowly than the bar, so it stays above
    // the level.
    EXPECT_GT (MeterAccess (stereo).peak[0], MeterAccess (stereo).level[0]) << "and slower than the bar";

    runStereo (stereo, 0.0f, 0.0f, 3.0f);
    EXPECT_EQ (MeterAccess (stereo).peak[0], 0.0f);
    // After 3 s the marker reaches exactly zero and its fall velocity is cleared, as the release
    // velocity is above.
    EXPECT_EQ (MeterAccess (stereo).peakFallVelocity[0], 0.0f);
}

TEST_F (LedMeterTiming, ClickResetsThePeakToTheLevel)
{
    // Left full scale and right at half, then 0.6 s of silence. This outlasts the 0.42 s hold, yet
    // leaves the left marker above the bar because it falls more slowly.
    runStereo (stereo, 1.0f, 0.5f, 0.5f);
    runStereo (stereo, 0.0f, 0.0f, 0.6f);
    ASSERT_GT (MeterAccess (stereo).peak[0], MeterAccess (stereo).level[0]);

    // A left click copies the level into the peaks, clears both hold timers and starts a click
    // flash at 0.72.
    stereo.mouseDown (makeMouseEvent (stereo, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (MeterAccess (stereo).peak, MeterAccess (stereo).level);
    EXPECT_EQ (MeterAccess (stereo).peakHold, (VerticalLedMeter::ChannelPair { 0.0f, 0.0f }));
    EXPECT_FLOAT_EQ (MeterAccess (stereo).clickFlash, 0.72f);

    // No hold after a click: the marker starts falling with the next quieter frame...
    stereo.pushStereoPeaks (0.0f, 0.0f, kFrame);
    EXPECT_GT (MeterAccess (stereo).peakFallVelocity[0], 0.0f);

    // ...and the next frame that reaches it holds it again.
    stereo.pushStereoPeaks (1.0f, 1.0f, kFrame);
    EXPECT_FLOAT_EQ (MeterAccess (stereo).peakHold[0], 0.42f);

    // The flash fades with the phase step it is given.
    EXPECT_TRUE (stereo.tickGlassAnimation (0.1f));
    EXPECT_NEAR (MeterAccess (stereo).clickFlash, 0.72f - 0.24f, 1e-6f);
}

TEST_F (LedMeterTiming, RepaintsStopOnceEverythingHasSettled)
{
    // pushStereoPeaks returns true while anything moves. After 4 s of silence, level, peak and
    // flash have all settled, so neither the push nor the glass tick asks for a repaint.
    EXPECT_TRUE (stereo.pushStereoPeaks (0.5f, 0.5f, kFrame));
    runStereo (stereo, 0.0f, 0.0f, 4.0f);
    EXPECT_FALSE (stereo.pushStereoPeaks (0.0f, 0.0f, kFrame));
    EXPECT_FALSE (stereo.tickGlassAnimation (2.35f * kFrame));
}

TEST_F (LedMeterTiming, GainReductionMeterStopsRepaintingAfterAClick)
{
    // The click copies the reduction level into both peak slots, including peak[1], which this
    // meter does not draw.
    runReduction (reduction, 9.0f, 1.0f);
    reduction.mouseDown (makeMouseEvent (reduction, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    ASSERT_GT (MeterAccess (reduction).peak[1], 0.4f) << "the click copies the level into both peaks";

    // All of it, the undrawn right peak included, must settle within 4 s of zero reduction.
    // Otherwise tickGlassAnimation would keep returning true for a meter that looks still.
    runReduction (reduction, 0.0f, 4.0f);
    EXPECT_EQ (MeterAccess (reduction).level[0], 0.0f);
    EXPECT_EQ (MeterAccess (reduction).peak[0], 0.0f);
    EXPECT_FALSE (reduction.pushGainReduction (0.0f, kFrame));
    EXPECT_FALSE (reduction.tickGlassAnimation (2.6f * kFrame)) << "the undrawn right peak keeps it busy";
}

TEST_F (LedMeterTiming, LightsOffLetTheLevelFall)
{
    runStereo (stereo, 1.0f, 1.0f, 1.0f);
    // With the lights off the level target is zero whatever the input. The bar still falls through
    // the normal release, not in one step.
    look.lf.lightsOn = false;

    EXPECT_TRUE (stereo.pushStereoPeaks (1.0f, 1.0f, kFrame));
    EXPECT_GT (MeterAccess (stereo).level[0], 0.99f) << "falls by the release, not at once";
    runStereo (stereo, 1.0f, 1.0f, 3.0f);
    EXPECT_EQ (MeterAccess (stereo).level, (VerticalLedMeter::ChannelPair { 0.0f, 0.0f }));

    // A reduction meter fed 18 dB with the lights off never rises at all.
    runReduction (reduction, 18.0f, 3.0f);
    EXPECT_EQ (MeterAccess (reduction).level[0], 0.0f) << "no reduction shows while the lights are off";

    // The glass stands still in the dark.
    const auto phase = MeterAccess (stereo).glassPhase;
    stereo.tickGlassAnimation (0.5f);
    EXPECT_EQ (MeterAccess (stereo).glassPhase, phase);
}

TEST_F (LedMeterTiming, SwitchingTheLightsRepaintsOnceEvenWhenNothingMoves)
{
    // The meter must remember the lights state of its last update. A change of lightsOn alone
    // makes the next push return true exactly once, even when the levels are zero and unchanged.
    runStereo (stereo, 0.0f, 0.0f, 0.1f);
    ASSERT_FALSE (stereo.pushStereoPeaks (0.0f, 0.0f, kFrame));

    look.lf.lightsOn = false;
    EXPECT_TRUE (stereo.pushStereoPeaks (0.0f, 0.0f, kFrame));
    EXPECT_FALSE (stereo.pushStereoPeaks (0.0f, 0.0f, kFrame));

    look.lf.lightsOn = true;
    EXPECT_TRUE (stereo.pushStereoPeaks (0.0f, 0.0f, kFrame));
}

// --- Drawing ---------------------------------------------------------------------------------

namespace
{
// Reference colour for the middle band. Segments are classified by which of the three reference
// colours is nearest.
const juce::Colour kAmber { 0xfff59e0b };

// The segment layout of a meter of the given size, as the meter lays it out.
struct MeterLayout
{
    // Mirrors the meter's geometry. The label strip is up to 16 px high; the body is inset by 1 px
    // on each side and its segment area by 3.5 px. There are 120 segments and 119 gaps. The gap is
    // 0.5 px when the inner height is under 240 px and 0.72 px otherwise, and segments are never
    // shorter than 0.85 px. At 40 × 623: label 16, body 605, inner 600, gap 0.72, segment (600 −
    // 85.68) / 120 ≈ 4.29 px.
    MeterLayout (int width, int height)
    {
        const auto labelHeight = (float) juce::jmin (height, 16);
        const auto bw = (float) width - 2.0f;
        const auto bh = (float) height - labelHeight - 2.0f;
        innerHeight = bh - 5.0f;
        gap = innerHeight < 240.0f ? 0.5f : 0.72f;
        segmentHeight = juce::jmax ((innerHeight - 119.0f * gap) / 120.0f, 0.85f);
        // Two stereo columns split the body with a 2 px gutter. At width 40, bw is 38, each column
        // is 15.5 px wide and a full-width reduction column is 33 px.
        columnWidth = (bw - 5.0f - 2.0f) / 2.0f;
        fullWidth = bw - 5.0f;
    }

    float centreY (Mode mode, int i) const
    {
        // Reduction segments count from the top down; stereo segments count from the bottom up, so
        // segment 0 is lowest.
        if (mode == Mode::gainReduction)
            return 3.5f + (float) i * (segmentHeight + gap) + segmentHeight / 2.0f;
        return 3.5f + innerHeight - (float) (i + 1) * segmentHeight - (float) i * gap + segmentHeight / 2.0f;
    }

    // Inverts centreY: the distance from segment 0's centre divided by the pitch (segment plus
    // gap), rounded. A glow's centre y therefore maps back to its segment index.
    int indexAt (Mode mode, float y) const
    {
        const auto pitch = segmentHeight + gap;
        if (mode == Mode::gainReduction)
            return juce::roundToInt ((y - 3.5f - segmentHeight / 2.0f) / pitch);
        return juce::roundToInt ((3.5f + innerHeight - segmentHeight / 2.0f - y) / pitch);
    }

    float columnCentreX (Mode mode, int channel) const
    {
        if (mode == Mode::gainReduction)
            return 3.5f + fullWidth / 2.0f;
        // At width 40, channel 0 is centred at x = 11.25 and channel 1 at 28.75.
        return 3.5f + columnWidth / 2.0f + (float) channel * (columnWidth + 2.0f);
    }

    float innerHeight, gap, segmentHeight, columnWidth, fullWidth;
};

// Fixture for painted output, read back from pixels or from recorded image draws.
class LedMeterDrawing : public ::testing::Test
{
protected:
    static constexpr int kWidth = 40;
    // Tall enough for segments of about four pixels.
    static constexpr int kHeight = 623;

    void SetUp() override
    {
        look.lf.applyTheme (0, juce::Colour (0xffffa024));
        look.lf.lightsOn = true;
        // Without glows every segment shows its own colour at its centre.
        look.lf.glowAmount = 0.0f;
    }

    // Sets the size before rendering, so layout and any kept layers follow the size being tested.
    static juce::Image draw (VerticalLedMeter& meter, int width = kWidth, int height = kHeight)
    {
        meter.setSize (width, height);
        return renderComponent (meter);
    }

    // The indices of one column whose centre pixel shows a lit segment.
    static std::vector<int> litSegments (const juce::Image& image, Mode mode, int channel)
    {
        // Samples the pixel containing each segment's centre; the int cast floors the positive
        // coordinates.
        const MeterLayout layout (image.getWidth(), image.getHeight());
        std::vector<int> lit;
        for (int i = 0; i < VerticalLedMeter::numSegments; ++i)
            if (isLit (segmentPixel (image, layout, mode, channel, i)))
                lit.push_back (i);
        return lit;
    }

    static juce::Colour segmentPixel (const juce::Image& image, const MeterLayout& layout, Mode mode, int channel, int i)
    {
        return image.getPixelAt ((int) layout.columnCentreX (mode, channel), (int) layout.centreY (mode, i));
    }

    // Unlit segments are a faint tint on the dark body; lit ones are full colour.
    static bool isLit (juce::Colour c)
    {
        // Unlit segments stay at or below 120 in every channel; any channel above 120 counts as
        // lit.
        return juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) > 120;
    }

    ScopedLookState look;
    VerticalLedMeter stereo { Mode::stereoLevel, "IN" };
    VerticalLedMeter reduction { Mode::gainReduction, "GR" };
};
} // namespace

TEST_F (LedMeterDrawing, StereoColumnsHaveEmeraldAmberAndRubyBands)
{
    MeterAccess (stereo).level = { 1.0f, 1.0f };
    const auto image = draw (stereo);
    const MeterLayout layout (kWidth, kHeight);

    for (int channel = 0; channel < 2; ++channel)
    {
        int emerald = 0, amber = 0, ruby = 0;
        for (int i = 0; i < VerticalLedMeter::numSegments; ++i)
        {
            const auto pixel = segmentPixel (image, layout, Mode::stereoLevel, channel, i);
            // Each centre pixel is assigned to the nearest of the three band colours by
            // channelDistance.
            const int distances[] = { channelDistance (pixel, accentEmerald), channelDistance (pixel, kAmber),
                                      channelDistance (pixel, accentRuby) };
            const auto nearest = std::min_element (std::begin (distances), std::end (distances)) - std::begin (distances);
            (nearest == 0 ? emerald : nearest == 1 ? amber
                                                   : ruby)++;
            // Bands run bottom to top: emerald, then amber, then ruby.
            const auto expected = i < 93 ? 0 : (i < 112 ? 1 : 2);
            EXPECT_EQ (nearest, expected) << "channel " << channel << " segment " << i;
        }
        EXPECT_EQ (emerald, 93);
        EXPECT_EQ (amber, 19);
        EXPECT_EQ (ruby, 8);
    }
}

TEST_F (LedMeterDrawing, HalfLevelLightsSixtySegments)
{
    // A level of 0.5 must light exactly 60 of the 120 segments. On the reduction meter these are
    // indices 0 to 59, which lie in the top half.
    MeterAccess (stereo).level = { 0.5f, 0.5f };
    MeterAccess (reduction).level = { 0.5f, 0.5f };

    std::vector<int> firstSixty (60);
    std::iota (firstSixty.begin(), firstSixty.end(), 0);

    const auto stereoImage = draw (stereo);
    EXPECT_EQ (litSegments (stereoImage, Mode::stereoLevel, 0), firstSixty);
    EXPECT_EQ (litSegments (stereoImage, Mode::stereoLevel, 1), firstSixty);
    EXPECT_EQ (litSegments (draw (reduction), Mode::gainReduction, 0), firstSixty) << "from the top down";
}

TEST_F (LedMeterDrawing, PeakMarkerSegment)
{
    const struct
    {
        Mode mode;
        float peak;
        int segment; // -1: no marker
    } cases[] = { { Mode::stereoLevel, 1.0f, 119 }, { Mode::gainReduction, 1.0f, 119 }, { Mode::stereoLevel, 0.5f, 59 }, { Mode::stereoLevel, 0.0105f, 0 }, { Mode::stereoLevel, 0.01f, -1 }, { Mode::gainReduction, 0.005f, -1 } };

    for (const auto& c : cases)
    {
        auto& meter = c.mode == Mode::stereoLevel ? stereo : reduction;
        MeterAccess (meter).level = { 0.0f, 0.0f };
        MeterAccess (meter).peak = { c.peak, c.peak };

        const auto lit = litSegments (draw (meter), c.mode, 0);
        const auto expected = c.segment < 0 ? std::vector<int>() : std::vector<int> { c.segment };
        EXPECT_EQ (lit, expected) << "peak " << c.peak;
    }
}

TEST_F (LedMeterDrawing, LitSegmentsDarkenWithTheLightsOff)
{
    MeterAccess (stereo).level = { 1.0f, 1.0f };
    MeterAccess (stereo).peak = { 1.0f, 1.0f };
    look.lf.lightsOn = false;
    // With the lights off, even a full bar and peak leave every segment centre below the lit
    // threshold.
    EXPECT_TRUE (litSegments (draw (stereo), Mode::stereoLevel, 0).empty());
}

TEST_F (LedMeterDrawing, GlowingSegmentsAreTheSameAtEverySize)
{
    look.lf.glowAmount = 1.0f;
    // A short bar of eight segments: near the end of a bar every glow is copied where it lies
    // (deeper in, the meter copies them all at once from a kept image).
    MeterAccess (stereo).level = { 8.0f / 120.0f, 0.0f };
    constexpr int width = 30;
    const std::set<int> everyOther { 0, 2, 4, 6 };

    // 262 px was the height at which no segment glowed, 263 the one at which a third did.
    for (const auto height : { 262, 263, 300 })
    {
        stereo.setSize (width, height);
        const MeterLayout layout (width, height);
        const auto drawing = recordDrawing (width, height, [this] (juce::Graphics& g) { stereo.paintEntireComponent (g, true); });

        // Segment glows are copies of a kept square glow image, placed to the nearest pixel.
        std::set<int> glowing;
        // Glow copies are recognised as square image draws centred within half a pixel of channel
        // 0's centre line.
        for (const auto& draw : drawing->imageDraws)
            if (draw.width == draw.height && std::abs (draw.centre.x - layout.columnCentreX (Mode::stereoLevel, 0)) <= 0.5f)
                glowing.insert (layout.indexAt (Mode::stereoLevel, draw.centre.y));

        EXPECT_EQ (glowing, everyOther) << "height " << height;
    }
}

TEST_F (LedMeterDrawing, TooNarrowForColumnsDrawsNoSegments)
{
    MeterAccess (stereo).level = { 1.0f, 1.0f };

    // Column width is (width − 9) / 2. At width 8 that is −0.5 px, so nothing is drawn; at width
    // 12 it is 1.5 px.
    for (const auto width : { 3, 6, 8 })
        EXPECT_EQ (countPixelsNear (draw (stereo, width, 200), accentEmerald, 40), 0) << "width " << width;

    EXPECT_GT (countPixelsNear (draw (stereo, 12, 200), accentEmerald, 40), 0);
}

TEST_F (LedMeterDrawing, KeptLayersFollowEveryChange)
{
    // A meter that drew before a change must look like a meter drawing for the first time after
    // it. With a worker, the glows of a new size or look are drawn off the paint: once they are
    // in, the meter looks fresh all the same.
    look.lf.glowAmount = 1.0f;
    juce::ThreadPool pool (1);
    bool withWorker = false;
    // With a worker, renders once, waits for the pool to empty, and checks takeBuiltGlows against
    // whether the change should have rebuilt the glows. Either way, the used meter must then
    // render the same as a new meter given the same mode, label, level, peak and glass phase.
    const auto looksFresh = [&] (VerticalLedMeter& used, bool glowsRedrawn = false) {
        if (withWorker)
        {
            renderComponent (used);
            while (pool.getNumJobs() > 0)
                juce::Thread::sleep (1);
            EXPECT_EQ (used.takeBuiltGlows(), glowsRedrawn) << "glows from the worker";
        }
        VerticalLedMeter fresh (MeterAccess (used).mode, MeterAccess (used).label);
        MeterAccess (fresh).level = MeterAccess (used).level;
        MeterAccess (fresh).peak = MeterAccess (used).peak;
        MeterAccess (fresh).glassPhase = MeterAccess (used).glassPhase;
        fresh.setSize (used.getWidth(), used.getHeight());
        return imagesEqual (renderComponent (used), renderComponent (fresh));
    };

    for (const auto worker : { false, true })
    {
        withWorker = worker;
        for (auto* meter : { &stereo, &reduction })
        {
            // Passing the pool hands glow building to its one thread; nullptr keeps building on
            // the paint.
            meter->setGlowBuilder (worker ? &pool : nullptr);
            meter->setSize (30, 300);
            MeterAccess (*meter).level = { 0.4f, 0.7f };
            MeterAccess (*meter).peak = { 0.6f, 0.9f };
            // A first render, with its glow build drained and taken, ensures the changes below
            // start from a meter whose layers are already kept.
            renderComponent (*meter);
            while (pool.getNumJobs() > 0)
                juce::Thread::sleep (1);
            meter->takeBuiltGlows();

            MeterAccess (*meter).level = { 0.8f, 0.2f };
            EXPECT_TRUE (looksFresh (*meter)) << "level";
            MeterAccess (*meter).peak = { 0.85f, 0.3f };
            EXPECT_TRUE (looksFresh (*meter)) << "peak";
            MeterAccess (*meter).glassPhase = 2.0f;
            EXPECT_TRUE (looksFresh (*meter)) << "glass";
            look.lf.applyTheme (2, juce::Colour (0xff2563eb));
            // Theme, glow amount and size each require new glows. Lights and font changes must
            // show without rebuilding them.
            EXPECT_TRUE (looksFresh (*meter, true)) << "theme and glow colour";
            look.lf.glowAmount = 0.3f;
            EXPECT_TRUE (looksFresh (*meter, true)) << "glow amount";
            look.lf.lightsOn = false;
            EXPECT_TRUE (looksFresh (*meter)) << "lights";
            look.lf.lightsOn = true;
            EXPECT_TRUE (looksFresh (*meter)) << "lights on again";
            meter->setSize (26, 240);
            EXPECT_TRUE (looksFresh (*meter, true)) << "size";
            look.lf.fontIndex = 4;
            EXPECT_TRUE (looksFresh (*meter)) << "font";

            // Restores the look so the next meter and pass start from the fixture's state. The
            // builder is reset before the pool goes out of scope at the end of the test.
            look.lf.applyTheme (0, juce::Colour (0xffffa024));
            look.lf.glowAmount = 1.0f;
            look.lf.fontIndex = 0;
            meter->setGlowBuilder (nullptr);
        }
    }
}

// The glass's shade and sheen change across the meter only: the rows between its rounded ends
// copied from one drawn row are the very rows a drawing of them all gives, at every size, sway,
// lights state and display scale.
TEST_F (LedMeterDrawing, GlassShadeCopiedRowsAreTheDrawnOnes)
{
    for (const auto size : { juce::Point<int> (28, 1020), juce::Point<int> (26, 240), juce::Point<int> (kWidth, kHeight), juce::Point<int> (27, 30) })
        for (const auto scale : { 1.0f, 1.25f, 1.5f, 2.0f, 3.0f })
        {
            // The meter redraws into the image it kept, over the last sway's drawing.
            juce::Image kept;
            for (const auto sway : { 0.0f, 0.035f, -0.04f })
                for (const auto lightsOn : { true, false })
                {
                    // The last argument chooses between drawing every row and copying the middle
                    // rows from a single drawn row; the two results must match exactly.
                    const auto allRows = MeterAccess::drawGlassShade (size, scale, sway, lightsOn, false);
                    const auto what = size.toString() + ", scale " + juce::String (scale) + ", sway " + juce::String (sway) + ", lights "
                                    + juce::String ((int) lightsOn);
                    EXPECT_TRUE (imagesEqual (MeterAccess::drawGlassShade (size, scale, sway, lightsOn, true), allRows)) << what;
                    MeterAccess::drawGlassShadeInto (kept, size, scale, sway, lightsOn);
                    EXPECT_TRUE (imagesEqual (kept, allRows)) << what << ", redrawn";
                }
        }
}

// The rim is copied only outside the area it leaves clear: inside it, a drawing of the rim at
// any of its strokes and any display scale leaves every pixel clear.
TEST_F (LedMeterDrawing, RimLeavesItsClearAreaClear)
{
    for (const auto size : { juce::Point<int> (28, 1020), juce::Point<int> (26, 240), juce::Point<int> (kWidth, kHeight), juce::Point<int> (12, 30) })
        for (const auto scale : { 1.0f, 1.25f, 1.5f, 2.0f, 3.0f })
            for (const auto stroke : { 0.85f, 1.6f })
            {
                // For meters taller than 100 px the clear area must not be empty, so the
                // copy-outside-it path is actually exercised.
                const auto clear = MeterAccess::rimClearArea (size);
                EXPECT_FALSE (clear.isEmpty() && size.y > 100) << size.toString();
                juce::Image image (juce::Image::ARGB, (int) std::ceil ((float) size.x * scale), (int) std::ceil ((float) size.y * scale), true);
                {
                    juce::Graphics g (image);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    MeterAccess::paintRim (g, size, juce::Colours::white, stroke);
                }
                // The clear area is scaled to device pixels, rounded outward to whole pixels and
                // clipped to the image. Every pixel inside must keep zero alpha after the rim is
                // stroked in white.
                const auto pixels = (clear.toFloat() * scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
                int touched = 0;
                for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
                    for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                        touched += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
                EXPECT_EQ (touched, 0) << size.toString() << ", scale " << scale << ", stroke " << stroke;
            }
}

// A live meter repaints only the rows whose look changed (the bar's end, the peak markers, the
// glass band and the level glow): a window that repaints just those rows shows what a fresh
// meter paints, frame after frame, through bursts, silences, a click and the lights.
TEST_F (LedMeterDrawing, LiveFramesRepaintOnlyWhatChangedAndLookFresh)
{
    // Simulates a window that repaints only dirty areas. It clears just those areas at device
    // scale, then paints the meter clipped to them, leaving the rest of the image as earlier
    // frames left it.
    const auto paintInto = [] (juce::Image& image, VerticalLedMeter& meter, int scale, const juce::RectangleList<int>& areas) {
        for (const auto& r : areas)
            image.clear (r * scale);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        g.reduceClipRegion (areas);
        meter.paintEntireComponent (g, true);
    };
    // The largest per-pixel channelDistance between two images of the same size.
    const auto worstDifference = [] (const juce::Image& a, const juce::Image& b) {
        int worst = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                worst = juce::jmax (worst, channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)));
        return worst;
    };

    // The editor's meters are 26 and 28 pixels wide. A window on a fast frame clock holds its
    // meters' repaints on all frames but one in `drawnEvery`: the frame drawn must show all
    // that moved meanwhile.
    const struct
    {
        VerticalLedMeter* meter;
        int width, scale, drawnEvery;
    } cases[] = { { &stereo, kWidth, 1, 1 }, { &stereo, 28, 2, 1 }, { &stereo, 27, 1, 1 }, { &reduction, kWidth, 2, 1 }, { &reduction, 26, 1, 1 }, { &stereo, 28, 1, 2 }, { &stereo, 26, 2, 3 }, { &reduction, 26, 1, 2 } };

    for (const auto& c : cases)
    {
        auto* meter = c.meter;
        const auto scale = c.scale;
        {
            juce::Component host;
            // setCachedComponentImage takes ownership of the recorder. The recorder collects the
            // repaint areas the meter requests through its host.
            auto* recorder = new RepaintRecorder();
            host.setCachedComponentImage (recorder);
            host.setBounds (0, 0, c.width, kHeight);
            host.setVisible (true);
            host.addAndMakeVisible (*meter);
            meter->setBounds (0, 0, c.width, kHeight);
            const auto bounds = meter->getLocalBounds();

            juce::Image window (juce::Image::ARGB, c.width * scale, kHeight * scale, true);
            paintInto (window, *meter, scale, bounds);
            // The setup's own repaints are discarded, so the first frame's areas come only from
            // the meter's updates.
            recorder->take (bounds);

            int partialFrames = 0;
            for (int frame = 0; frame < 150; ++frame)
            {
                // Bursts with a swinging level, each followed by a silence long enough to settle.
                const auto loud = (frame / 50) % 2 == 0;
                const auto swing = 0.5f + 0.45f * std::sin (0.21f * (float) frame);
                const auto magnitude = loud ? swing * swing : 0.0f;
                // Lights off at frame 30 and back on at frame 36. The click at frame 120 lands
                // inside the second burst.
                if (frame == 30 || frame == 36)
                    look.lf.lightsOn = frame == 36;
                if (frame == 120)
                    meter->mouseDown (makeMouseEvent (*meter, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));

                const auto drawn = frame % c.drawnEvery == 0;
                // On frames that are not drawn the meter holds its repaints. The next drawn
                // frame's requested areas must then cover everything that moved in between.
                meter->holdRepaints (! drawn);
                if (MeterAccess (*meter).mode == Mode::stereoLevel)
                    meter->pushStereoPeaks (magnitude, 0.6f * magnitude, kFrame);
                else
                    meter->pushGainReduction (18.0f * magnitude, kFrame);
                meter->tickGlassAnimation (2.35f * kFrame);

                const auto areas = recorder->take (bounds);
                if (! areas.isEmpty() && ! areas.containsRectangle (bounds))
                    ++partialFrames;
                paintInto (window, *meter, scale, areas);
                if (! drawn)
                    continue;

                // The fresh meter also takes the click flash, since that is visible for several
                // frames after frame 120.
                VerticalLedMeter fresh (MeterAccess (*meter).mode, MeterAccess (*meter).label);
                fresh.setBounds (bounds);
                MeterAccess (fresh).level = MeterAccess (*meter).level;
                MeterAccess (fresh).peak = MeterAccess (*meter).peak;
                MeterAccess (fresh).glassPhase = MeterAccess (*meter).glassPhase;
                MeterAccess (fresh).clickFlash = MeterAccess (*meter).clickFlash;
                juce::Image freshWindow (juce::Image::ARGB, c.width * scale, kHeight * scale, true);
                paintInto (freshWindow, fresh, scale, bounds);
                // Allows a difference of 1 per channel, for rounding between copied kept layers
                // and a direct paint.
                ASSERT_LE (worstDifference (window, freshWindow), 1) << MeterAccess (*meter).label << ", width " << c.width << ", scale " << scale << ", frame " << frame;
            }
            // More than 60 / drawnEvery partial repaints shows that the meter usually asks for
            // less than its whole bounds.
            EXPECT_GT (partialFrames, 60 / c.drawnEvery) << MeterAccess (*meter).label << ", scale " << scale;
            // Releases the hold and detaches the meter before the host goes out of scope, so the
            // next case can add the same fixture meter to a new host.
            meter->holdRepaints (false);
            host.removeChildComponent (meter);
        }
    }
}
