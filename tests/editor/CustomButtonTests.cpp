#include "EditorTestSupport.h"

#include "editor/CustomButtons.h"

#include <cmath>

namespace
{
using namespace OrvaneEditorTest;

// Paints a button's face with forced hover and press states, offset inside a larger image so
// that whatever it draws outside its bounds (glows, halos) can be seen.
template <typename ButtonType>
juce::Image paintButton (ButtonType& button, bool highlighted, bool down, int margin = 0)
{
    return renderImage (button.getWidth() + 2 * margin, button.getHeight() + 2 * margin, [&] (juce::Graphics& g) {
        g.setOrigin (margin, margin);
        button.paintButton (g, highlighted, down);
    });
}

float brightness (juce::Colour c)
{
    return c.getPerceivedBrightness();
}

struct CustomButtonTest : ::testing::Test
{
    ScopedLookState look;
    OrvaneTheme::HardwareLookAndFeel& shared = OrvaneTheme::getSharedLookAndFeel();

    void SetUp() override
    {
        shared.applyTheme (0, juce::Colour (0xffffa024));
        shared.lightsOn = true;
        shared.glowAmount = 1.0f;
    }
};

TEST_F (CustomButtonTest, TheGlowKeyShowsItsSwatchColour)
{
    Orvane::Ui::GlowSwatchButton button;
    button.setSize (80, 30);
    button.swatchColour = juce::Colour (0xff00e5ff);
    EXPECT_EQ (button.getName(), "GLOW");

    // Swatch centred at (12, 15): the ring between the spot and the rim is the swatch colour,
    // the centre the white spot over it.
    const auto lit = paintButton (button, false, false);
    EXPECT_LE (channelDistance (lit.getPixelAt (15, 14), juce::Colour (0xff00e5ff)), 2);
    EXPECT_GT (brightness (lit.getPixelAt (11, 14)), brightness (juce::Colour (0xff00e5ff)));

    shared.lightsOn = false;
    const auto dark = paintButton (button, false, false);
    EXPECT_LE (channelDistance (dark.getPixelAt (15, 14), juce::Colour (0xff2a2f3a)), 2);
    EXPECT_LE (channelDistance (dark.getPixelAt (11, 14), juce::Colour (0xff2a2f3a)), 2);
}

TEST_F (CustomButtonTest, PressingTheGlowKeyFlipsItsFaceAndLiftsItsShadow)
{
    Orvane::Ui::GlowSwatchButton button;
    button.setSize (80, 30);

    const auto up = paintButton (button, false, false);
    const auto down = paintButton (button, false, true);
    EXPECT_GT (brightness (up.getPixelAt (60, 3)), brightness (up.getPixelAt (60, 26)));
    EXPECT_LT (brightness (down.getPixelAt (60, 3)), brightness (down.getPixelAt (60, 26)));

    // Below the face (which ends at y = 29) only the shadow reaches: to 30.4 up, 29.5 down.
    const auto tall = [&] (bool isDown) {
        return renderImage (80, 34, [&] (juce::Graphics& g) { button.paintButton (g, false, isDown); });
    };
    EXPECT_GT (tall (false).getPixelAt (60, 30).getAlpha(), 40);
    EXPECT_EQ (tall (true).getPixelAt (60, 30).getAlpha(), 0);
}

TEST_F (CustomButtonTest, TheSwatchGlowsOnlyWithTheGlowTurnedUp)
{
    Orvane::Ui::GlowSwatchButton button;
    button.setSize (80, 30);

    const auto glowing = paintButton (button, false, false);
    shared.glowAmount = 0.0f;
    const auto flat = paintButton (button, false, false);
    // Seven pixels from the swatch centre: outside the disc, inside the glow.
    EXPECT_GT (channelDistance (glowing.getPixelAt (12, 22), flat.getPixelAt (12, 22)), 8);
    EXPECT_EQ (glowing.getPixelAt (70, 15) == flat.getPixelAt (70, 15), true);
}

TEST_F (CustomButtonTest, TinyButtonsDrawWithoutFailing)
{
    Orvane::Ui::GlowSwatchButton glow;
    Orvane::Ui::LavaLampBypassButton lava;
    for (const auto& [w, h] : { std::pair { 2, 30 }, std::pair { 80, 2 }, std::pair { 0, 0 }, std::pair { 3, 3 } })
    {
        glow.setSize (w, h);
        lava.setSize (w, h);
        lava.lavaActive = false;
        paintButton (glow, true, true, 4);
        paintButton (lava, true, false, 4);
        lava.lavaActive = true;
        paintButton (lava, false, false, 4);
    }
    SUCCEED();
}

TEST_F (CustomButtonTest, TheBypassKeyIsPlainGlassUnlessTheLavaIsOn)
{
    Orvane::Ui::LavaLampBypassButton button;
    button.setSize (80, 30);
    EXPECT_EQ (button.getButtonText(), "BYPASS");

    const auto plain = paintButton (button, false, false);
    const auto face = plain.getPixelAt (8, 6);
    const auto& palette = shared.getCurrentPalette();
    EXPECT_LE (channelDistance (face, palette.c5), 24);

    button.lavaActive = true;
    const auto lava = paintButton (button, false, false);
    const auto hot = lava.getPixelAt (8, 20);
    EXPECT_GT (hot.getRed(), 180);
    EXPECT_GT (hot.getRed(), hot.getBlue() + 60);

    // Power bypass wins over the lava: the dimmed plain key, whatever the lava flag says.
    button.powerOff = true;
    const auto poweredOff = paintButton (button, false, false);
    button.lavaActive = false;
    EXPECT_TRUE (imagesEqual (poweredOff, paintButton (button, false, false)));
    EXPECT_LT (brightness (poweredOff.getPixelAt (8, 6)), brightness (face));
}

TEST_F (CustomButtonTest, TheLavaGlowsEvenWithTheGlowTurnedDown)
{
    Orvane::Ui::LavaLampBypassButton button;
    button.setSize (80, 30);
    button.lavaActive = true;

    // The lamp's glow strength has a floor: at zero it glows as at the floor.
    shared.glowAmount = 0.0f;
    const auto atZero = paintButton (button, false, false);
    shared.glowAmount = 0.55f;
    EXPECT_TRUE (imagesEqual (atZero, paintButton (button, false, false)));
    shared.glowAmount = 1.0f;
    EXPECT_FALSE (imagesEqual (atZero, paintButton (button, false, false)));
}

TEST_F (CustomButtonTest, GlowsFadeOutInsideTheKeys)
{
    // Drawn with room around them, the swatch glow and the lava's glow and halo at doubled glow
    // leave nothing outside the keys: the keys' bounds would cut them into hard rectangles.
    constexpr int margin = 10;
    shared.glowAmount = 2.0f;
    const juce::Rectangle<int> bounds (margin, margin, 80, 30);

    for (const auto theme : { 0, 2 })
    {
        shared.applyTheme (theme, juce::Colour (0xffffa024));

        Orvane::Ui::GlowSwatchButton swatch;
        swatch.setSize (80, 30);
        // The plain key's drop shadow below the face is no glow; the top and sides count.
        EXPECT_LE (OrvaneThemeTest::alphaAround (paintButton (swatch, false, false, margin), bounds, margin, false), 2)
            << "theme " << theme;

        Orvane::Ui::LavaLampBypassButton lava;
        lava.setSize (80, 30);
        lava.lavaActive = true;
        for (const auto phase : { 0.0f, 1.4f })
        {
            lava.lavaPhase = phase;
            EXPECT_LE (OrvaneThemeTest::alphaAround (paintButton (lava, false, false, margin), bounds, margin), 2)
                << "theme " << theme;
        }
    }
}

// The lava field written out once more, in double precision, for a few sample points.
juce::Colour referenceLava (int j, int i, double t)
{
    const auto u = 5.2 * j / 75.0;
    const auto v = 3.1 * i / 37.0;
    const auto x = u + 0.85 * std::sin (1.45 * v + 0.72 * t) + 0.42 * std::cos (0.9 * u - 1.1 * v + 0.48 * t);
    const auto y = v + 0.8 * std::cos (1.2 * u - 0.48 * t) + 0.38 * std::sin (1.6 * v + 0.96 * t);
    const auto a = std::sin (1.15 * x + 0.72 * t) * std::cos (1.35 * y - 0.48 * t);
    const auto b = std::sin (1.55 * (x + y) - 0.816 * t);
    const auto d = std::cos (0.75 * x - 1.4 * y + 0.6 * t);
    const auto q = juce::jlimit (0.0, 1.0, 0.58 + 0.28 * a + 0.18 * b + 0.14 * d);
    const auto s = q * q * (3.0 - 2.0 * q);

    double r, g, bl;
    if (s < 0.28)
    {
        const auto k = s / 0.28;
        r = 0.55 + 0.45 * k;
        g = 0.08 + 0.18 * k;
        bl = 0.02 + 0.02 * k;
    }
    else if (s < 0.68)
    {
        const auto k = (s - 0.28) / 0.4;
        r = 1.0;
        g = 0.26 + 0.5 * k;
        bl = 0.04 + 0.16 * k;
    }
    else
    {
        const auto k = (s - 0.68) / 0.32;
        r = 1.0;
        g = 0.76 + 0.22 * k;
        bl = 0.2 + 0.68 * k;
    }

    const auto byte = [] (double f) { return static_cast<juce::uint8> (f <= 0 ? 0 : f >= 1 ? 255
                                                                                           : std::lround (255 * f)); };
    return juce::Colour (byte (r), byte (g), byte (bl));
}

TEST_F (CustomButtonTest, TheLavaFieldFollowsItsPhaseAlone)
{
    juce::Image first, second, later;
    Orvane::Ui::LavaLampBypassButton::renderLavaField (first, 1.7f);
    Orvane::Ui::LavaLampBypassButton::renderLavaField (second, 1.7f);
    Orvane::Ui::LavaLampBypassButton::renderLavaField (later, 2.9f);

    ASSERT_EQ (first.getWidth(), 76);
    ASSERT_EQ (first.getHeight(), 38);
    EXPECT_TRUE (imagesEqual (first, second));
    EXPECT_FALSE (imagesEqual (first, later));

    for (const auto& [j, i] : { std::pair { 0, 0 }, std::pair { 75, 37 }, std::pair { 40, 11 }, std::pair { 13, 29 } })
    {
        EXPECT_LE (channelDistance (first.getPixelAt (j, i), referenceLava (j, i, 1.7)), 1) << j << "," << i;
        EXPECT_LE (channelDistance (later.getPixelAt (j, i), referenceLava (j, i, 2.9)), 1) << j << "," << i;
    }

    // An image of another size is replaced by one of the field's size.
    juce::Image wrong (juce::Image::ARGB, 10, 10, true);
    Orvane::Ui::LavaLampBypassButton::renderLavaField (wrong, 0.0f);
    EXPECT_EQ (wrong.getBounds(), first.getBounds());
}
} // namespace
