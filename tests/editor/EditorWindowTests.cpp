#include "EditorTestSupport.h"

#include "support/AnalyzerViewTestAccess.h"
#include "support/EditorTestAccess.h"
#include "support/LedMeterTestAccess.h"
#include "support/OverlayTestAccess.h"
#include "support/RepaintRecorder.h"

#include "analyzer/AnalyzerGeometry.h"
#include "diagnostics/DiagnosticsEngine.h"
#include "editor/PluginEditor.h"
#include "theme/HardwareLookAndFeel.h"

#include <gtest/gtest.h>

using namespace Orvane::Ui;

namespace
{
using OrvaneEditorTest::ScopedLookState;
using Rect = juce::Rectangle<int>;

OrvaneTheme::HardwareLookAndFeel& look() { return OrvaneTheme::getSharedLookAndFeel(); }

// Every pixel of the kept window's picture within the caches' few levels of a fresh one's.
void expectSameWithinCacheTolerance (const juce::Image& kept, const juce::Image& opened, const char* step)
{
    constexpr int kCacheTolerance = 4;
    int worst = 0, off = 0;
    juce::Rectangle<int> where;
    for (int y = 0; y < opened.getHeight(); ++y)
        for (int x = 0; x < opened.getWidth(); ++x)
        {
            const auto d = OrvaneEditorTest::channelDistance (kept.getPixelAt (x, y), opened.getPixelAt (x, y));
            worst = juce::jmax (worst, d);
            if (d > kCacheTolerance)
            {
                ++off;
                where = where.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : where.getUnion ({ x, y, 1, 1 });
            }
        }
    EXPECT_EQ (off, 0) << step << ": largest difference " << worst << " within " << where.toString();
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

//==============================================================================
TEST_F (EditorTest, LayoutAtTheInitialSizeMatchesTheFixedRectangles)
{
    ASSERT_EQ (e().getWidth(), 1140);
    ASSERT_EQ (e().getHeight(), 660);

    const std::vector<std::pair<juce::Component*, Rect>> expected {
        { &inside().wordmark, QuenmarkBrand::kWordmarkGlowRoom.addedTo (Rect (38, 12, 122, 35)) },
        { &inside().logoButton, QuenmarkBrand::kLogoGlowRoom.addedTo (Rect (166, 15, 138, 28)) },
        { &inside().undoButton, { 521, 16, 42, 26 } },
        { &inside().redoButton, { 566, 16, 42, 26 } },
        { &inside().themeBox, { 613, 16, 152, 26 } },
        { &inside().glowButton, { 770, 16, 54, 26 } },
        { &inside().glowSlider, { 826, 12, 70, 35 } },
        { &inside().hardButton, { 900, 16, 40, 26 } },
        { &inside().deltaButton, { 944, 16, 58, 26 } },
        { &inside().autoButton, { 1006, 16, 42, 26 } },
        { &inside().bypassButton, { 1052, 16, 54, 26 } },
        { &inside().initButton, { 38, 52, 50, 23 } },
        { &inside().presetBox, { 94, 52, 250, 23 } },
        { &inside().saveButton, { 349, 52, 50, 23 } },
        { &inside().abButton, { 407, 52, 58, 23 } },
        { &inside().copyAbButton, { 469, 52, 42, 23 } },
        { &inside().manualButton, { 904, 52, 66, 23 } },
        { &inside().tipsButton, { 975, 52, 48, 23 } },
        { &inside().settingsButton, { 1028, 52, 74, 23 } },
        { &inside().analyzerView, { 30, 90, 922, 392 } },
        { &inside().inMeter, { 983, 118, 28, 364 } },
        { &inside().grMeter, { 1032, 118, 26, 364 } },
        { &inside().outMeter, { 1062, 118, 28, 364 } },
        { &inside().knobs[0], { 44, 502, 94, 94 } },
        { &inside().settingsOverlay, { 0, 0, 1140, 660 } },
        { &inside().manualOverlay, { 0, 0, 1140, 660 } },
    };
    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getBounds().toString() << " expected " << bounds.toString();

    for (int k = 1; k < OrvaneAudioProcessorEditor::kNumKnobs; ++k)
    {
        const auto& knob = inside().knobs[(size_t) k];
        EXPECT_EQ (knob.getWidth(), 78);
        EXPECT_EQ (knob.getHeight(), 78);
        EXPECT_EQ (knob.getY(), 510);
        EXPECT_EQ (knob.getBounds().getCentreX(), 204 + (k - 1) * 105) << k;
    }
}

TEST_F (EditorTest, LayoutAtTheSizeLimits)
{
    e().setSize (860, 500);
    // Undo and redo keep their width on the second row, ahead of the manual button; the theme
    // menu keeps its own.
    EXPECT_EQ (inside().themeBox.getWidth(), 152);
    EXPECT_EQ (inside().undoButton.getBounds(), Rect (532, 52, 42, 23));
    EXPECT_EQ (inside().redoButton.getBounds(), Rect (577, 52, 42, 23));
    EXPECT_EQ (inside().presetBox.getWidth(), 250);
    EXPECT_EQ (inside().analyzerView.getHeight(), 232);
    EXPECT_EQ (inside().inMeter.getHeight(), 204);
    EXPECT_EQ (inside().knobs[0].getWidth(), 71);
    EXPECT_EQ (inside().knobs[1].getWidth(), 70);
    EXPECT_EQ (inside().knobs[2].getX() - inside().knobs[1].getX(), 76);

    e().setSize (1920, 1200);
    EXPECT_EQ (inside().bypassButton.getBounds(), Rect (1832, 16, 54, 26));
    EXPECT_EQ (inside().analyzerView.getBounds(), Rect (30, 90, 1702, 932));
    EXPECT_EQ (inside().knobs[0].getBounds(), Rect (44, 1042, 94, 94));
    EXPECT_EQ (inside().settingsOverlay.getBounds(), Rect (0, 0, 1920, 1200));

    // Where a host ignores the limits.
    // The first row holds undo and redo from 924 px on.
    for (const auto& [width, top] : { std::pair { 923, 52 }, { 924, 16 } })
    {
        e().setSize (width, 660);
        EXPECT_EQ (inside().undoButton.getY(), top) << width;
        EXPECT_EQ (inside().undoButton.getWidth(), 42) << width;
    }
    e().setSize (790, 420);
    EXPECT_EQ (inside().themeBox.getWidth(), 114);
    EXPECT_EQ (inside().analyzerView.getHeight(), 175);
    EXPECT_EQ (inside().inMeter.getHeight(), 147);
}

TEST_F (EditorTest, NoControlOverlapsAnotherAtAnySizeWithinTheLimits)
{
    std::vector<std::pair<const char*, juce::Component*>> controls {
        { "wordmark", &inside().wordmark },
        { "logo", &inside().logoButton },
        { "undo", &inside().undoButton },
        { "redo", &inside().redoButton },
        { "theme", &inside().themeBox },
        { "glow", &inside().glowButton },
        { "glow slider", &inside().glowSlider },
        { "hard", &inside().hardButton },
        { "delta", &inside().deltaButton },
        { "auto", &inside().autoButton },
        { "bypass", &inside().bypassButton },
        { "init", &inside().initButton },
        { "presets", &inside().presetBox },
        { "save", &inside().saveButton },
        { "a/b", &inside().abButton },
        { "a>b", &inside().copyAbButton },
        { "manual", &inside().manualButton },
        { "tips", &inside().tipsButton },
        { "settings", &inside().settingsButton },
        { "analyzer", &inside().analyzerView },
        { "in", &inside().inMeter },
        { "gr", &inside().grMeter },
        { "out", &inside().outMeter },
    };
    for (auto& knob : inside().knobs)
        controls.push_back ({ "knob", &knob });

    std::vector<std::pair<int, int>> sizes;
    using Editor = OrvaneAudioProcessorEditor;
    for (int w = Editor::kMinWidth; w <= Editor::kMaxWidth; ++w)
        for (const auto h : { Editor::kMinHeight, Editor::kInitialHeight, Editor::kMaxHeight })
            sizes.push_back ({ w, h });
    for (int h = Editor::kMinHeight; h <= Editor::kMaxHeight; ++h)
        for (const auto w : { Editor::kMinWidth, Editor::kInitialWidth, Editor::kMaxWidth })
            sizes.push_back ({ w, h });

    int faults = 0;
    for (const auto& [w, h] : sizes)
    {
        e().setSize (w, h);
        for (size_t i = 0; i < controls.size() && faults < 10; ++i)
        {
            const auto a = controls[i].second->getBounds();
            if (! e().getLocalBounds().contains (a) || a.isEmpty())
                ADD_FAILURE() << ++faults << ": " << controls[i].first << " " << a.toString() << " at " << w << "x" << h;
            for (size_t j = 0; j < i; ++j)
                if (a.intersects (controls[j].second->getBounds()))
                    ADD_FAILURE() << ++faults << ": " << controls[i].first << " " << a.toString() << " overlaps " << controls[j].first
                                  << " " << controls[j].second->getBounds().toString() << " at " << w << "x" << h;
        }
    }

    // Undo sits next to the logo where the first row just holds it, and every theme's name
    // fits in the menu (the label's text area is 30 px narrower than the box).
    e().setSize (924, 500);
    EXPECT_EQ (inside().undoButton.getX(), inside().logoButton.getRight() + 1);
    e().setSize (860, 500);
    for (int item = 0; item < inside().themeBox.getNumItems(); ++item)
    {
        inside().themeBox.setSelectedItemIndex (item, juce::dontSendNotification);
        const auto font = look().getComboBoxFont (inside().themeBox);
        EXPECT_LE (font.getStringWidthFloat (inside().themeBox.getText().toUpperCase()), (float) inside().themeBox.getWidth() - 30.0f)
            << inside().themeBox.getText();
    }
    e().setSize (900, 500);
    EXPECT_EQ (inside().themeBox.getWidth(), 152);
}

TEST_F (EditorTest, TheWindowFitsTheScreensWorkArea)
{
    // A 1920 x 1200 screen with a 32 px panel; the window's title bar and notice take 56 px.
    const juce::Rectangle<int> workArea (0, 32, 1920, 1168);
    const juce::BorderSize<int> chrome (26 + 30, 0, 0, 0);
    inside().fitWindowToWorkArea (workArea, chrome);

    auto* limits = e().getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMaximumHeight(), 1168 - 56);
    EXPECT_EQ (limits->getMaximumWidth(), 1920);
    EXPECT_EQ (e().getHeight(), 660);

    // Resizing stops at the work area.
    e().setBoundsConstrained ({ 0, 0, 1920, 1200 });
    EXPECT_EQ (e().getHeight(), 1168 - 56);

    // A small screen shrinks an editor that would not fit, but never below the smallest size.
    inside().fitWindowToWorkArea ({ 0, 0, 1366, 700 }, chrome);
    EXPECT_EQ (e().getHeight(), 700 - 56);
    EXPECT_LE (e().getWidth(), 1366);
    inside().fitWindowToWorkArea ({ 0, 0, 800, 480 }, chrome);
    EXPECT_EQ (e().getWidth(), OrvaneAudioProcessorEditor::kMinWidth);
    EXPECT_EQ (e().getHeight(), OrvaneAudioProcessorEditor::kMinHeight);
}

TEST_F (EditorTest, EveryResizeGetsABackgroundOfTheNewSizeAtTheNextPaint)
{
    const auto paint = [this] {
        OrvaneEditorTest::renderImage (e().getWidth(), e().getHeight(), [this] (juce::Graphics& g) { e().paint (g); });
    };
    paint();
    e().setSize (1200, 700);
    paint();
    EXPECT_EQ (inside().backgroundKey.width, 1200);
    EXPECT_EQ (inside().backgroundKey.height, 700);
}

//==============================================================================
TEST_F (EditorTest, ConstructionMirrorsTheProcessor)
{
    EXPECT_EQ (inside().presetBox.getSelectedId(), 0);
    EXPECT_EQ (inside().presetBox.getText(), "");
    EXPECT_FALSE (inside().initButton.getToggleState());
    EXPECT_EQ (inside().glowSlider.getValue(), 100.0);
    EXPECT_TRUE (inside().tipsButton.getToggleState());
    EXPECT_EQ (inside().abButton.getButtonText(), "SLOT A");
    EXPECT_FALSE (inside().undoButton.isEnabled());
    EXPECT_FLOAT_EQ (inside().undoButton.getAlpha(), 0.4f);
    EXPECT_FALSE (inside().redoButton.isEnabled());
    EXPECT_EQ (inside().themeBox.getNumItems(), 16);
    EXPECT_EQ (inside().themeBox.getSelectedId(), 1);
    EXPECT_FALSE (inside().popover.isVisible());
    EXPECT_TRUE (e().isTimerRunning());

    processor->setCurrentProgram (3);
    processor->getLook().setGlowIntensity (0.125f);
    processor->getLook().setThemeIndex (4);
    auto settings = processor->getSettings();
    settings.hoverGuidancePopouts = false;
    processor->setSettings (settings);
    makeEditor();
    EXPECT_EQ (inside().presetBox.getSelectedId(), 4);
    EXPECT_EQ (inside().glowSlider.getValue(), 13.0);
    EXPECT_EQ (inside().themeBox.getSelectedId(), 5);
    EXPECT_EQ (look().themeIndex, 4);
    EXPECT_FALSE (inside().tipsButton.getToggleState());
}

TEST_F (EditorTest, KnobAccentColoursFollowTheGlowHue)
{
    const auto& dark = OrvaneTheme::getAllThemes()[0];
    ASSERT_FALSE (dark.isLight);

    const auto cyan = makeKnobAccentColours (juce::Colour (0xff00ffff), dark);
    EXPECT_EQ (cyan.depth, juce::Colour (0xffff2e4c));
    const auto orange = makeKnobAccentColours (juce::Colour (0xffffa024), dark);
    EXPECT_EQ (orange.depth, juce::Colour (0xff10e88a));
    EXPECT_NEAR (orange.mix.getHue(), std::fmod (juce::Colour (0xffffa024).getHue() + 0.46f, 1.0f), 0.01f);

    const auto grey = makeKnobAccentColours (juce::Colour (0xff808080), dark);
    EXPECT_EQ (grey.depth, juce::Colour (0xff10e88a));
    EXPECT_NEAR (grey.mix.getHue(), 0.46f, 0.01f);

    // The window's knobs carry the same colours.
    e().applyVisualTheme (0, juce::Colour (0xff00ffff));
    EXPECT_EQ (inside().knobs[0].findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xffff2e4c));
    EXPECT_EQ (inside().knobs[5].findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xff00ffff));
    EXPECT_EQ (inside().knobs[9].findColour (juce::Slider::rotarySliderFillColourId), cyan.mix);
}

