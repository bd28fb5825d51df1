#include "AnalyzerTestSupport.h"

#include "support/AllocationCounter.h"

#include <cmath>
#include <utility>

using namespace Orvane;
using namespace Orvane::Ui;
using namespace AnalyzerTest;

namespace
{
constexpr double kStartMs = 10000.0;

DetectorPeak peakAt (float hz, float levelDb = -20.0f, float strength = 0.5f)
{
    DetectorPeak peak;
    peak.active = 1;
    peak.freqHz = hz;
    peak.levelDb = levelDb;
    peak.strength = strength;
    return peak;
}

class AnalyzerMotion : public AnalyzerFixture
{
protected:
    // Runs frames dtMs apart and returns whether the last one asked for a repaint.
    bool frames (const UiSnapshot& snapshot, int count, double dtMs)
    {
        bool repainted = false;
        for (int i = 0; i < count; ++i)
        {
            clockMs += dtMs;
            repainted = view->tickDisplayMotion (snapshot, clockMs);
        }
        return repainted;
    }

    // Brings every display array to the snapshot's values, rises included.
    void settleAt (const UiSnapshot& snapshot)
    {
        frames (snapshot, 400, 16.0);
        inside().displaySnapshot = snapshot;
        for (size_t i = 0; i < kUiDisplayPoints; ++i)
            inside().peakTrace[i] = snapshot.outputDb[i];
        frames (snapshot, 2, 16.0);
    }

    double clockMs = kStartMs;
};
} // namespace

TEST_F (AnalyzerMotion, TimeStepIsMeasuredAndClamped)
{
    const auto loud = flatSnapshot (0.0f, 0.0f, 0.0f);
    const float tau = 0.012f; // default ballistics

    // First frame: 1/120 s whatever the clock says.
    view->tickDisplayMotion (loud, kStartMs);
    const float riseFirst = 1.0f - std::exp (-(1.0f / 120.0f) / tau);
    EXPECT_NEAR (inside().displaySnapshot.inputDb[5], -90.0f + 90.0f * riseFirst, 1e-3f);

    // 200 ms later: limited to 0.06 s.
    inside().displaySnapshot.inputDb.fill (-90.0f);
    view->tickDisplayMotion (loud, kStartMs + 200.0);
    EXPECT_NEAR (inside().displaySnapshot.inputDb[5], -90.0f + 90.0f * (1.0f - std::exp (-0.06f / tau)), 1e-3f);

    // 0.2 ms later: at least 0.001 s.
    inside().displaySnapshot.inputDb.fill (-90.0f);
    view->tickDisplayMotion (loud, kStartMs + 200.2);
    EXPECT_NEAR (inside().displaySnapshot.inputDb[5], -90.0f + 90.0f * (1.0f - std::exp (-0.001f / tau)), 1e-3f);
    EXPECT_DOUBLE_EQ (inside().lastMotionMs, kStartMs + 200.2);
}

TEST_F (AnalyzerMotion, FallIsSpeedLimitedSnapsOntoTheTargetAndThenStopsRepainting)
{
    settleAt (flatSnapshot (-10.0f, -10.0f, 0.0f));
    EXPECT_FALSE (frames (flatSnapshot (-10.0f, -10.0f, 0.0f), 1, 16.0));

    // A 40 dB drop: the speed grows by A·dt per frame up to V = 88 dB/s (snappy), full scale.
    const auto quiet = flatSnapshot (-50.0f, -50.0f, 0.0f);
    float expected = -10.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 30; ++i)
    {
        velocity = std::min (velocity + 175.0f * 0.016f, 88.0f);
        const float scale = juce::jlimit (0.24f, 1.0f, (expected + 50.0f) / 14.0f);
        expected = std::max (-50.0f, expected - scale * velocity * 0.016f);
        if (expected <= -50.0f + 0.02f)
            expected = -50.0f;
        frames (quiet, 1, 16.0);
        ASSERT_NEAR (inside().displaySnapshot.inputDb[0], expected, 1e-3f) << i;
    }
    EXPECT_LE (inside().inFallVel[0], 88.0f);

    frames (quiet, 200, 16.0);
    EXPECT_EQ (inside().displaySnapshot.inputDb[64], -50.0f);
    EXPECT_EQ (inside().inFallVel[64], 0.0f);
    EXPECT_FALSE (frames (quiet, 1, 16.0));
}

