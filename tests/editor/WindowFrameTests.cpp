/*
 * Checks the editor's motion frames from outside: the display-refresh and fallback-timer drivers,
 * the step and rate average each frame keeps, the analyzer snapshot the open window keeps filled,
 * and what the frames move or stop. The tests use the EditorTest fixture's editor, driving each
 * frame by hand with frame() and reading its state through inside(), ui() and look(). Hiding the
 * window, the bypass parameters or deleting the editor each stop or change the frames, and each
 * test checks that the next frame shows it.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The motion frames: what drives them, what they move, and when they stop.

using namespace Orvane::Ui;
using namespace OrvaneEditorTest;

namespace
{
TEST_F (EditorTest, FrameDriversKeepTheirSpacing)
{
    // The gaps between accepted calls are the rule under test: 5 ms after an accepted refresh is
    // refused and 8 ms is taken, while the fallback timer is refused at 10 ms and taken at 18.5
    // ms.
    EXPECT_TRUE (e().onDisplayRefresh (1000.0));
    EXPECT_FALSE (e().onDisplayRefresh (1005.0));
    EXPECT_TRUE (e().onDisplayRefresh (1008.0));
    EXPECT_FALSE (e().onFallbackTimer (1018.0));
    EXPECT_TRUE (e().onFallbackTimer (1026.5));

    auto settings = processor->getSettings();
    settings.visualLoad = 0;
    // With visualLoad at 0, a refresh 13.5 ms after the last accepted frame is refused and one at
    // 15.5 ms is taken.
    e().applySettings (settings);
    EXPECT_FALSE (e().onDisplayRefresh (1040.0));
    EXPECT_TRUE (e().onDisplayRefresh (1042.0));
}

TEST_F (EditorTest, FrameStepAndRateEstimate)
{
    frame();
    const auto before = inside().fpsEma;
    frame (300.0);
    // The long step enters the average as 20 with weight 0.08 against 0.92 for the old value.
    EXPECT_NEAR (inside().fpsEma, 0.92f * before + 0.08f * 20.0f, 1e-3f);
    for (int i = 0; i < 400; ++i)
        frame (1.0);
    // Many short steps drive the shown refresh rate to 240 and many long ones to 30, the two ends
    // the test reaches.
    EXPECT_EQ (ui().settingsPanel().uiRefreshHz, 240);
    for (int i = 0; i < 400; ++i)
        frame (500.0);
    EXPECT_EQ (ui().settingsPanel().uiRefreshHz, 30);
}

// The window is the analyzer snapshot's reader: while it is open every frame fills the
// snapshot, and once it has closed the next frame leaves silence behind.
TEST_F (EditorTest, TheSnapshotIsFilledWhileTheWindowIsOpen)
{
    processor->prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 512);
    int sample = 0;
    const auto playTone = [&] (int blocks) {
        for (int block = 0; block < blocks; ++block)
        {
            // The sample counter runs on across blocks, so the 1 kHz tone at amplitude 0.5 stays
            // continuous; the right channel is a copy of the left.
            for (int i = 0; i < 512; ++i, ++sample)
                buffer.setSample (0, i, 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * static_cast<float> (sample) / 48000.0f));
            buffer.copyFrom (1, 0, buffer, 0, 0, 512);
            processor->processBlock (buffer, midi);
        }
    };
    const auto loudestInput = [&] {
        UiSnapshot snapshot;
        EXPECT_TRUE (processor->getEngine().copyFrontSnapshot (snapshot));
        return *std::max_element (snapshot.inputDb.begin(), snapshot.inputDb.end());
    };

    playTone (8);
    EXPECT_GT (loudestInput(), -20.0f);

    editor.reset();
    playTone (8);
    // With no window open the frames stop filling the snapshot, so it reads -90 dB, the value here
    // for silence.
    EXPECT_EQ (loudestInput(), -90.0f);

    makeEditor();
    playTone (1);
    EXPECT_GT (loudestInput(), -20.0f);
    processor->releaseResources();
}

TEST_F (EditorTest, AHiddenWindowRunsNoFrames)
{
    juce::Component hostWindow;
    hostWindow.setVisible (true);
    hostWindow.addAndMakeVisible (e());
    frame();
    auto& wordmark = ui().wordmark();
    const auto shimmer = wordmark.shimmer;
    frame();
    EXPECT_GT (wordmark.shimmer, shimmer);

    // The host hides the window it holds the editor in: nothing moves, nothing is drawn.
    hostWindow.setVisible (false);
    const auto hiddenAt = wordmark.shimmer;
    for (int f = 0; f < 10; ++f)
        frame();
    EXPECT_EQ (wordmark.shimmer, hiddenAt);

    // Shown again, the frames run, with a step no longer than one frame's limit.
    hostWindow.setVisible (true);
    frame();
    EXPECT_GT (wordmark.shimmer, hiddenAt);
    // The step after being shown again stays below 0.1, so the hidden time is not made up in one
    // jump.
    EXPECT_LT (wordmark.shimmer - hiddenAt, 0.1f);
    hostWindow.removeChildComponent (&e());
}

TEST_F (EditorTest, BypassSwitchesTheLightsAndTheLavaLamp)
{
    frame();
    EXPECT_TRUE (look().lightsOn);
    EXPECT_FALSE (ui().bypass().lavaActive);

    setParameter (Orvane::Param::bypass, 1.0f);
    OrvaneEditorTest::renderImage (e().getWidth(), e().getHeight(), [this] (juce::Graphics& g) { e().paint (g); });
    const auto keyLit = inside().backgroundKey;
    const auto imageLit = inside().backgroundCache;
    frame();
    EXPECT_FALSE (look().lightsOn);
    // The lights are drawn over the static layer: its image stays.
    OrvaneEditorTest::renderImage (e().getWidth(), e().getHeight(), [this] (juce::Graphics& g) { e().paint (g); });
    EXPECT_TRUE (inside().backgroundKey == keyLit);
    EXPECT_TRUE (inside().backgroundCache == imageLit);
    EXPECT_TRUE (ui().bypass().lavaActive);
    EXPECT_FALSE (ui().wordmark().lightsShown);
    const auto phase = ui().bypass().lavaPhase;
    const auto shimmer = ui().wordmark().shimmer;
    frame();
    EXPECT_GT (ui().bypass().lavaPhase, phase);
    // While BYPASS holds the lights off, the wordmark's shimmer does not advance but the lava
    // phase does.
    EXPECT_EQ (ui().wordmark().shimmer, shimmer);

    // Power bypass wins over BYPASS: the lava lamp stops as well and the switch shows power off.
    setParameter (Orvane::Param::hostBypass, 1.0f);
    frame();
    EXPECT_FALSE (look().lightsOn);
    EXPECT_FALSE (ui().bypass().lavaActive);
    EXPECT_TRUE (ui().bypass().powerOff);

    setParameter (Orvane::Param::hostBypass, 0.0f);
    setParameter (Orvane::Param::bypass, 0.0f);
    frame();
    EXPECT_TRUE (look().lightsOn);
    EXPECT_TRUE (ui().wordmark().lightsShown);
    EXPECT_GT (ui().wordmark().shimmer, shimmer);
}

TEST_F (EditorTest, DeletingTheEditorStopsItsFrames)
{
    e().openSettings();
    editor.reset();
    // Timers set up by the settings panel may still fire here; the test passes if running the loop
    // after the deletion does not fail.
    OrvaneTest::runMessageLoopFor (50);
    SUCCEED();
}
} // namespace