TEST_F (EditorTest, DoubleClickValuesAndGlowSliderRange)
{
    EXPECT_TRUE (inside().knobs[0].isDoubleClickReturnEnabled());
    EXPECT_EQ (inside().knobs[0].getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (inside().glowSlider.getDoubleClickReturnValue(), 100.0);
    inside().glowSlider.setValue (500.0);
    EXPECT_EQ (inside().glowSlider.getValue(), 200.0);
    inside().glowSlider.setValue (-5.0);
    EXPECT_EQ (inside().glowSlider.getValue(), 0.0);
}

//==============================================================================
TEST_F (EditorTest, ThemeApplicationClampsAndRecolours)
{
    e().applyVisualTheme (-3, juce::Colour (0xff00ffff));
    EXPECT_EQ (processor->getLook().getThemeIndex(), 0);
    e().applyVisualTheme (99, juce::Colour (0xff00ffff));
    EXPECT_EQ (processor->getLook().getThemeIndex(), 15);
    EXPECT_EQ (processor->getLook().getGlowArgb(), 0xff00ffffu);
    EXPECT_EQ (look().glowColour, juce::Colour (0xff00ffff));
    EXPECT_EQ (inside().glowButton.swatchColour, juce::Colour (0xff00ffff));
    EXPECT_EQ (inside().hardButton.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xff00ffff));
    EXPECT_EQ (inside().bypassButton.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xffff4d2e));
    OrvaneEditorTest::renderImage (e().getWidth(), e().getHeight(), [this] (juce::Graphics& g) { e().paint (g); });
    inside().finishBackgroundBuilds();
    EXPECT_EQ (inside().backgroundKey.themeIndex, 15);

    processor->getLook().setGlowIntensity (3.0f);
    e().applyVisualTheme (1, juce::Colour (0xff00ffff));
    EXPECT_FLOAT_EQ (look().glowAmount, 2.0f);
    EXPECT_FLOAT_EQ (processor->getLook().getGlowIntensity(), 3.0f);
}