TEST_F (AnalyzerMotion, SmallDropFallsAtTheMinimumScale)
{
    settleAt (flatSnapshot (-10.0f, -10.0f, 0.0f));
    frames (flatSnapshot (-13.0f, -13.0f, 0.0f), 1, 10.0);
    // velocity 1.75 dB/s after one 10 ms frame, scaled by 0.24.
    EXPECT_NEAR (inside().displaySnapshot.inputDb[0], -10.0f - 0.24f * 1.75f * 0.01f, 1e-5f);
}

TEST_F (AnalyzerMotion, PeakTraceHoldsThenFallsButNeverBelowTheOutput)
{
    struct Case
    {
        int ballistics;
        float holdSec;
    };

    for (const auto c : { Case { 0, 0.72f }, Case { 2, 0.14f } })
    {
        ProcessorAccess::settings (*processor).ballistics = c.ballistics;
        view = std::make_unique<SpectralAnalyzerView> (*processor);
        clockMs = kStartMs;
        settleAt (flatSnapshot (-10.0f, -10.0f, 0.0f));

        // The output drops away; the trace stays for the hold time.
        const auto dropped = flatSnapshot (-60.0f, -60.0f, 0.0f);
        const int holdFrames = static_cast<int> (c.holdSec / 0.01f);
        frames (dropped, holdFrames - 1, 10.0);
        EXPECT_EQ (inside().peakTrace[10], -10.0f) << c.ballistics;
        frames (dropped, 3, 10.0);
        EXPECT_LT (inside().peakTrace[10], -10.0f) << c.ballistics;

        frames (dropped, 600, 10.0);
        EXPECT_EQ (inside().peakTrace[10], inside().displaySnapshot.outputDb[10]);
        EXPECT_GE (inside().peakTrace[10], -60.0f);

        // A rising output takes the trace with it at once.
        frames (flatSnapshot (-5.0f, -5.0f, 0.0f), 1, 10.0);
        EXPECT_EQ (inside().peakTrace[10], inside().displaySnapshot.outputDb[10]);
        EXPECT_EQ (inside().peakHoldSec[10], c.holdSec);
    }
}

TEST_F (AnalyzerMotion, ReductionFallsSlowerThanTheSpectra)
{
    settleAt (flatSnapshot (-10.0f, -20.0f, 10.0f));
    frames (flatSnapshot (-30.0f, -30.0f, 0.0f), 10, 10.0);
    const float spectrumFall = -10.0f - inside().displaySnapshot.inputDb[3];
    const float reductionFall = 10.0f - inside().displaySnapshot.reductionDb[3];
    EXPECT_GT (spectrumFall, 0.0f);
    EXPECT_GT (reductionFall, 0.0f);
    EXPECT_LT (reductionFall, spectrumFall);
    EXPECT_LE (inside().redFallVel[3], 0.42f * 88.0f);
}

