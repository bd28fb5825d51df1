#pragma once

#include "analyzer/SpectralAnalyzerView.h"
#include "editor/CustomButtons.h"
#include "editor/FloatingInfoPopover.h"
#include "editor/KnobTable.h"
#include "overlays/ManualAboutOverlay.h"
#include "overlays/SettingsOverlay.h"
#include "processor/PluginProcessor.h"
#include "theme/BrandMarks.h"
#include "theme/ThemePalettes.h"
#include "theme/VerticalLedMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <mutex>
#include <tuple>

struct OrvaneAudioProcessorEditorTestAccess;

namespace Orvane::Ui
{
// The colours of the two accented knobs, derived from the glow colour so that the depth knob
// always stands apart from it and the mix knob sits at a fixed hue distance.
struct KnobAccentColours
{
    juce::Colour depth;
    juce::Colour mix;
};

KnobAccentColours makeKnobAccentColours (juce::Colour glow, const OrvaneTheme::ThemePalette& palette);

// The plug-in window: header deck, analyzer, meters and knob strip, with the settings panel
// and the manual as overlays. It has no animation thread: one motion frame per displayed frame
// advances everything that moves. A repaint of the window redraws every child with it (none
// keeps an image of its own), so a change of the look repaints the window alone. Message
// thread only.
class OrvaneAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    static constexpr int kNumKnobs = (int) kKnobTable.size();
    static constexpr int kNumModeButtons = 4;
    static constexpr int kInitialWidth = 1140;
    static constexpr int kInitialHeight = 660;
    static constexpr int kMinWidth = 860;
    static constexpr int kMinHeight = 500;
    static constexpr int kMaxWidth = 1920;
    static constexpr int kMaxHeight = 1200;
    static constexpr float kMaxGlowAmount = 2.0f;
    static constexpr int kEcoVisualLoad = 0;

    explicit OrvaneAudioProcessorEditor (OrvaneAudioProcessor&);
    ~OrvaneAudioProcessorEditor() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void parentHierarchyChanged() override;

    //==============================================================================
    // Theme and settings.
    void applyVisualTheme (int themeIndex, juce::Colour glow);
    void applySettings (const Orvane::Settings& newSettings);

    //==============================================================================
    // Frame clock. The two drivers take the clock reading (high-resolution ms) so that their
    // skip rules can be driven directly; each returns whether it ran a frame.
    bool onDisplayRefresh (double nowMs);
    bool onFallbackTimer (double nowMs);
    void tickMotionFrame();
    void tickMotionFrame (double nowMs);

    //==============================================================================
    // Undo, redo, comparison slots.
    void refreshUndoRedoButtons();
    void syncProgramControls();
    bool undoStep();
    bool redoStep();
    void switchComparisonSlot();
    void copyComparisonSlot();

    //==============================================================================
    // Control actions.
    void openGlowColorPicker();
    void openBrandColorPicker (juce::Component& anchor, const juce::String& title, juce::Colour current,
                               std::function<void (juce::Colour)> receiver);
    void applyGlowIntensityFromSlider();
    void applyInitialPreset();
    void applyThemeFromMenu();
    void openManual();
    void openSettings();
    void setHoverGuidanceFromTips();
    bool exportDiagnostics();

    // Presets.
    void refreshUserPresetCombo (const juce::String& selectName);
    void onPresetMenuChanged();
    void openSaveUserPresetPopup();
    void saveUserPreset (const juce::String& name);
    void deleteUserPreset (const juce::File& file);

    //==============================================================================
    // Hover guidance. The wall-clock forms are for driving the rest timer directly.
    void updateHoverPopover();
    void updateHoverPopover (juce::int64 wallNowMs);
    HoverInfo resolveHoverInfo (juce::Point<int> p) const;

private:
    friend struct ::OrvaneAudioProcessorEditorTestAccess;

    // Keeps the whole window (this editor and the chrome around it: frame, title bar, notices)
    // inside the screen's work area: lowers the largest size to what fits, never below the
    // smallest, and shrinks the editor if it is larger. The standalone window calls it through
    // parentHierarchyChanged; hosts size their own windows.
    void fitWindowToWorkArea (juce::Rectangle<int> workArea, juce::BorderSize<int> windowChrome);

