/*
 * Checks how the editor's look follows the processor's look state: knob accents derived from the
 * glow hue, clamping of the theme index and glow intensity, and how applied settings set the
 * refresh timer, font and hover tips. Each test drives the editor through the EditorTest fixture's
 * e(), ui() and look(). It then reads back both what the processor stored and the colours on the
 * window's controls.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// Themes, glow, knob colours and the settings that change how the window looks and runs.

using namespace Orvane::Ui;
using namespace OrvaneEditorTest;

namespace
{
TEST_F (EditorTest, KnobAccentColoursFollowTheGlowHue)
{
    // Theme 0 is asserted dark, so the accent values below are the ones for a dark theme.
    const auto& dark = OrvaneTheme::getAllThemes()[0];
    ASSERT_FALSE (dark.isLight);

    // Cyan and orange glows get different depth colours. Orange's mix hue is its glow hue turned
    // by 0.46 of the colour wheel, with fmod wrapping the sum back into [0, 1).
    const auto cyan = makeKnobAccentColours (juce::Colour (0xff00ffff), dark);
    EXPECT_EQ (cyan.depth, juce::Colour (0xffff2e4c));
    const auto orange = makeKnobAccentColours (juce::Colour (0xffffa024), dark);
    EXPECT_EQ (orange.depth, juce::Colour (0xff10e88a));
    EXPECT_NEAR (orange.mix.getHue(), std::fmod (juce::Colour (0xffffa024).getHue() + 0.46f, 1.0f), 0.01f);

    // Grey has no saturation. It gets the same depth as orange, and its mix sits at hue 0.46,
    // which is the same 0.46 turn applied from hue 0.
    const auto grey = makeKnobAccentColours (juce::Colour (0xff808080), dark);
    EXPECT_EQ (grey.depth, juce::Colour (0xff10e88a));
    EXPECT_NEAR (grey.mix.getHue(), 0.46f, 0.01f);

    // The window's knobs carry the same colours.
    e().applyVisualTheme (0, juce::Colour (0xff00ffff));
    // The knob's index picks its accent. Knob 0 shows the depth colour, knob 5 the glow itself and
    // knob 9 the mix.
    EXPECT_EQ (ui().knob (0).findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xffff2e4c));
    EXPECT_EQ (ui().knob (5).findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xff00ffff));
    EXPECT_EQ (ui().knob (9).findColour (juce::Slider::rotarySliderFillColourId), cyan.mix);
}

TEST_F (EditorTest, DoubleClickValuesAndGlowSliderRange)
{
    // Double-click resets a knob to 0 and the glow slider to 100.
    EXPECT_TRUE (ui().knob (0).isDoubleClickReturnEnabled());
    EXPECT_EQ (ui().knob (0).getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (ui().glowSlider().getDoubleClickReturnValue(), 100.0);
    // The glow slider holds its value within 0..200: 500 is stored as 200 and -5 as 0.
    ui().glowSlider().setValue (500.0);
    EXPECT_EQ (ui().glowSlider().getValue(), 200.0);
    ui().glowSlider().setValue (-5.0);
    EXPECT_EQ (ui().glowSlider().getValue(), 0.0);
}

TEST_F (EditorTest, ThemeApplicationClampsAndRecolours)
{
    // The theme index is clamped to the 16 themes: -3 becomes 0 and 99 becomes 15.
    e().applyVisualTheme (-3, juce::Colour (0xff00ffff));
    EXPECT_EQ (processor->getLook().getThemeIndex(), 0);
    e().applyVisualTheme (99, juce::Colour (0xff00ffff));
    EXPECT_EQ (processor->getLook().getThemeIndex(), 15);
    EXPECT_EQ (processor->getLook().getGlowArgb(), 0xff00ffffu);
    EXPECT_EQ (look().glowColour, juce::Colour (0xff00ffff));
    EXPECT_EQ (ui().glowSwatch().swatchColour, juce::Colour (0xff00ffff));
    // HARD's on-colour follows the glow, while bypass keeps its own on-colour whatever the glow
    // is.
    EXPECT_EQ (ui().button ("HARD").findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xff00ffff));
    EXPECT_EQ (ui().bypass().findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xffff4d2e));
    // Painting starts the background build, and finishBackgroundBuilds completes it. Only then can
    // the cached background's key be checked against theme 15.
    OrvaneEditorTest::renderImage (e().getWidth(), e().getHeight(), [this] (juce::Graphics& g) { e().paint (g); });
    inside().finishBackgroundBuilds();
    EXPECT_EQ (inside().backgroundKey.themeIndex, 15);

    // The processor keeps the 3.0 it was given, but the look caps the glow amount at 2.0, matching
    // the slider's 200 maximum.
    processor->getLook().setGlowIntensity (3.0f);
    e().applyVisualTheme (1, juce::Colour (0xff00ffff));
    EXPECT_FLOAT_EQ (look().glowAmount, 2.0f);
    EXPECT_FLOAT_EQ (processor->getLook().getGlowIntensity(), 3.0f);
}

TEST_F (EditorTest, SettingsApplicationSetsTimerFontAndTips)
{
    // Font index 150 is stored as 99. The timer interval is 1000 / refresh rate in ms: visualLoad
    // 0 runs at 60 Hz (1000 / 60), and visualLoad 2 at 120 Hz.
    auto settings = processor->getSettings();
    settings.visualLoad = 0;
    settings.fontIndex = 150;
    e().applySettings (settings);
    EXPECT_EQ (e().getTimerInterval(), 1000 / 60);
    EXPECT_EQ (ui().settingsPanel().uiRefreshHz, 60);
    EXPECT_EQ (look().fontIndex, 99);

    settings.visualLoad = 2;
    // The bubble is shown first so the test can see that turning hover guidance off hides it,
    // clears its title, untoggles TIPS and writes the setting to the processor.
    ui().bubble().showAt ({ 300, 300 }, "TITLE", "BODY", e().getLocalBounds());
    settings.hoverGuidancePopouts = false;
    e().applySettings (settings);
    EXPECT_EQ (e().getTimerInterval(), 1000 / 120);
    EXPECT_FALSE (ui().bubble().isVisible());
    EXPECT_TRUE (PopoverAccess (ui().bubble()).title.isEmpty());
    EXPECT_FALSE (ui().button ("TIPS").getToggleState());
    EXPECT_FALSE (processor->getSettings().hoverGuidancePopouts);
}

TEST_F (EditorTest, ThemeMenuGlowSliderAndBrandStyle)
{
    e().applyVisualTheme (0, juce::Colour (0xff00ff00));
    // Menu ids are one above theme indices, so id 13 selects theme 12. The glow then takes that
    // theme's c12 colour in place of the green set above.
    ui().themeMenu().setSelectedId (13, juce::sendNotificationSync);
    EXPECT_EQ (processor->getLook().getThemeIndex(), 12);
    EXPECT_EQ (look().glowColour, OrvaneTheme::getAllThemes()[12].c12);

    // Moving the glow slider must leave the undo history the same length.
    const auto entries = ProcessorAccess::undoHistory (*processor).size();
    // The slider value is intensity × 100, so 150 stores 1.5.
    ui().glowSlider().setValue (150.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor->getLook().getGlowIntensity(), 1.5f);
    EXPECT_FLOAT_EQ (look().glowAmount, 1.5f);
    EXPECT_EQ (ProcessorAccess::undoHistory (*processor).size(), entries);

    // A style request of 3 is stored as 1, and 0 is stored as 0.
    ui().logo().onStyleChanged (3);
    EXPECT_EQ (processor->getLook().getLogoStyle(), 1);
    ui().logo().onStyleChanged (0);
    EXPECT_EQ (processor->getLook().getLogoStyle(), 0);
}
} // namespace