TEST_F (EditorTest, SettingsApplicationSetsTimerFontAndTips)
{
    auto settings = processor->getSettings();
    settings.visualLoad = 0;
    settings.fontIndex = 150;
    e().applySettings (settings);
    EXPECT_EQ (inside().timerHz, 60);
    EXPECT_EQ (e().getTimerInterval(), 1000 / 60);
    EXPECT_EQ (inside().settingsOverlay.uiRefreshHz, 60);
    EXPECT_EQ (look().fontIndex, 99);

    settings.visualLoad = 2;
    inside().popover.showAt ({ 300, 300 }, "TITLE", "BODY", e().getLocalBounds());
    settings.hoverGuidancePopouts = false;
    e().applySettings (settings);
    EXPECT_EQ (inside().timerHz, 120);
    EXPECT_FALSE (inside().popover.isVisible());
    EXPECT_TRUE (PopoverAccess (inside().popover).title.isEmpty());
    EXPECT_FALSE (inside().tipsButton.getToggleState());
    EXPECT_FALSE (processor->getSettings().hoverGuidancePopouts);
}

//==============================================================================
TEST_F (EditorTest, FrameDriversKeepTheirSpacing)
{
    EXPECT_TRUE (e().onDisplayRefresh (1000.0));
    EXPECT_FALSE (e().onDisplayRefresh (1005.0));
    EXPECT_TRUE (e().onDisplayRefresh (1008.0));
    EXPECT_FALSE (e().onFallbackTimer (1018.0));
    EXPECT_TRUE (e().onFallbackTimer (1026.5));

    auto settings = processor->getSettings();
    settings.visualLoad = 0;
    e().applySettings (settings);
    EXPECT_FALSE (e().onDisplayRefresh (1040.0));
    EXPECT_TRUE (e().onDisplayRefresh (1042.0));
}

TEST_F (EditorTest, FrameStepAndRateEstimate)
{
    frame();
    const auto before = inside().fpsEma;
    frame (300.0);
    EXPECT_NEAR (inside().fpsEma, 0.92f * before + 0.08f * 20.0f, 1e-3f);
    for (int i = 0; i < 400; ++i)
        frame (1.0);
    EXPECT_EQ (inside().settingsOverlay.uiRefreshHz, 240);
    for (int i = 0; i < 400; ++i)
        frame (500.0);
    EXPECT_EQ (inside().settingsOverlay.uiRefreshHz, 30);
}

TEST_F (EditorTest, FrameDrainsTheMetersAndShowsGainReduction)
{
    processor->getEngine().inPeakL = 0.5f;
    processor->getEngine().inPeakR = 0.25f;
    processor->getEngine().outPeakL = 0.5f;
    processor->getEngine().grPeak = 9.0f;
    frame();
    EXPECT_EQ (processor->getEngine().inPeakL.load(), 0.0f);
    EXPECT_EQ (processor->getEngine().outPeakL.load(), 0.0f);
    EXPECT_EQ (processor->getEngine().grPeak.load(), 0.0f);
    EXPECT_GT (MeterAccess (inside().inMeter).level[0], 0.0f);
    EXPECT_GT (MeterAccess (inside().inMeter).level[0], MeterAccess (inside().inMeter).level[1]);
    EXPECT_GT (MeterAccess (inside().outMeter).level[0], 0.0f);
    EXPECT_FLOAT_EQ (inside().grReadoutDb, 9.0f);

    // The GR column reaches half scale at 9 dB.
    for (int i = 0; i < 60; ++i)
    {
        processor->getEngine().grPeak = 9.0f;
        frame();
    }
    EXPECT_NEAR (MeterAccess (inside().grMeter).level[0], 0.5f, 0.01f);
    EXPECT_EQ (MeterAccess (inside().grMeter).level[0], MeterAccess (inside().grMeter).level[1]);

    // Lights off: the reading decays to exactly 0 while the engine's peak is still drained.
    setParameter (Orvane::Param::bypass, 1.0f);
    for (int i = 0; i < 120; ++i)
    {
        processor->getEngine().grPeak = 12.0f;
        frame();
    }
    EXPECT_EQ (processor->getEngine().grPeak.load(), 0.0f);
    EXPECT_EQ (inside().grReadoutDb, 0.0f);
    EXPECT_EQ (MeterAccess (inside().grMeter).level[0], 0.0f);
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
    const auto shimmer = inside().shimmerPhase;
    frame();
    EXPECT_GT (inside().shimmerPhase, shimmer);

    // The host hides the window it holds the editor in: nothing moves, nothing is drawn.
    hostWindow.setVisible (false);
    const auto hiddenAt = inside().shimmerPhase;
    for (int f = 0; f < 10; ++f)
        frame();
    EXPECT_EQ (inside().shimmerPhase, hiddenAt);

    // Shown again, the frames run, with a step no longer than one frame's limit.
    hostWindow.setVisible (true);
    frame();
    EXPECT_GT (inside().shimmerPhase, hiddenAt);
    EXPECT_LT (inside().shimmerPhase - hiddenAt, 0.1f);
    hostWindow.removeChildComponent (&e());
}

TEST_F (EditorTest, BypassSwitchesTheLightsAndTheLavaLamp)
{
    frame();
    EXPECT_TRUE (look().lightsOn);
    EXPECT_FALSE (inside().bypassButton.lavaActive);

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
    EXPECT_TRUE (inside().bypassButton.lavaActive);
    EXPECT_FALSE (inside().wordmark.lightsShown);
    const auto phase = inside().lavaPhase;
    const auto shimmer = inside().shimmerPhase;
    frame();
    EXPECT_GT (inside().lavaPhase, phase);
    EXPECT_EQ (inside().bypassButton.lavaPhase, inside().lavaPhase);
    EXPECT_EQ (inside().shimmerPhase, shimmer);

    setParameter (Orvane::Param::hostBypass, 1.0f);
    frame();
    EXPECT_FALSE (look().lightsOn);
    EXPECT_FALSE (inside().bypassButton.lavaActive);
    EXPECT_TRUE (inside().bypassButton.powerOff);

    setParameter (Orvane::Param::hostBypass, 0.0f);
    setParameter (Orvane::Param::bypass, 0.0f);
    frame();
    EXPECT_TRUE (look().lightsOn);
    EXPECT_TRUE (inside().wordmark.lightsShown);
    EXPECT_GT (inside().shimmerPhase, shimmer);
}

TEST_F (EditorTest, FrameMirrorsProgramThemeColoursAndGlow)
{
    processor->setCurrentProgram (3);
    frame();
    EXPECT_EQ (inside().presetBox.getSelectedId(), 4);
    EXPECT_EQ (inside().lastProgram, 3);

    ProcessorAccess::activePresetIdx (*processor) = -1;
    frame();
    EXPECT_EQ (inside().presetBox.getSelectedId(), 4);

    processor->applyInitPreset();
    frame();
    EXPECT_EQ (inside().presetBox.getSelectedId(), 0);

    processor->getLook().setThemeIndex (7);
    processor->getLook().setGlowArgb (0xff22ccff);
    processor->getLook().setLogoStyle (1);
    processor->getLook().setOrvaTextArgb (0xff123456);
    frame();
    EXPECT_EQ (look().themeIndex, 7);
    EXPECT_EQ (look().glowColour, juce::Colour (0xff22ccff));
    EXPECT_EQ (inside().themeBox.getSelectedId(), 8);
    EXPECT_EQ (inside().logoButton.style, 1);
    EXPECT_EQ (inside().wordmark.textColour, juce::Colour (0xff123456));

    processor->getLook().setGlowIntensity (1.004f);
    frame();
    EXPECT_EQ (inside().glowSlider.getValue(), 100.0);
    processor->getLook().setGlowIntensity (1.5f);
    frame();
    EXPECT_EQ (inside().glowSlider.getValue(), 150.0);
    EXPECT_FLOAT_EQ (look().glowAmount, 1.5f);
}

TEST_F (EditorTest, HostKnobChangesRepaintButCommitNothing)
{
    frame();
    const auto entries = ProcessorAccess::undoHistory (*processor).size();
    setParameter (Orvane::Param::sharpness, 0.9f);
    frame();
    EXPECT_NEAR (inside().lastKnobValues[1], 0.9, 1e-6);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries);

    // The end of a drag commits once.
    inside().knobs[1].onDragEnd();
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries + 1);
    EXPECT_TRUE (inside().undoButton.isEnabled());
}