    //==============================================================================
    // Layout figures shared by the layout, the painter and the hover regions.
    // The text scale's share of the larger knob strip and labels: 0 at scale 1, 1 at scale 4.
    static float getTextScaleShare();
    int getKnobStripHeight() const;
    juce::Rectangle<int> getKnobStripArea() const;
    juce::Rectangle<int> getGainReadoutArea() const;
    // What a new reading repaints: the readout with a margin around it.
    juce::Rectangle<int> getGainReadoutRepaintArea() const;
    juce::Rectangle<int> getKnobHoverArea (int knobIndex) const;

    //==============================================================================
    OrvaneAudioProcessor& audioProcessor;

    SpectralAnalyzerView analyzerView;
    QuenmarkBrand::OrvaneWordmark wordmark;
    QuenmarkBrand::LogoButton logoButton;
    juce::TextButton undoButton { "UNDO" };
    juce::TextButton redoButton { "REDO" };
    juce::ComboBox themeBox;
    Orvane::Ui::GlowSwatchButton glowButton;
    juce::Slider glowSlider;
    juce::TextButton hardButton { "HARD" };
    juce::TextButton deltaButton { "DELTA" };
    juce::TextButton autoButton { "AUTO" };
    Orvane::Ui::LavaLampBypassButton bypassButton;
    juce::TextButton initButton { "INIT" };
    juce::ComboBox presetBox;
    juce::TextButton saveButton { "SAVE" };
    juce::TextButton abButton { "A / B" };
    juce::TextButton copyAbButton { "A>B" };
    juce::TextButton manualButton { "MANUAL" };
    juce::TextButton tipsButton { "TIPS" };
    juce::TextButton settingsButton { "SETTINGS" };
    SettingsOverlay settingsOverlay;
    ManualAboutOverlay manualOverlay;
    OrvaneTheme::VerticalLedMeter inMeter { OrvaneTheme::VerticalLedMeter::Mode::stereoLevel, "IN" };
    OrvaneTheme::VerticalLedMeter grMeter { OrvaneTheme::VerticalLedMeter::Mode::gainReduction, "GR" };
    OrvaneTheme::VerticalLedMeter outMeter { OrvaneTheme::VerticalLedMeter::Mode::stereoLevel, "OUT" };
    std::array<juce::Slider, kNumKnobs> knobs;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, kNumKnobs> knobAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, kNumModeButtons> modeAttachments;
    // The preset files behind the presets menu's user items, in item order.
    juce::Array<juce::File> userPresetItems;
    FloatingInfoPopover popover;
    juce::Point<int> lastHoverPos { -1, -1 };
    juce::int64 hoverStartMs = 0;
    bool mouseInside = false;
    // The control under the press of the mouse button that is down now (compared, never
    // followed): a mode toggle commits an undo point only for a click the user made on it.
    const juce::Component* pressedControl = nullptr;
    // What the static layer was drawn for: the image is redrawn only when one of these changes.
    struct BackgroundKey
    {
        int width = 0, height = 0;
        float pixelScale = 0.0f;
        int themeIndex = -1;
        int stripHeight = 0;

        auto tie() const noexcept { return std::tie (width, height, pixelScale, themeIndex, stripHeight); }
        bool operator== (const BackgroundKey&) const noexcept;
    };
    juce::Image backgroundCache;
    BackgroundKey backgroundKey;
    // Waits for a background being drawn off the message thread and takes it (tests and
    // benchmarks, which need the finished window now); returns whether one came in.
    bool finishBackgroundBuilds();
    // While the window is being resized the graph's old backdrop is drawn stretched; it is
    // redrawn at the new size once the size has held for a moment (frame-clock ms).
    juce::Point<int> lastFrameSize;
    double sizeChangedMs = 0.0;
    // Whether the window system last said the window was minimised, and when it was asked.
    bool windowMinimised = false;
    double minimisedCheckedMs = 0.0;
    int lastProgram = OrvaneAudioProcessor::kInitProgram;
    juce::uint32 lastHostChangeCount = 0;
    float grReadoutDb = 0.0f;
    float lavaPhase = 0.0f;
    float shimmerPhase = 0.0f;
    bool lightsOn = true;
    bool powerOff = false;
    int timerHz = 120;
    double lastTickMs = 0.0;
    double lastVBlankMs = 0.0;
    double lastMeterFrameMs = 0.0;
    float fpsEma = 120.0f;
    std::unique_ptr<juce::VBlankAttachment> vblankAttachment;
    std::array<double, kNumKnobs> lastKnobValues {};