TEST_F (AnalyzerMotion, LightsOffDecaysTowardSilenceAndFreezesMarkersAndBackdrop)
{
    inside().detectButton.setToggleState (true, juce::dontSendNotification);
    auto snapshot = flatSnapshot (-10.0f, -16.0f, 6.0f);
    snapshot.peaks[0] = peakAt (1000.0f);
    settleAt (snapshot);
    ASSERT_TRUE (inside().markers[0].active);
    const auto marker = inside().markers[0];

    auto& look = OrvaneTheme::getSharedLookAndFeel();
    look.applyTheme (15, look.glowColour); // mandala
    look.lightsOn = false;
    const float phase = inside().animPhase;

    // The snapshot handed in is ignored: only the decay happens.
    const auto silent = flatSnapshot (0.0f, 0.0f, 0.0f);
    EXPECT_TRUE (frames (silent, 1, 20.0));
    const float a = std::exp (-0.02f / 0.068f);
    const float b = std::exp (-0.02f / 0.088f);
    EXPECT_NEAR (inside().displaySnapshot.inputDb[0], a * -10.0f + (1.0f - a) * -90.0f, 1e-4f);
    EXPECT_NEAR (inside().displaySnapshot.outputDb[0], a * -16.0f + (1.0f - a) * -90.0f, 1e-4f);
    EXPECT_NEAR (inside().peakTrace[0], b * -16.0f + (1.0f - b) * -90.0f, 1e-4f);
    EXPECT_NEAR (inside().displaySnapshot.reductionDb[0], a * 6.0f, 1e-4f);
    EXPECT_EQ (inside().latestSnapshot.inputDb[0], -10.0f);

    frames (silent, 400, 20.0);
    EXPECT_LE (inside().displaySnapshot.inputDb[0], -89.6f);
    EXPECT_LE (inside().displaySnapshot.reductionDb[0], 0.015f);
    EXPECT_FALSE (frames (silent, 1, 20.0));
    EXPECT_EQ (inside().animPhase, phase);
    EXPECT_EQ (inside().markers[0].lifeSec, marker.lifeSec);

    // Lights back on: everything resumes from the decayed values.
    look.lightsOn = true;
    frames (snapshot, 1, 20.0);
    EXPECT_GT (inside().animPhase, phase);
    EXPECT_GT (inside().displaySnapshot.inputDb[0], -89.6f);
}

TEST_F (AnalyzerMotion, MandalaThemeRepaintsEveryFrameAndWrapsItsPhase)
{
    const auto silent = flatSnapshot (-90.0f, -90.0f, 0.0f);
    frames (silent, 3, 10.0);
    EXPECT_FALSE (frames (silent, 1, 10.0));

    auto& look = OrvaneTheme::getSharedLookAndFeel();
    look.applyTheme (15, look.glowColour);
    ASSERT_EQ (look.getCurrentPalette().renderMode, 4);
    EXPECT_TRUE (frames (silent, 1, 10.0));
    EXPECT_NEAR (inside().animPhase, 0.9f * 0.01f, 1e-6f);

    inside().animPhase = 6283.18f;
    frames (silent, 1, 10.0);
    EXPECT_NEAR (inside().animPhase, 6283.18f + 0.009f - 6283.185f, 1e-3f);
}

TEST_F (AnalyzerMotion, MandalaAloneRepaintsOnEveryOtherFastFrame)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    look.applyTheme (15, look.glowColour);
    const auto silent = flatSnapshot (-90.0f, -90.0f, 0.0f);
    frames (silent, 3, 10.0);

    // A 144 Hz frame clock: the phase moves on every frame, the mandala is drawn on every other.
    int repaints = 0;
    bool last = false;
    for (int frame = 0; frame < 40; ++frame)
    {
        const auto phase = inside().animPhase;
        const auto repainted = frames (silent, 1, 1000.0 / 144.0);
        EXPECT_GT (inside().animPhase, phase);
        EXPECT_FALSE (repainted && last) << "frame " << frame;
        last = repainted;
        repaints += repainted ? 1 : 0;
    }
    EXPECT_GE (repaints, 19);

    // Moving spectra are drawn at the same pace, with the mandala: on every other frame of a
    // fast clock, on every frame of a 60 Hz one.
    for (const auto& [gapMs, most] : { std::pair<double, int> { 1000.0 / 144.0, 3 }, std::pair<double, int> { 1000.0 / 60.0, 6 } })
    {
        int moving = 0;
        for (int frame = 0; frame < 6; ++frame)
            moving += frames (flatSnapshot (frame % 2 == 0 ? -20.0f : -40.0f, -30.0f, 2.0f), 1, gapMs) ? 1 : 0;
        EXPECT_EQ (moving, most) << gapMs;
    }
}