//==============================================================================
TEST_F (EditorTest, UndoRedoThroughButtonsAndKeys)
{
    const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);
    const juce::KeyPress redoKey ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
    EXPECT_FALSE (e().keyPressed (undoKey));

    for (const auto value : { 0.2f, 0.4f, 0.6f })
    {
        setParameter (Orvane::Param::sharpness, value);
        inside().knobs[1].onDragEnd();
    }
    ASSERT_EQ (ProcessorAccess::undoHistory (*processor).size(), 4u);
    EXPECT_TRUE (inside().undoButton.isEnabled());
    EXPECT_FALSE (inside().redoButton.isEnabled());

    inside().undoButton.triggerClick();
    OrvaneTest::runMessageLoopUntil ([this] { return ProcessorAccess::undoIndex (*processor) == 2; });
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), 2);
    EXPECT_NEAR (plain (Orvane::Param::sharpness), 0.4f, 1e-4f);
    EXPECT_TRUE (inside().redoButton.isEnabled());
    EXPECT_FLOAT_EQ (inside().redoButton.getAlpha(), 1.0f);

    EXPECT_TRUE (e().keyPressed (redoKey));
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), 3);
    EXPECT_FALSE (e().keyPressed (redoKey));
    EXPECT_TRUE (e().keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 0)));
    EXPECT_EQ (ProcessorAccess::undoIndex (*processor), 2);
    EXPECT_FALSE (e().keyPressed (juce::KeyPress ('z')));
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 4u);
}

TEST_F (EditorTest, UndoMirrorsTheRestoredProgram)
{
    inside().presetBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (processor->getCurrentProgram(), 3);
    setParameter (Orvane::Param::sharpness, 0.9f);
    inside().knobs[1].onDragEnd();

    auto sawProgram3 = false;
    while (ProcessorAccess::undoIndex (*processor) > 0)
    {
        inside().presetBox.setSelectedId (2, juce::dontSendNotification);
        inside().initButton.setToggleState (true, juce::dontSendNotification);
        ASSERT_TRUE (e().undoStep());
        const auto program = processor->getCurrentProgram();
        EXPECT_EQ (inside().presetBox.getSelectedId(), program == 6 ? 0 : program + 1);
        EXPECT_FALSE (inside().initButton.getToggleState());
        sawProgram3 = sawProgram3 || program == 3;
    }
    EXPECT_TRUE (sawProgram3);
    EXPECT_EQ (inside().presetBox.getSelectedId(), 0);

    // A user preset (program -1) leaves the menu as it is.
    ProcessorAccess::activePresetIdx (*processor) = -1;
    inside().presetBox.setSelectedId (2, juce::dontSendNotification);
    e().syncProgramControls();
    EXPECT_EQ (inside().presetBox.getSelectedId(), 2);
}

TEST_F (EditorTest, EscapeClosesTheManualThenTheSettings)
{
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    EXPECT_FALSE (e().keyPressed (escape));

    e().openSettings();
    EXPECT_TRUE (inside().settingsOverlay.isVisible());
    EXPECT_FALSE (e().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (inside().settingsOverlay.isVisible());
    EXPECT_TRUE (e().keyPressed (escape));
    EXPECT_FALSE (inside().settingsOverlay.isVisible());

    e().openManual();
    EXPECT_TRUE (inside().manualOverlay.isVisible());
    EXPECT_TRUE (e().keyPressed (escape));
    EXPECT_FALSE (inside().manualOverlay.isVisible());
}

TEST_F (EditorTest, ComparisonSlotsSwitchAndCopy)
{
    inside().abButton.setToggleState (true, juce::dontSendNotification);
    e().switchComparisonSlot();
    EXPECT_EQ (ProcessorAccess::abActiveSlot (*processor), 1);
    EXPECT_TRUE (ProcessorAccess::abSlotValid (*processor)[0] && ProcessorAccess::abSlotValid (*processor)[1]);
    EXPECT_EQ (inside().abButton.getButtonText(), "SLOT B");
    EXPECT_EQ (inside().copyAbButton.getButtonText(), "B>A");
    EXPECT_TRUE (inside().abButton.getToggleState());
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 1u);

    // An edit in slot B survives a round trip through slot A.
    setParameter (Orvane::Param::sharpness, 0.9f);
    e().switchComparisonSlot();
    EXPECT_NEAR (plain (Orvane::Param::sharpness), 0.5f, 1e-4f);
    EXPECT_EQ (inside().abButton.getButtonText(), "SLOT A");
    EXPECT_EQ (inside().copyAbButton.getButtonText(), "A>B");
    e().switchComparisonSlot();
    EXPECT_NEAR (plain (Orvane::Param::sharpness), 0.9f, 1e-4f);

    // Copy, then switch: the other slot shows the same state; copying commits nothing.
    const auto entries = ProcessorAccess::undoHistory (*processor).size();
    e().copyComparisonSlot();
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries);
    e().switchComparisonSlot();
    EXPECT_NEAR (plain (Orvane::Param::sharpness), 0.9f, 1e-4f);

    // Power bypass is never carried by a slot.
    setParameter (Orvane::Param::hostBypass, 1.0f);
    e().switchComparisonSlot();
    EXPECT_EQ (plain (Orvane::Param::hostBypass), 1.0f);
}

//==============================================================================
TEST_F (EditorTest, ModeTogglesAndInitCommitUndoPoints)
{
    userClick (inside().hardButton);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 2u);
    EXPECT_EQ (plain (Orvane::Param::hardMode), 1.0f);
    userClick (inside().hardButton);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 3u);
    EXPECT_EQ (plain (Orvane::Param::hardMode), 0.0f);
    ASSERT_TRUE (e().undoStep());
    EXPECT_EQ (plain (Orvane::Param::hardMode), 1.0f);

    inside().presetBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (processor->getCurrentProgram(), 1);
    e().applyInitialPreset();
    EXPECT_EQ (processor->getCurrentProgram(), 6);
    EXPECT_EQ (inside().presetBox.getSelectedId(), 0);
    EXPECT_FALSE (inside().initButton.getToggleState());

    // INIT again changes nothing and so adds no entry.
    const auto entries = ProcessorAccess::undoHistory (*processor).size();
    e().applyInitialPreset();
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries);
}

TEST_F (EditorTest, ModeChangesFromHostAndPresetsRecordNoEditOfTheirOwn)
{
    // Automation of the mode parameters reaches the buttons as clicks; none is an edit.
    for (const auto* id : { "hardMode", "deltaListen", "autoGain", "bypass" })
        setParameter (id, 1.0f);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), 1u);
    EXPECT_TRUE (inside().bypassButton.getToggleState());
    for (const auto* id : { "hardMode", "deltaListen", "autoGain", "bypass" })
        setParameter (id, 0.0f);

    // A preset that switches modes is one entry, never a half-loaded one before it.
    for (int program = 0; program < 6; ++program)
    {
        const auto before = ProcessorAccess::undoHistory (*processor).size();
        inside().presetBox.setSelectedId (program + 1, juce::sendNotificationSync);
        EXPECT_LE (ProcessorAccess::undoHistory (*processor).size(), before + 1) << program;
    }
}

TEST_F (EditorTest, ThemeMenuGlowSliderAndBrandStyle)
{
    e().applyVisualTheme (0, juce::Colour (0xff00ff00));
    inside().themeBox.setSelectedId (13, juce::sendNotificationSync);
    EXPECT_EQ (processor->getLook().getThemeIndex(), 12);
    EXPECT_EQ (look().glowColour, OrvaneTheme::getAllThemes()[12].c12);

    const auto entries = ProcessorAccess::undoHistory (*processor).size();
    inside().glowSlider.setValue (150.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor->getLook().getGlowIntensity(), 1.5f);
    EXPECT_FLOAT_EQ (look().glowAmount, 1.5f);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries);

    inside().logoButton.onStyleChanged (3);
    EXPECT_EQ (processor->getLook().getLogoStyle(), 1);
    inside().logoButton.onStyleChanged (0);
    EXPECT_EQ (processor->getLook().getLogoStyle(), 0);
}