    void timerCallback() override;

    void setupKnob (juce::Slider& slider, juce::Colour fill, bool isMix);
    void setupModeToggle (juce::Button& button, juce::Colour onColour);
    bool isUserClick (const juce::Button& button) const;
    void onKnobValueChanged (juce::Slider& knob);
    void commitUndoAndRefresh();
    // The panel shows the processor's settings afresh, without the last status message.
    void loadSettingsPanel();
    // The window takes on settings the processor holds already.
    void showSettings (const Orvane::Settings& settings);
    void setProgramSelection (int program);
    void repaintClipped (juce::Rectangle<int> area);
    // The part of the window the graph paints opaque (none while it is hidden): the window's
    // background beneath it is neither drawn nor repainted.
    juce::RectangleList<int> getGraphCoveredArea() const;
    // Repaints all of the window but what the graph covers.
    void repaintAroundGraph();
    // A new look: every part of the window is told and repaints now, but the graph, which
    // repaints once its backdrop for the look has come in, in a frame of its own.
    void showNewLook();

    // Frame steps, in the order the frame runs them.
    float takeFrameStep (double nowMs);
    void trackFrameRate (float dt);
    bool updateLights();
    void advanceBrandMarks (float dt);
    void advanceLavaLamp (float dt, bool bypass);
    void holdMetersBetweenLiveFrames (double nowMs);
    float drainMeters (double nowMs);
    void smoothGainReadout (float dt, float gr);
    void mirrorProcessorState();
    // A host call changed the state (on whatever thread): settings, undo and program controls
    // show it.
    void catchUpWithHostChanges();
    void repaintMovedKnobs();
    void keepBackgroundUpToDate (double nowMs);
    bool isWindowHidden (double nowMs);
    bool isResizeSettling() const;

    // Painting.
    void rebuildBackgroundCache (const BackgroundKey& key);
    static juce::Image drawBackground (const BackgroundKey& key, const OrvaneTheme::ThemePalette& palette);
    static void paintStaticLayer (juce::Graphics& g, const OrvaneTheme::ThemePalette& palette, int width, int height,
                                  int stripHeight);
    BackgroundKey makeBackgroundKey (float pixelScale) const;
    // Once the window shows a background, a new one for another theme, scale or strip is
    // drawn on a worker thread while the old one is shown; the frame takes it in.
    void requestBackground (const BackgroundKey& key);
    bool adoptBuiltBackground();
    void paintDynamicLayer (juce::Graphics& g);
    void paintGainReadout (juce::Graphics& g, const OrvaneTheme::ThemePalette& palette);
    juce::String getGainReadoutText() const;
    // The readout shows tenths of a dB: it is redrawn when they change.
    static int getGainReadoutTenths (float reductionDb);
    void paintMeterScales (juce::Graphics& g, const OrvaneTheme::ThemePalette& palette);
    void paintKnobLabels (juce::Graphics& g, const OrvaneTheme::ThemePalette& palette);
    struct KnobLabelRows
    {
        int nameHeight = 0, valueHeight = 0, nameY = 0, valueY = 0;
    };
    KnobLabelRows getKnobLabelRows() const;
    juce::Rectangle<int> getKnobLabelArea() const;
    juce::Rectangle<int> getGainReadoutGlowArea() const;

    // What the worker and the window share: the key the window wants drawn and the drawing
    // finished for it. Shared, so a drawing that ends after the window has gone harms nothing.
    struct BackgroundBuilds
    {
        std::mutex lock;
        BackgroundKey wanted;
        bool hasFinished = false;
        BackgroundKey finishedKey;
        juce::Image finished;
    };
    std::shared_ptr<BackgroundBuilds> backgroundBuilds = std::make_shared<BackgroundBuilds>();
    // Last member, so the first destroyed: it waits for a drawing under way.
    std::unique_ptr<juce::ThreadPool> backgroundBuilder = std::make_unique<juce::ThreadPool> (1);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessorEditor)
};
} // namespace Orvane::Ui