// A change made on a frame the fast clock skips is drawn on the next frame due, though
// nothing moves any more by then.
TEST_F (AnalyzerMotion, MoveOnASkippedFrameIsDrawnWithTheNext)
{
    const auto at = [] (float inputDb) { return flatSnapshot (inputDb, -34.0f, 0.0f); };
    frames (at (-30.0f), 100, 10.0);

    // Each drop is just above the visible step and lands on its target at once.
    EXPECT_TRUE (frames (at (-30.018f), 1, 13.0));
    EXPECT_FALSE (frames (at (-30.036f), 1, 1000.0 / 144.0));
    EXPECT_EQ (inside().displaySnapshot.inputDb[0], -30.036f);
    EXPECT_TRUE (frames (at (-30.036f), 1, 1000.0 / 144.0));
    EXPECT_FALSE (frames (at (-30.036f), 1, 1000.0 / 144.0));
}

TEST_F (AnalyzerMotion, DragInProgressKeepsRepainting)
{
    const auto silent = flatSnapshot (-90.0f, -90.0f, 0.0f);
    frames (silent, 3, 10.0);
    inside().dragNode = 2;
    EXPECT_TRUE (frames (silent, 1, 10.0));
}

//==============================================================================
TEST_F (AnalyzerMotion, MarkersMergeWithinAQuarterOctaveAndTakeNewSlotsBeyond)
{
    inside().detectButton.setToggleState (true, juce::dontSendNotification);
    auto snapshot = flatSnapshot (-30.0f, -30.0f, 0.0f);
    snapshot.peaks[0] = peakAt (1160.0f, -20.0f, 0.4f);
    frames (snapshot, 1, 10.0);
    ASSERT_TRUE (inside().markers[0].active);
    EXPECT_EQ (inside().markers[0].freqHz, 1160.0f);
    EXPECT_EQ (inside().markers[0].levelDb, -20.0f);
    EXPECT_EQ (inside().markers[0].lifeSec, 2.0f);

    // 1000 Hz is 0.214 octave below: merged, frequency smoothed, level drops by 1.5 dB at most.
    snapshot.peaks[0] = peakAt (1000.0f, -40.0f, 0.1f);
    frames (snapshot, 1, 10.0);
    EXPECT_NEAR (inside().markers[0].freqHz, 0.65f * 1160.0f + 0.35f * 1000.0f, 1e-2f);
    EXPECT_EQ (inside().markers[0].levelDb, -21.5f);
    EXPECT_FLOAT_EQ (inside().markers[0].strength, 0.85f * 0.4f);
    EXPECT_FALSE (inside().markers[1].active);

    // A fresh marker at 1170 Hz; a peak 0.226 octave below it takes another slot.
    inside().markers = {};
    snapshot.peaks[0] = peakAt (1170.0f);
    frames (snapshot, 1, 10.0);
    snapshot.peaks[0] = peakAt (1000.0f);
    frames (snapshot, 1, 10.0);
    EXPECT_TRUE (inside().markers[1].active);
    EXPECT_EQ (inside().markers[1].freqHz, 1000.0f);

    // A marker below 20 Hz is compared as 20 Hz.
    inside().markers = {};
    inside().markers[0] = { true, 5.0f, -30.0f, 0.5f, 1.0f };
    snapshot.peaks[0] = peakAt (21.0f);
    frames (snapshot, 1, 10.0);
    EXPECT_FALSE (inside().markers[1].active);
    EXPECT_EQ (inside().markers[0].lifeSec, 2.0f);
}

TEST_F (AnalyzerMotion, ThirteenPeaksReplaceTheMarkerWithTheLeastLife)
{
    inside().detectButton.setToggleState (true, juce::dontSendNotification);
    auto snapshot = flatSnapshot (-30.0f, -30.0f, 0.0f);
    const auto hz = [] (int k) { return 40.0f * std::exp2 (0.5f * static_cast<float> (k)); };

    for (int k = 0; k < 8; ++k)
        snapshot.peaks[k] = peakAt (hz (k));
    frames (snapshot, 1, 10.0);

    for (auto& peak : snapshot.peaks)
        peak = {};
    for (int k = 8; k < 13; ++k)
        snapshot.peaks[k - 8] = peakAt (hz (k));
    frames (snapshot, 1, 10.0);

    // The first eight aged one frame more; the twelfth slot filled before the thirteenth came.
    // The evicted marker takes the new peak's own values, not a blend with the old resonance.
    for (const auto& marker : inside().markers)
        EXPECT_TRUE (marker.active);
    EXPECT_EQ (inside().markers[0].freqHz, hz (12));
    EXPECT_EQ (inside().markers[0].levelDb, -20.0f);
    EXPECT_EQ (inside().markers[0].lifeSec, 2.0f);
    EXPECT_EQ (inside().markers[1].freqHz, hz (1));
}