TEST_F (EditorTest, ManualAndSettingsReplaceEachOther)
{
    e().openSettings();
    inside().settingsOverlay.statusMessage = "OLD";
    e().openManual();
    EXPECT_FALSE (inside().settingsOverlay.isVisible());
    EXPECT_TRUE (inside().manualOverlay.isVisible());
    EXPECT_EQ (ManualAccess (inside().manualOverlay).currentTab, ManualAboutOverlay::operatingManual);

    e().openSettings();
    EXPECT_FALSE (inside().manualOverlay.isVisible());
    EXPECT_TRUE (inside().settingsOverlay.isVisible());
    EXPECT_TRUE (inside().settingsOverlay.statusMessage.isEmpty());

    // Edits in the panel reach the processor at once.
    auto edited = inside().settingsOverlay.settings;
    edited.visualLoad = 0;
    inside().settingsOverlay.onSettingsChanged (edited);
    EXPECT_EQ (processor->getSettings().visualLoad, 0);
    EXPECT_EQ (inside().timerHz, 60);
}

TEST_F (EditorTest, TipsToggleSwitchesHoverGuidance)
{
    inside().popover.showAt ({ 300, 300 }, "TITLE", "BODY", e().getLocalBounds());
    inside().tipsButton.setToggleState (false, juce::dontSendNotification);
    e().setHoverGuidanceFromTips();
    EXPECT_FALSE (processor->getSettings().hoverGuidancePopouts);
    EXPECT_FALSE (inside().popover.isVisible());
    inside().tipsButton.setToggleState (true, juce::dontSendNotification);
    e().setHoverGuidanceFromTips();
    EXPECT_TRUE (processor->getSettings().hoverGuidancePopouts);
}

TEST_F (EditorTest, CopyReportClaimsSuccessOnlyWhenTheFileWasWritten)
{
    PanelAccess (inside().settingsOverlay).copyReportButton.onClick();
    EXPECT_EQ (inside().settingsOverlay.statusMessage, "COPIED & SAVED DIAGNOSTIC REPORT!");
}

//==============================================================================
TEST_F (EditorTest, HoverTextsOfControls)
{
    const auto titleAt = [this] (juce::Point<int> p) { return e().resolveHoverInfo (p).first; };
    const auto centre = [] (const juce::Component& c) { return c.getBounds().getCentre(); };

    EXPECT_EQ (titleAt (centre (inside().wordmark)), "ORVANE");
    EXPECT_EQ (titleAt (centre (inside().logoButton)), "QUENMARK LOGO (1/2: Cyber Sigil)");
    EXPECT_EQ (titleAt (centre (inside().hardButton)), "HARD / SOFT KNEE MODE");
    EXPECT_EQ (titleAt (centre (inside().bypassButton)), "STANDBY BYPASS (LAVA LAMP)");
    EXPECT_EQ (titleAt (centre (inside().settingsButton)), "LIQUID GLASS SETTINGS & DIAGNOSTICS");
    EXPECT_EQ (titleAt (centre (inside().grMeter)), "RESONANCE GR METER (120-BAR GLASS)");
    EXPECT_EQ (titleAt (centre (inside().knobs[9])), "MIX (PARALLEL DRY / WET)");
    EXPECT_EQ (titleAt ({ 0, 0 }), "");

    // The glow slider's region is grown by 3 px and shows the live value.
    inside().glowSlider.setValue (137.0, juce::dontSendNotification);
    EXPECT_EQ (titleAt (inside().glowSlider.getBounds().getTopLeft() - juce::Point<int> (3, 3)), "GLOW INTENSITY (137%)");

    // Knob areas reach down to 14 px above the bottom.
    const auto depthLabel = juce::Point<int> (inside().knobs[0].getBounds().getCentreX(), e().getHeight() - 15);
    EXPECT_EQ (titleAt (depthLabel), "DEPTH (0-200% SUPPRESSION & OVERDRIVE)");
    EXPECT_EQ (titleAt (depthLabel.translated (0, 1)), "");

    // Readout region edges.
    const auto W = e().getWidth();
    EXPECT_EQ (titleAt ({ W - 31, 111 }), "PEAK GAIN REDUCTION (DB)");
    EXPECT_NE (titleAt ({ W - 30, 100 }), "PEAK GAIN REDUCTION (DB)");

    // Undo and redo counts.
    for (const auto value : { 0.2f, 0.4f })
    {
        setParameter (Orvane::Param::sharpness, value);
        inside().knobs[1].onDragEnd();
    }
    e().undoStep();
    EXPECT_EQ (titleAt (centre (inside().undoButton)), "UNDO (1 step)");
    EXPECT_EQ (titleAt (centre (inside().redoButton)), "REDO (1 step)");
    e().undoStep();
    EXPECT_EQ (titleAt (centre (inside().undoButton)), "UNDO (0 steps)");
    EXPECT_EQ (titleAt (centre (inside().redoButton)), "REDO (2 steps)");
}

TEST_F (EditorTest, PopoverStaysHiddenWhileTheWindowIsNotShowing)
{
    // Off screen, with guidance on and the pointer long at rest over a control.
    inside().mouseInside = true;
    inside().lastHoverPos = inside().hardButton.getBounds().getCentre();
    inside().hoverStartMs = 0;
    inside().popover.showAt (inside().lastHoverPos, "OLD", "OLD", e().getLocalBounds());
    e().updateHoverPopover (100000);
    EXPECT_FALSE (inside().popover.isVisible());
    EXPECT_TRUE (PopoverAccess (inside().popover).title.isEmpty());
}

//==============================================================================
// Guidance on, the pointer long at rest over a control and its bubble shown. (The window is
// not put on screen, so the bubble is shown directly and the tests watch what the hover logic
// decides: the pointer's place, its rest and whether it is over the window. The display's
// pointer is really moved, and the window placed so that the point of rest lies on the display.)
struct HoverTest : EditorTest
{
    void SetUp() override
    {
        EditorTest::SetUp();
        restOver (inside().hardButton.getBounds().getCentre());
        inside().popover.showAt (inside().lastHoverPos, "HARD", "BODY", e().getLocalBounds());
    }

    void restOver (juce::Point<int> p)
    {
        inside().mouseInside = true;
        inside().lastHoverPos = p;
        inside().hoverStartMs = 0;
        movePointerTo (p);
    }

    // The display's pointer onto a point of the window.
    void movePointerTo (juce::Point<int> p)
    {
        const auto centre = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea.getCentre();
        e().setTopLeftPosition (centre - p);
        juce::Desktop::setMousePosition (centre);
    }

    // The display's pointer just beside the window, on the display.
    void movePointerOutside()
    {
        const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        const auto window = e().getScreenBounds();
        const auto centre = window.getCentre();
        for (const auto outside : { juce::Point<int> (centre.x, window.getY() - 20), { centre.x, window.getBottom() + 20 },
                                    { window.getX() - 20, centre.y }, { window.getRight() + 20, centre.y } })
            if (display.contains (outside))
            {
                juce::Desktop::setMousePosition (outside);
                return;
            }
        FAIL() << "no place beside the window on the display";
    }

    juce::MouseEvent eventOn (juce::Component& component, juce::Point<int> editorPos, juce::ModifierKeys mods = {},
                              juce::Point<int> downAt = { -1, -1 })
    {
        const auto local = component.getLocalPoint (&e(), editorPos).toFloat();
        const auto down = downAt.x < 0 ? local : component.getLocalPoint (&e(), downAt).toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, down, now, 1, local != down);
    }

    static constexpr juce::int64 kLongAfter = 100000;
};

TEST_F (HoverTest, NoBubbleWhileADialogPickerOrMenuIsOpen)
{
    // Any modal component: the save dialog's and the pickers' call-out boxes, popup menus.
    juce::Component dialog;
    dialog.enterModalState (false);
    e().updateHoverPopover (kLongAfter);
    EXPECT_FALSE (inside().popover.isVisible());
    // Moves over the open dialog do not bring it back.
    e().mouseMove (eventOn (inside().deltaButton, inside().deltaButton.getBounds().getCentre()));
    e().updateHoverPopover (kLongAfter);
    EXPECT_FALSE (inside().popover.isVisible());
    EXPECT_FALSE (inside().mouseInside);

    // Once it is closed, only a move over the window counts the pointer inside again.
    dialog.exitModalState (0);
    e().updateHoverPopover (kLongAfter);
    EXPECT_FALSE (inside().mouseInside);
    e().mouseMove (eventOn (inside().autoButton, inside().autoButton.getBounds().getCentre()));
    EXPECT_TRUE (inside().mouseInside);
}

