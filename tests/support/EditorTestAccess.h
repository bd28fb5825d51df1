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

// Test-only window on the plug-in window: its children and the frame state, named as the
// window names them, to click a control, check where the layout put it or read what a frame
// left behind. Shared by the tests and the benchmarks.
struct OrvaneAudioProcessorEditorTestAccess
{
    using Editor = OrvaneAudioProcessorEditor;
    using Meter = OrvaneTheme::VerticalLedMeter;

    explicit OrvaneAudioProcessorEditorTestAccess (Editor& e) : self (e) {}

    Editor& self;

    SpectralAnalyzerView& analyzerView = self.analyzerView;
    QuenmarkBrand::OrvaneWordmark& wordmark = self.wordmark;
    QuenmarkBrand::LogoButton& logoButton = self.logoButton;
    juce::TextButton& undoButton = self.undoButton;
    juce::TextButton& redoButton = self.redoButton;
    juce::ComboBox& themeBox = self.themeBox;
    Orvane::Ui::GlowSwatchButton& glowButton = self.glowButton;
    juce::Slider& glowSlider = self.glowSlider;
    juce::TextButton& hardButton = self.hardButton;
    juce::TextButton& deltaButton = self.deltaButton;
    juce::TextButton& autoButton = self.autoButton;
    Orvane::Ui::LavaLampBypassButton& bypassButton = self.bypassButton;
    juce::TextButton& initButton = self.initButton;
    juce::ComboBox& presetBox = self.presetBox;
    juce::TextButton& saveButton = self.saveButton;
    juce::TextButton& abButton = self.abButton;
    juce::TextButton& copyAbButton = self.copyAbButton;
    juce::TextButton& manualButton = self.manualButton;
    juce::TextButton& tipsButton = self.tipsButton;
    juce::TextButton& settingsButton = self.settingsButton;
    SettingsOverlay& settingsOverlay = self.settingsOverlay;
    ManualAboutOverlay& manualOverlay = self.manualOverlay;
    Meter& inMeter = self.inMeter;
    Meter& grMeter = self.grMeter;
    Meter& outMeter = self.outMeter;
    std::array<juce::Slider, Editor::kNumKnobs>& knobs = self.knobs;
    FloatingInfoPopover& popover = self.popover;
    juce::Point<int>& lastHoverPos = self.lastHoverPos;
    juce::int64& hoverStartMs = self.hoverStartMs;
    bool& mouseInside = self.mouseInside;
    juce::Image& backgroundCache = self.backgroundCache;
    // What the kept background image was drawn for: size, display scale, theme and knob strip.
    const Editor::BackgroundKey& backgroundKey = self.backgroundKey;
    int& lastProgram = self.lastProgram;
    float& grReadoutDb = self.grReadoutDb;
    float& lavaPhase = self.lavaPhase;
    float& shimmerPhase = self.shimmerPhase;
    int& timerHz = self.timerHz;
    float& fpsEma = self.fpsEma;
    std::unique_ptr<juce::VBlankAttachment>& vblankAttachment = self.vblankAttachment;
    std::array<double, Editor::kNumKnobs>& lastKnobValues = self.lastKnobValues;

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