TEST_F (AnalyzerMotion, MarkersFadeOverTwoSecondsAndFreezeHoldsThem)
{
    inside().detectButton.setToggleState (true, juce::dontSendNotification);
    auto snapshot = flatSnapshot (-30.0f, -30.0f, 0.0f);
    snapshot.peaks[0] = peakAt (2000.0f);
    frames (snapshot, 1, 10.0);

    // DETECT off: no refresh, the marker ages out within 2 s and is emptied.
    inside().detectButton.setToggleState (false, juce::dontSendNotification);
    frames (snapshot, 100, 10.0);
    EXPECT_TRUE (inside().markers[0].active);
    EXPECT_NEAR (inside().markers[0].lifeSec, 1.0f, 1e-3f);

    // FREEZE on refreshes the life; frozen markers stand still and ask for no repaint.
    inside().freezeButton.setToggleState (true, juce::sendNotificationSync);
    inside().freezeButton.onClick();
    EXPECT_EQ (inside().markers[0].lifeSec, 2.0f);
    EXPECT_FALSE (frames (snapshot, 500, 10.0));
    EXPECT_EQ (inside().markers[0].lifeSec, 2.0f);

    inside().freezeButton.setToggleState (false, juce::dontSendNotification);
    inside().freezeButton.onClick();
    EXPECT_TRUE (frames (snapshot, 199, 10.0));
    EXPECT_TRUE (inside().markers[0].active);
    frames (snapshot, 2, 10.0);
    EXPECT_FALSE (inside().markers[0].active);
    EXPECT_EQ (inside().markers[0].levelDb, -90.0f);
    EXPECT_EQ (inside().markers[0].freqHz, 0.0f);
}

TEST_F (AnalyzerMotion, TheNoArgumentStepCopiesTheEnginesFrontSnapshot)
{
    OrvaneAudioProcessor& p = *processor;
    p.prepareToPlay (48000.0, 512);
    p.attachSnapshotReader();
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 16; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * static_cast<float> (block * 512 + i) / 48000.0f));
        p.processBlock (buffer, midi);
    }

    UiSnapshot expected;
    ASSERT_TRUE (p.getEngine().copyFrontSnapshot (expected));
    view->tickDisplayMotion();
    EXPECT_EQ (inside().latestSnapshot.inputDb, expected.inputDb);
    EXPECT_GT (inside().lastMotionMs, 0.0);

    // With the lights off the last snapshot stays.
    OrvaneTheme::getSharedLookAndFeel().lightsOn = false;
    inside().latestSnapshot.inputDb[0] = 1.0f;
    view->tickDisplayMotion();
    EXPECT_EQ (inside().latestSnapshot.inputDb[0], 1.0f);
    p.detachSnapshotReader();
    p.releaseResources();
}

TEST_F (AnalyzerMotion, TheStepAllocatesNothing)
{
    inside().detectButton.setToggleState (true, juce::dontSendNotification);
    auto snapshot = flatSnapshot (-20.0f, -26.0f, 6.0f);
    for (int k = 0; k < kUiDetectorPeaks; ++k)
        snapshot.peaks[k] = peakAt (100.0f * std::exp2 (static_cast<float> (k)));
    frames (snapshot, 2, 10.0);

    OrvaneTest::ScopedAllocationCounter counter;
    frames (flatSnapshot (-50.0f, -60.0f, 10.0f), 20, 10.0);
    frames (snapshot, 20, 10.0);
    OrvaneTheme::getSharedLookAndFeel().lightsOn = false;
    frames (snapshot, 20, 10.0);
    EXPECT_EQ (counter.count(), 0u);
}