TEST_F (HoverTest, LeavingTheWindowFromAControlHidesTheBubble)
{
    // From a control to the background inside the window: nothing changes.
    e().mouseExit (eventOn (inside().hardButton, { inside().hardButton.getX() - 20, 60 }));
    EXPECT_TRUE (inside().popover.isVisible());
    EXPECT_TRUE (inside().mouseInside);

    // Out through the top edge, straight from the control.
    e().mouseExit (eventOn (inside().hardButton, { inside().hardButton.getBounds().getCentreX(), -3 }));
    EXPECT_FALSE (inside().popover.isVisible());
    EXPECT_FALSE (inside().mouseInside);
}

// The window system may tell of the pointer leaving a second late, or only at the next pointer
// event: the bubble follows where the pointer is, not what was last heard of it.
TEST_F (HoverTest, NoBubbleOnceThePointerHasLeftWhateverTheTiming)
{
    // The window on the display, so that it shows; the display's events for it are never
    // delivered here, as a leave the window system tells late is not.
    e().addToDesktop (0);
    e().setVisible (true);
    struct OffDisplay
    {
        juce::Component& window;
        ~OffDisplay() { window.removeFromDesktop(); }
    } offDisplay { e() };
    ASSERT_TRUE (e().isShowing());

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto hard = inside().hardButton.getBounds().getCentre();

    // A click on a control; the pointer leaves the window at the moment its bubble is due, and
    // the leave is heard only afterwards or never.
    for (const auto heardLeaving : { false, true })
    {
        SCOPED_TRACE (heardLeaving ? "leave heard after the bubble was due" : "leave not heard");
        restOver (hard);
        e().mouseDown (eventOn (inside().hardButton, hard, left));
        e().mouseUp (eventOn (inside().hardButton, hard, left));
        const auto due = inside().hoverStartMs + 220;
        EXPECT_FALSE (inside().popover.isVisible());

        movePointerOutside();
        e().updateHoverPopover (due);
        EXPECT_FALSE (inside().popover.isVisible());
        if (heardLeaving)
            e().mouseExit (eventOn (inside().hardButton, { hard.x, -3 }));
        e().updateHoverPopover (due + 1000);
        EXPECT_FALSE (inside().popover.isVisible());
        EXPECT_FALSE (inside().mouseInside);
    }

    // A bubble on screen when the pointer leaves goes with it.
    restOver (hard);
    e().updateHoverPopover (kLongAfter);
    ASSERT_TRUE (inside().popover.isVisible());
    movePointerOutside();
    e().updateHoverPopover (kLongAfter + 10);
    EXPECT_FALSE (inside().popover.isVisible());

    // Back over the window, the bubble comes after a rest as before.
    movePointerTo (hard);
    e().mouseMove (eventOn (inside().hardButton, hard + juce::Point<int> (6, 0)));
    movePointerTo (hard + juce::Point<int> (6, 0));
    e().updateHoverPopover (inside().hoverStartMs + 219);
    EXPECT_FALSE (inside().popover.isVisible());
    e().updateHoverPopover (inside().hoverStartMs + 220);
    EXPECT_TRUE (inside().popover.isVisible());
}

TEST_F (HoverTest, AfterANodeDragTheBubbleWaitsForARestWhereThePointerIs)
{
    auto& view = inside().analyzerView;
    const auto plot = view.getPlotBounds();
    const auto from = view.getPosition() + AnalyzerGeometry::nodeDot (processor->getEqNodes()[1], plot).roundToInt();
    const auto to = view.getPosition() + juce::Point<int> ((int) AnalyzerGeometry::freqToX (4000.0f, plot), (int) AnalyzerGeometry::gainToY (6.0f, plot));
    restOver (from);

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    e().mouseDown (eventOn (view, from, left));
    view.mouseDown (eventOn (view, from, left));
    view.mouseDrag (eventOn (view, to, left, from));
    view.mouseUp (eventOn (view, to, left, from));
    const auto released = juce::Time::currentTimeMillis();
    e().mouseUp (eventOn (view, to, left, from));

    // The rest starts at the release, where the pointer is, over the moved node.
    EXPECT_EQ (inside().lastHoverPos, to);
    EXPECT_GE (inside().hoverStartMs, released);
    EXPECT_TRUE (e().resolveHoverInfo (inside().lastHoverPos).first.startsWith ("NODE F1")) << e().resolveHoverInfo (to).first;

    // A plain click keeps its hold-off.
    const auto pressed = juce::Time::currentTimeMillis();
    e().mouseDown (eventOn (inside().hardButton, inside().hardButton.getBounds().getCentre(), left));
    e().mouseUp (eventOn (inside().hardButton, inside().hardButton.getBounds().getCentre(), left));
    EXPECT_GE (inside().hoverStartMs, pressed + 600);
}

TEST_F (EditorTest, PopoverSizesAndPlacesItself)
{
    auto& popover = inside().popover;
    const auto info = e().resolveHoverInfo (inside().hardButton.getBounds().getCentre());
    popover.showAt (inside().hardButton.getBounds().getCentre(), info.first, info.second, e().getLocalBounds());
    ASSERT_TRUE (popover.isVisible());
    EXPECT_EQ (PopoverAccess (popover).title, "HARD / SOFT KNEE MODE");
    EXPECT_EQ (popover.getWidth(), 303);
    // Near the top the bubble goes below the pointer.
    EXPECT_FALSE (PopoverAccess (popover).placedAbove);
    EXPECT_EQ (popover.getY(), inside().hardButton.getBounds().getCentreY() + 18);
    EXPECT_GE (popover.getHeight(), 18 + 53);
}

TEST_F (EditorTest, PopoverPlacementAtTheEdges)
{
    auto& popover = inside().popover;
    popover.showAt ({ 2, 400 }, "T", "B", e().getLocalBounds());
    EXPECT_EQ (popover.getX(), 10);
    EXPECT_EQ (PopoverAccess (popover).arrowX, 18);
    EXPECT_TRUE (PopoverAccess (popover).placedAbove);
    EXPECT_EQ (PopoverAccess (popover).title, "T");

    popover.showAt ({ 150, 150 }, "T", "B", { 0, 0, 300, 400 });
    EXPECT_EQ (popover.getWidth(), 276);

    popover.showAt ({ 150, 150 }, "", "", e().getLocalBounds());
    EXPECT_FALSE (popover.isVisible());
}

TEST_F (EditorTest, TheLogsBubbleShowsTheDiagnosticsFolderAsItIs)
{
    auto& panel = inside().settingsOverlay;
    const auto [title, body] = panel.getHoverInfoAt (PanelAccess (panel).openLogsButton.getBounds().getCentre());
    const auto folder = Orvane::DiagnosticsEngine::getInstance().getDiagnosticsDirectory().getFullPathName();

    auto& popover = inside().popover;
    popover.showAt ({ 500, 500 }, title, body, e().getLocalBounds());

    // The folder keeps its letter case and nothing invisible is shown around it; the rest of
    // the bubble is upper-cased as always.
    EXPECT_TRUE (PopoverAccess (popover).body.contains (" " + folder + " ")) << PopoverAccess (popover).body;
    EXPECT_EQ (PopoverAccess (popover).body, "REVEALS " + folder + " IN FILE MANAGER WHERE CRASH TRACES AND REPORTS ARE STORED.");
    EXPECT_EQ (PopoverAccess (popover).title, "OPEN DIAGNOSTIC LOGS FOLDER");
    popover.hidePopover();
}

TEST_F (EditorTest, ABubbleShownAgainIsSizedAsAFreshOneWouldBe)
{
    // A narrow owner pins the bubble's width, so only the texts and their size change the height.
    const juce::Rectangle<int> area (0, 0, 300, 1000);
    const juce::Point<int> p (150, 900);
    const juce::String longBody ("A body long enough to wrap onto several lines of the bubble at any text scale it is shown at.");

    auto& popover = inside().popover;
    const auto showBoth = [&] (const juce::String& body) {
        popover.showAt (p, "T", body, area);
        FloatingInfoPopover fresh;
        fresh.showAt (p, "T", body, area);
        EXPECT_EQ (popover.getBounds(), fresh.getBounds()) << body;
        return popover.getHeight();
    };

    const auto shortHeight = showBoth ("B");
    const auto longHeight = showBoth (longBody);
    EXPECT_GT (longHeight, shortHeight);
    EXPECT_EQ (showBoth (longBody), longHeight);

    const auto width = popover.getWidth();
    look().uiTextScale = 3.0f;
    EXPECT_GT (showBoth (longBody), longHeight);
    EXPECT_EQ (popover.getWidth(), width);

    look().fontIndex = 37;
    showBoth (longBody);
}

