#include "EditorTestSupport.h"

#include "support/EditorTestAccess.h"
#include "support/RepaintRecorder.h"
#include "support/RingingSaw.h"

#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Orvane::Ui;

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr double kFrameMs = 1000.0 / 120.0;
// The audio that plays during one display frame.
constexpr int kSamplesPerFrame = 400;
constexpr int kCacheTolerance = 4;

// The window on a processor with audio running, as the screen shows it: every frame renders
// exactly the areas the window asked to have repainted, as a window on screen does.
struct GainReadoutRouteTest : OrvaneTest::ProcessorTest
{
    OrvaneEditorTest::ScopedLookState lookState;
    std::unique_ptr<OrvaneAudioProcessorEditor> editor;
    juce::Component host;
    RepaintRecorder* recorder = new RepaintRecorder();
    juce::Image screen;
    juce::AudioBuffer<float> buffer { 2, kSamplesPerFrame };
    juce::MidiBuffer midi;
    double clockMs = 10000.0;
    OrvaneTest::RingingSaw source { kSampleRate };

    void SetUp() override
    {
        processor->prepareToPlay (kSampleRate, 512);
        editor = std::make_unique<OrvaneAudioProcessorEditor> (*processor);
        host.setCachedComponentImage (recorder);
        host.setBounds (editor->getLocalBounds());
        host.setVisible (true);
        host.addAndMakeVisible (*editor);
        screen = juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        editor->repaint();
    }

    void TearDown() override
    {
        host.removeChildComponent (editor.get());
        editor.reset();
    }

    WindowControls ui() { return WindowControls (*editor); }
    EditorAccess inside() { return EditorAccess (*editor); }

    // What the readout and the gain-reduction meter cover.
    juce::Rectangle<int> watched() { return inside().getGainReadoutArea().getUnion (ui().grMeter().getBounds()); }

    // A bright sawtooth with a ringing partial: the harsh synth program cuts it hard.
    void playAudio()
    {
        source.fill (buffer, kSamplesPerFrame);
        processor->processBlock (buffer, midi);
    }

    void play (double seconds)
    {
        for (int f = 0; f < (int) std::ceil (seconds * 1000.0 / kFrameMs); ++f)
        {
            playAudio();
            clockMs += kFrameMs;
            editor->tickMotionFrame (clockMs);

            // Only what the readout and the meter show is rendered: nothing else is looked at.
            auto asked = recorder->take (editor->getLocalBounds());
            asked.clipTo (watched());
            if (asked.isEmpty())
                continue;
            juce::Graphics g (screen);
            g.reduceClipRegion (asked);
            editor->paintEntireComponent (g, true);
        }
    }

    // The screen's readout and meter against what the window would paint there now, within
    // the few levels the meter's kept images may differ by.
    void expectScreenShowsTheWindowAsItIs (const char* route)
    {
        const auto now = OrvaneEditorTest::renderImage (editor->getWidth(), editor->getHeight(),
                                                        [this] (juce::Graphics& g) { editor->paintEntireComponent (g, true); });
        const auto area = watched();
        int stale = 0, worst = 0;
        juce::Rectangle<int> where;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto d = OrvaneEditorTest::channelDistance (screen.getPixelAt (x, y), now.getPixelAt (x, y));
                worst = juce::jmax (worst, d);
                if (d > kCacheTolerance)
                {
                    ++stale;
                    where = where.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : where.getUnion ({ x, y, 1, 1 });
                }
            }
        EXPECT_EQ (stale, 0) << route << ": largest difference " << worst << " within " << where.toString();
    }
};

// The harsh synth program cuts; the transparent program reached by the comparison slots or by
// undo cuts nothing: the readout comes down to 0.0 on screen and the meter goes dark.
TEST_F (GainReadoutRouteTest, ReadoutAndMeterComeDownToNothingAfterSlotsAndUndo)
{
    const auto choose = [this] (int program) { ui().presetMenu().setSelectedId (program + 1, juce::sendNotificationSync); };
    const auto expectNothingShown = [this] (const char* route) {
        ASSERT_EQ (plain (Orvane::Param::depth), 0.0f) << route;
        play (3.0);
        EXPECT_EQ (inside().getGainReadoutText(), juce::String ("GR  0.0 DB")) << route;
        expectScreenShowsTheWindowAsItIs (route);
    };

    choose (2);
    play (1.5);
    ASSERT_GT (inside().grReadoutDb, 1.0f) << "the program cuts the test signal";

    editor->switchComparisonSlot(); // slot A becomes B
    play (0.5);
    editor->applyInitialPreset();
    play (0.5);
    editor->switchComparisonSlot(); // back to A, the harsh program
    play (1.0);
    ASSERT_GT (inside().grReadoutDb, 1.0f);
    editor->switchComparisonSlot(); // B again: the transparent program
    expectNothingShown ("slots");

    choose (2);
    play (1.5);
    editor->applyInitialPreset();
    play (0.5);
    ASSERT_TRUE (editor->undoStep());
    play (1.0);
    ASSERT_GT (inside().grReadoutDb, 1.0f);
    ASSERT_TRUE (editor->redoStep());
    expectNothingShown ("undo and redo");
}
} // namespace
