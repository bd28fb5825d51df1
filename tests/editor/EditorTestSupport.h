#pragma once

#include "processor/ProcessorTestSupport.h"
#include "support/AnalyzerViewTestAccess.h"
#include "support/EditorTestAccess.h"
#include "support/LedMeterTestAccess.h"
#include "support/WindowControls.h"

#include "editor/PluginEditor.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemeTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace OrvaneEditorTest
{
// A processor and an empty user preset folder for every test.
struct PresetTest : OrvaneTest::ProcessorTest
{
    juce::File folder;

    void SetUp() override
    {
        folder = processor->getUserPresetsDirectory();
        folder.deleteRecursively();
        folder.createDirectory();
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File presetFile (const juce::String& fileName) const { return folder.getChildFile (fileName); }

    void writePreset (const juce::String& fileName, const juce::String& text) const
    {
        ASSERT_TRUE (presetFile (fileName).replaceWithText (text));
    }
};

// The drawing probes and the scoped look state are the theme tests' own.
using OrvaneThemeTest::channelDistance;
using OrvaneThemeTest::imagesEqual;
using OrvaneThemeTest::renderImage;
using OrvaneThemeTest::ScopedLookState;

inline OrvaneTheme::HardwareLookAndFeel& look() { return OrvaneTheme::getSharedLookAndFeel(); }

// Every pixel of the kept window's picture within the caches' few levels of a fresh one's.
inline void expectSameWithinCacheTolerance (const juce::Image& kept, const juce::Image& opened, const char* step)
{
    constexpr int kCacheTolerance = 4;
    int worst = 0, off = 0;
    juce::Rectangle<int> where;
    for (int y = 0; y < opened.getHeight(); ++y)
        for (int x = 0; x < opened.getWidth(); ++x)
        {
            const auto d = channelDistance (kept.getPixelAt (x, y), opened.getPixelAt (x, y));
            worst = juce::jmax (worst, d);
            if (d > kCacheTolerance)
            {
                ++off;
                where = where.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : where.getUnion ({ x, y, 1, 1 });
            }
        }
    EXPECT_EQ (off, 0) << step << ": largest difference " << worst << " within " << where.toString();
}

// Motion is not part of the look: puts a window's animations at rest, so that what two windows
// paint can be compared.
inline void holdMotionStill (OrvaneAudioProcessorEditor& window)
{
    const WindowControls ui (window);
    ui.wordmark().shimmer = ui.logo().shimmer = 0.0f;
    AnalyzerViewAccess (ui.graph()).animPhase = 0.0f;
    // The window paints the lamp's glow around the button from its own phase.
    EditorAccess (window).lavaPhase = ui.bypass().lavaPhase = 0.0f;
    for (auto* meter : { &ui.inMeter(), &ui.grMeter(), &ui.outMeter() })
        MeterAccess (*meter).glassPhase = 0.0f;
}

// A processor and the window built on it, at the window's initial size.
struct EditorTest : OrvaneTest::ProcessorTest
{
    ScopedLookState lookState;
    std::unique_ptr<OrvaneAudioProcessorEditor> editor;
    double clockMs = 10000.0;

    void SetUp() override { makeEditor(); }
    void TearDown() override { editor.reset(); }

    void makeEditor()
    {
        editor.reset();
        editor = std::make_unique<OrvaneAudioProcessorEditor> (*processor);
    }

    // One motion frame, a display frame's time after the last.
    void frame (double stepMs = 1000.0 / 120.0)
    {
        clockMs += stepMs;
        editor->tickMotionFrame (clockMs);
    }

    // A settings change that reaches the layout (the font) and the graph's live layers (the trace).
    void changeFontAndPeakTrace()
    {
        auto settings = processor->getSettings();
        settings.fontIndex = 12;
        settings.outputPeakTrace = ! settings.outputPeakTrace;
        editor->applySettings (settings);
    }

    OrvaneAudioProcessorEditor& e() { return *editor; }
    // The window's controls as a user finds them; its inner state where no behaviour shows it.
    WindowControls ui() { return WindowControls (*editor); }
    EditorAccess inside() { return EditorAccess (*editor); }

    // A click on a toggle as the window receives it: the press reaches the editor as a
    // listener, the button flips and acts, then the release reaches the editor.
    void userClick (juce::Button& button)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &button, &button, now, {}, now, 1, false);
        e().mouseDown (event);
        button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
        e().mouseUp (event);
    }
};
} // namespace OrvaneEditorTest