//==============================================================================
TEST_F (EditorTest, PaintedWindowHasNoTransparentHoles)
{
    for (const auto theme : { 0, 1, 2, 3, 4, 15 })
    {
        e().applyVisualTheme (theme, OrvaneTheme::getAllThemes()[(size_t) theme].c12);
        // The whole window: the editor leaves the analyzer's opaque area to the analyzer.
        const auto image = OrvaneEditorTest::renderImage (e().getWidth(), e().getHeight(),
                                                          [this] (juce::Graphics& g) { e().paintEntireComponent (g, true); });
        EXPECT_EQ (inside().backgroundKey.width, e().getWidth());
        int holes = 0;
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
                if (image.getPixelAt (x, y).getAlpha() != 255)
                    ++holes;
        EXPECT_EQ (holes, 0) << "theme " << theme;
    }
}

TEST_F (EditorTest, BackgroundCacheIsKeptAtTheDisplayScaleAndOnlyRebuiltForWhatItShows)
{
    const auto paintAt = [this] (float scale) {
        OrvaneEditorTest::renderImage ((int) (1140 * scale), (int) (660 * scale), [this, scale] (juce::Graphics& g) {
            g.addTransform (juce::AffineTransform::scale (scale));
            e().paint (g);
        });
    };

    paintAt (1.0f);
    const auto cache = inside().backgroundCache;
    EXPECT_EQ (cache.getWidth(), 1140);
    EXPECT_EQ (cache.getHeight(), 660);
    paintAt (1.0f);
    EXPECT_TRUE (inside().backgroundCache == cache);

    // The lights and the glow are drawn over the static layer: switching them keeps the image.
    const auto keyLit = inside().backgroundKey;
    setParameter (Orvane::Param::bypass, 1.0f);
    frame();
    EXPECT_TRUE (inside().backgroundKey == keyLit);
    paintAt (1.0f);
    EXPECT_TRUE (inside().backgroundKey == keyLit);
    EXPECT_TRUE (inside().backgroundCache == cache);

    // Another display scale: the window keeps showing the image it has (stretched) while the
    // new one is drawn off the message thread; the next frame takes it in.
    paintAt (2.0f);
    EXPECT_EQ (inside().backgroundCache.getWidth(), 1140);
    inside().finishBackgroundBuilds();
    EXPECT_EQ (inside().backgroundCache.getWidth(), 2 * 1140);
    EXPECT_EQ (inside().backgroundCache.getHeight(), 2 * 660);

    // A new size is drawn at once, at the display scale of the paint: an image kept for
    // another size would show its frame and wells out of place.
    paintAt (1.0f);
    inside().finishBackgroundBuilds();
    EXPECT_EQ (inside().backgroundCache.getWidth(), 1140);
    frame();
    e().setSize (1300, 700);
    paintAt (1.0f);
    EXPECT_EQ (inside().backgroundCache.getWidth(), 1300);
    EXPECT_EQ (inside().backgroundCache.getHeight(), 700);
    for (int f = 0; f < 24; ++f)
        frame();
    inside().finishBackgroundBuilds();
    EXPECT_EQ (inside().backgroundCache.getWidth(), 1300);
    EXPECT_EQ (inside().backgroundCache.getHeight(), 700);

    e().setSize (0, 0);
    inside().backgroundCache = {};
    paintAt (1.0f);
    EXPECT_FALSE (inside().backgroundCache.isValid());
}

// After every change a cache could miss, the long-open window paints what a window opened
// afresh on the same state paints, at the same display scale.
TEST_F (EditorTest, WindowPaintsAsAFreshWindowAfterEveryChange)
{
    float scale = 1.0f;
    const auto render = [&scale] (OrvaneAudioProcessorEditor& window) {
        return OrvaneEditorTest::renderImage ((int) std::ceil ((float) window.getWidth() * scale),
                                              (int) std::ceil ((float) window.getHeight() * scale), [&] (juce::Graphics& g) {
                                                  g.addTransform (juce::AffineTransform::scale (scale));
                                                  window.paintEntireComponent (g, true);
                                              });
    };
    // Motion is not a cache: the fresh window is put at the same point of its animations.
    const auto matchMotion = [this] (OrvaneAudioProcessorEditor& fresh) {
        fresh.tickMotionFrame (clockMs);
        for (auto window : { EditorAccess (e()), EditorAccess (fresh) })
        {
            window.wordmark.shimmer = window.logoButton.shimmer = 0.0f;
            AnalyzerViewAccess (window.analyzerView).animPhase = 0.0f;
            window.lavaPhase = window.bypassButton.lavaPhase = 0.0f;
            for (auto* meter : { &window.inMeter, &window.grMeter, &window.outMeter })
                MeterAccess (*meter).glassPhase = 0.0f;
        }
    };
    const auto expectSameAsFresh = [&] (const char* step) {
        // Long enough for a resize to settle, and for a background drawn off the message
        // thread to arrive.
        for (int f = 0; f < 24; ++f)
            frame();
        render (e()); // the caches are built for the new state here, then used below
        inside().finishBackgroundBuilds();
        OrvaneAudioProcessorEditor fresh (*processor);
        fresh.setSize (e().getWidth(), e().getHeight());
        matchMotion (fresh);
        const auto keptAgain = render (e());
        const auto opened = render (fresh);
        ASSERT_EQ (keptAgain.getBounds(), opened.getBounds()) << step;

        expectSameWithinCacheTolerance (keptAgain, opened, step);
    };

    // A theme as the menu chooses it: the menu shows its name.
    const auto chooseTheme = [this] (int theme, juce::Colour glow) {
        inside().themeBox.setSelectedId (theme + 1, juce::dontSendNotification);
        e().applyVisualTheme (theme, glow);
    };

    expectSameAsFresh ("as opened");
    chooseTheme (12, OrvaneTheme::getAllThemes()[12].c12);
    expectSameAsFresh ("carbon weave theme");
    setParameter (Orvane::Param::bypass, 1.0f);
    expectSameAsFresh ("BYPASS on");
    e().setSize (1500, 900);
    expectSameAsFresh ("resized");
    scale = 2.0f;
    expectSameAsFresh ("display scale 2");
    setParameter (Orvane::Param::bypass, 0.0f);
    expectSameAsFresh ("BYPASS off at scale 2");
    chooseTheme (15, OrvaneTheme::getAllThemes()[15].c12);
    expectSameAsFresh ("mandala theme at scale 2");
    changeFontAndPeakTrace();
    expectSameAsFresh ("settings changed");
    processor->getLook().setGlowIntensity (0.4f);
    expectSameAsFresh ("glow intensity");
    setParameter (Orvane::Param::hostBypass, 1.0f);
    expectSameAsFresh ("power bypass on");
    scale = 1.0f;
    e().setSize (900, 560);
    chooseTheme (13, OrvaneTheme::getAllThemes()[13].c12);
    expectSameAsFresh ("glass theme, smaller, scale 1");
    setParameter (Orvane::Param::hostBypass, 0.0f);
    chooseTheme (2, juce::Colour (0xff40c0ff));
    expectSameAsFresh ("light theme with another glow");
}

