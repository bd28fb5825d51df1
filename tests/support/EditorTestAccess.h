#pragma once

#include "editor/PluginEditor.h"

using namespace Orvane::Ui;

// Test-only window on the hover bubble: what it shows and where its arrow points.
struct FloatingInfoPopoverTestAccess
{
    explicit FloatingInfoPopoverTestAccess (FloatingInfoPopover& p) : self (p) {}

    FloatingInfoPopover& self;
    juce::String& title = self.title;
    juce::String& body = self.body;
    bool& placedAbove = self.placedAbove;
    int& arrowX = self.arrowX;
};

// Test-only window on the plug-in window's inner state, for what no behaviour shows: the kept
// background and what it was drawn for, the readout's smoothed reading, the lamp's phase, the
// frame rate estimate and the frame drivers. Controls are found through the window's children
// (WindowControls.h). Shared by the tests and the benchmarks.
struct OrvaneAudioProcessorEditorTestAccess
{
    using Editor = OrvaneAudioProcessorEditor;

    explicit OrvaneAudioProcessorEditorTestAccess (Editor& e) : self (e) {}

    Editor& self;

    juce::Image& backgroundCache = self.backgroundCache;
    // What the kept background image was drawn for: size, display scale, theme and knob strip.
    const Editor::BackgroundKey& backgroundKey = self.backgroundKey;
    float& grReadoutDb = self.grReadoutDb;
    // The window paints the bypass lamp's glow around the button from its own phase.
    float& lavaPhase = self.lavaPhase;
    float& fpsEma = self.fpsEma;
    std::unique_ptr<juce::VBlankAttachment>& vblankAttachment = self.vblankAttachment;

    juce::Rectangle<int> getGainReadoutArea() const { return self.getGainReadoutArea(); }
    juce::String getGainReadoutText() const { return self.getGainReadoutText(); }
    void fitWindowToWorkArea (juce::Rectangle<int> workArea, juce::BorderSize<int> windowChrome)
    {
        self.fitWindowToWorkArea (workArea, windowChrome);
    }

    // Waits for a background being drawn off the message thread and takes it, for a case or a
    // measurement that needs the finished window now; returns whether one came in.
    bool finishBackgroundBuilds() { return self.finishBackgroundBuilds(); }
    // Waits for the drawings off the message thread to end, leaving them for the frames to take
    // in, as they would on screen.
    void waitForBackgroundBuilds()
    {
        while (self.backgroundBuilder->getNumJobs() > 0)
            juce::Thread::sleep (1);
    }
};

using EditorAccess = OrvaneAudioProcessorEditorTestAccess;
using PopoverAccess = FloatingInfoPopoverTestAccess;
