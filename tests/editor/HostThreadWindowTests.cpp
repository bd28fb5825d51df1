#include "EditorTestSupport.h"

#include "support/WindowControls.h"

#include "editor/PluginEditor.h"
#include "editor/PresetMenu.h"
#include "theme/HardwareLookAndFeel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Orvane::Ui;

namespace
{
constexpr int kLoadedProgram = 2;
constexpr int kLoadedFont = 9;
constexpr int kLoadedTheme = 5;
constexpr int kHostRounds = 30;

// A saved state that differs from a fresh window's in everything the window shows of it:
// settings, theme, program, and an undo history of one entry.
juce::MemoryBlock makeLoadedState()
{
    OrvaneAudioProcessor source;
    source.setCurrentProgram (kLoadedProgram);
    auto settings = source.getSettings();
    settings.fontIndex = kLoadedFont;
    settings.hoverGuidancePopouts = false;
    source.setSettings (settings);
    source.getLook().setThemeIndex (kLoadedTheme);
    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    return blob;
}

struct HostThreadWindowTest : OrvaneTest::ProcessorTest
{
    OrvaneEditorTest::ScopedLookState lookState;
    std::unique_ptr<OrvaneAudioProcessorEditor> editor = std::make_unique<OrvaneAudioProcessorEditor> (*processor);
    double clockMs = 10000.0;
    const juce::MemoryBlock loadedState = makeLoadedState();

    void TearDown() override { editor.reset(); }

    void frame()
    {
        clockMs += 1000.0 / 120.0;
        editor->tickMotionFrame (clockMs);
    }

    WindowControls ui() { return WindowControls (*editor); }

    // An undo step for the window to show, which a state load then takes away: a knob turned
    // and let go, as the window records it.
    void makeUndoStep()
    {
        setParameter (Orvane::Param::mix, 0.25f);
        ui().knob (0).onDragEnd();
        frame();
        ASSERT_TRUE (processor->getUndoPosition().canUndo);
    }

    void loadOnHostThread()
    {
        std::thread host ([this] { processor->setStateInformation (loadedState.getData(), static_cast<int> (loadedState.getSize())); });
        host.join();
    }

    void expectShowsLoadedState()
    {
        EXPECT_EQ (OrvaneTheme::getSharedLookAndFeel().fontIndex, kLoadedFont);
        EXPECT_FALSE (ui().button ("TIPS").getToggleState());
        EXPECT_EQ (ui().themeMenu().getSelectedId(), kLoadedTheme + 1);
        EXPECT_EQ (ui().presetMenu().getSelectedId(), kFirstFactoryPresetItemId + kLoadedProgram);
        EXPECT_FALSE (ui().button ("UNDO").isEnabled());
    }
};

// A state loaded on a host's thread reaches the window by its next frame, never by a call
// from that thread: until the frame the window shows what it showed.
TEST_F (HostThreadWindowTest, ShowsAStateLoadedOnAHostThreadOnItsNextFrame)
{
    makeUndoStep();
    ASSERT_TRUE (ui().button ("UNDO").isEnabled());
    ASSERT_TRUE (ui().button ("TIPS").getToggleState());

    loadOnHostThread();
    EXPECT_TRUE (ui().button ("UNDO").isEnabled());
    EXPECT_TRUE (ui().button ("TIPS").getToggleState());

    frame();
    expectShowsLoadedState();
}

// The settings panel, when open, shows the loaded settings too.
TEST_F (HostThreadWindowTest, OpenSettingsPanelShowsLoadedSettings)
{
    ui().button ("SETTINGS").triggerClick();
    OrvaneTest::runMessageLoopFor (5);
    ASSERT_TRUE (ui().settingsPanel().isVisible());

    loadOnHostThread();
    frame();
    EXPECT_EQ (ui().settingsPanel().settings.fontIndex, kLoadedFont);
    EXPECT_FALSE (ui().settingsPanel().settings.hoverGuidancePopouts);
}

// A host loading and saving over and over on its own thread while the window runs its frames
// and the user edits a node: every host call completes, and the window ends on the last load.
TEST_F (HostThreadWindowTest, FramesRunWhileAHostLoadsAndSaves)
{
    std::atomic<bool> hostDone { false };
    std::thread host ([this, &hostDone] {
        for (int round = 0; round < kHostRounds; ++round)
        {
            processor->setStateInformation (loadedState.getData(), static_cast<int> (loadedState.getSize()));
            juce::MemoryBlock saved;
            processor->getStateInformation (saved);
            (void) processor->getCurrentProgram();
        }
        hostDone = true;
    });

    juce::Random random (5);
    while (! hostDone.load())
    {
        {
            const auto stateLock = processor->lockState();
            auto node = processor->getEqNodes()[1];
            node.gain = random.nextFloat() * 6.0f;
            processor->updateEqNode (1, node, true);
        }
        frame();
        OrvaneTest::runMessageLoopFor (1);
    }
    host.join();

    frame();
    expectShowsLoadedState();
}
} // namespace