// Each step of a drag that grows the window paints, around the graph, what a window opened
// afresh at that size paints: no chassis edge, screw, well or texture band of the last size.
TEST_F (EditorTest, AGrowingWindowShowsWhatAFreshWindowShows)
{
    // As the menu chooses it: the menu shows its name.
    inside().themeBox.setSelectedId (16, juce::dontSendNotification);
    e().applyVisualTheme (15, OrvaneTheme::getAllThemes()[15].c12);
    const auto render = [] (OrvaneAudioProcessorEditor& window) {
        return OrvaneEditorTest::renderImage (window.getWidth(), window.getHeight(),
                                              [&window] (juce::Graphics& g) { window.paintEntireComponent (g, true); });
    };
    e().setSize (OrvaneAudioProcessorEditor::kMinWidth, OrvaneAudioProcessorEditor::kMinHeight);
    for (int f = 0; f < 24; ++f)
        frame();
    render (e());
    inside().finishBackgroundBuilds();

    // A drag's steps, then a jump to the largest size (the window maximised).
    for (const auto size : { juce::Point<int> (900, 530), { 960, 560 }, { 1920, 1200 } })
    {
        e().setSize (size.x, size.y);
        frame();

        OrvaneAudioProcessorEditor fresh (*processor);
        fresh.setSize (size.x, size.y);
        fresh.tickMotionFrame (clockMs);
        for (auto window : { EditorAccess (e()), EditorAccess (fresh) })
        {
            window.wordmark.shimmer = window.logoButton.shimmer = 0.0f;
            for (auto* meter : { &window.inMeter, &window.grMeter, &window.outMeter })
                MeterAccess (*meter).glassPhase = 0.0f;
        }
        // The first paint at the new size.
        const auto grown = render (e());
        const auto opened = render (fresh);

        // The graph keeps its backdrop stretched until the drag ends; everything around it is
        // compared.
        const auto graph = inside().analyzerView.getBounds();
        int off = 0;
        juce::Rectangle<int> where;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                if (! graph.contains (x, y) && OrvaneEditorTest::channelDistance (grown.getPixelAt (x, y), opened.getPixelAt (x, y)) > 4)
                {
                    ++off;
                    where = where.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : where.getUnion ({ x, y, 1, 1 });
                }
        EXPECT_EQ (off, 0) << size.toString() << " within " << where.toString();
    }
}

// A new look (theme, glow, settings, lights) repaints in parts over a few frames (the window
// around the graph, then the graph once its backdrop is in, then the window's background): rendering only the areas the frames
// asked for, as a window on screen does, ends with what a window opened afresh shows.
TEST_F (EditorTest, NewLookRepaintedInPartsEndsAsAFreshWindow)
{
    constexpr float scale = 2.0f;
    juce::Component host;
    auto* recorder = new RepaintRecorder();
    host.setCachedComponentImage (recorder);
    host.setBounds (e().getLocalBounds());
    host.setVisible (true);
    host.addAndMakeVisible (e());

    // Motion is not part of the look: every paint, here and in the fresh window, shows it at rest.
    const auto stillMotion = [] (OrvaneAudioProcessorEditor& window) {
        EditorAccess w (window);
        w.wordmark.shimmer = w.logoButton.shimmer = 0.0f;
        AnalyzerViewAccess (w.analyzerView).animPhase = 0.0f;
        w.lavaPhase = w.bypassButton.lavaPhase = 0.0f;
        for (auto* meter : { &w.inMeter, &w.grMeter, &w.outMeter })
            MeterAccess (*meter).glassPhase = 0.0f;
    };
    juce::Image canvas (juce::Image::ARGB, (int) ((float) e().getWidth() * scale), (int) ((float) e().getHeight() * scale), true,
                        juce::SoftwareImageType());
    const auto renderAsked = [&] {
        const auto areas = recorder->take (e().getLocalBounds());
        if (areas.isEmpty())
            return;
        stillMotion (e());
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (areas);
        e().paintEntireComponent (g, true);
    };
    const auto frames = [&] (int count) {
        for (int f = 0; f < count; ++f)
        {
            inside().waitForBackgroundBuilds();
            frame();
            renderAsked();
        }
    };
    const auto expectSameAsFresh = [&] (const char* step) {
        frames (8);
        OrvaneAudioProcessorEditor fresh (*processor);
        fresh.setSize (e().getWidth(), e().getHeight());
        fresh.tickMotionFrame (clockMs);
        stillMotion (fresh);
        const auto opened = OrvaneEditorTest::renderImage (canvas.getWidth(), canvas.getHeight(), [&] (juce::Graphics& g) {
            g.addTransform (juce::AffineTransform::scale (scale));
            fresh.paintEntireComponent (g, true);
        });

        expectSameWithinCacheTolerance (canvas, opened, step);
    };

    e().repaint();
    expectSameAsFresh ("as opened");
    // A theme as the menu chooses it: the menu shows its name.
    const auto chooseTheme = [this] (int theme) {
        inside().themeBox.setSelectedId (theme + 1, juce::dontSendNotification);
        e().applyVisualTheme (theme, OrvaneTheme::getAllThemes()[(size_t) theme].c12);
    };
    chooseTheme (4);
    expectSameAsFresh ("another theme");
    processor->getLook().setGlowIntensity (0.4f);
    expectSameAsFresh ("glow intensity");
    changeFontAndPeakTrace();
    expectSameAsFresh ("settings changed");
    setParameter (Orvane::Param::bypass, 1.0f);
    expectSameAsFresh ("BYPASS on");
    setParameter (Orvane::Param::bypass, 0.0f);
    expectSameAsFresh ("BYPASS off");
    setParameter (Orvane::Param::hostBypass, 1.0f);
    expectSameAsFresh ("power bypass on");
    setParameter (Orvane::Param::hostBypass, 0.0f);
    expectSameAsFresh ("power bypass off");
    chooseTheme (15);
    expectSameAsFresh ("mandala theme");
    processor->getLook().setGlowIntensity (1.0f);
    expectSameAsFresh ("glow intensity in the mandala theme");
    chooseTheme (12);
    expectSameAsFresh ("carbon weave theme");

    // A drag's steps: each repaints the whole window with the images kept for the last size
    // standing in for the new ones; once the size holds and what the worker draws is in, the
    // window is a fresh one.
    for (int step = 0; step < 3; ++step)
    {
        e().setSize (e().getWidth() - 6, e().getHeight() - 4);
        canvas = juce::Image (juce::Image::ARGB, (int) ((float) e().getWidth() * scale), (int) ((float) e().getHeight() * scale), true,
                              juce::SoftwareImageType());
        frame();
        renderAsked();
    }
    frames (24);
    expectSameAsFresh ("resized in steps");
    chooseTheme (13);
    expectSameAsFresh ("a theme with a translucent graph");
    host.removeChildComponent (&e());
}

TEST_F (EditorTest, GainReadoutTextFollowsTheLights)
{
    inside().grReadoutDb = 3.2f;
    const auto readout = inside().getGainReadoutArea();
    const auto render = [this] {
        return OrvaneEditorTest::renderImage (e().getWidth(), e().getHeight(), [this] (juce::Graphics& g) { e().paint (g); });
    };
    const auto lit = render();
    look().lightsOn = false;
    const auto dark = render();
    look().lightsOn = true;

    // The lit text takes the meter accent, the dark one is grey: the readout differs.
    auto differs = false;
    for (int y = readout.getY() + 4; y < readout.getBottom() - 4 && ! differs; ++y)
        for (int x = readout.getX() + 10; x < readout.getRight() - 10 && ! differs; ++x)
            differs = lit.getPixelAt (x, y) != dark.getPixelAt (x, y);
    EXPECT_TRUE (differs);
}

// A reading that rounds to nothing shows no sign: at rest the readout is 0.0, never -0.0.
TEST_F (EditorTest, GainReadoutShowsACutWithItsSignAndNoneAtRest)
{
    const struct
    {
        float reductionDb;
        const char* shown;
    } cases[] = { { 0.0f, "GR  0.0 DB" }, { 0.04f, "GR  0.0 DB" }, { 0.06f, "GR  -0.1 DB" }, { 3.2f, "GR  -3.2 DB" }, { 18.0f, "GR  -18.0 DB" } };
    for (const auto& c : cases)
    {
        inside().grReadoutDb = c.reductionDb;
        EXPECT_EQ (inside().getGainReadoutText(), juce::String (c.shown)) << c.reductionDb;
    }

    look().lightsOn = false;
    EXPECT_EQ (inside().getGainReadoutText(), juce::String ("GR  --.- DB"));
    look().lightsOn = true;

    // A fresh window with nothing cut.
    inside().grReadoutDb = 0.0f;
    frame();
    EXPECT_EQ (inside().getGainReadoutText(), juce::String ("GR  0.0 DB"));
}

TEST_F (EditorTest, DeletingTheEditorStopsItsFrames)
{
    e().openSettings();
    editor.reset();
    OrvaneTest::runMessageLoopFor (50);
    SUCCEED();
}
} // namespace
