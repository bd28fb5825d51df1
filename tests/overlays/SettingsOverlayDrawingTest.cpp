/*
 * Paints a SettingsOverlay and its molten-glass toggles into software images, then checks pixels
 * against the shared look. It covers the backdrop dim and card shadow, what shows through the
 * card, the card and pill glows, label contrast, row glyphs and the status line. Each test starts
 * from the state OverlayTest resets, with default Settings pushed into the toggles. When a test
 * changes settings it calls syncVisualStates before rendering again. Colours are compared with
 * channel-distance tolerances rather than exactly.
 */
#include "OverlayTestSupport.h"

#include "overlays/SettingsOverlay.h"

using namespace Orvane::Ui;
using namespace OrvaneOverlayTest;

namespace
{
// The panel at the window's first size, painted into a software image. Card (255, 52, 630,
// 556), rows 32 px from y 102, glyph boxes 18 × 16 at (273, row top + 7).
class SettingsDrawingTest : public OverlayTest
{
protected:
    // The base reset runs first, so the panel is built against theme 0 and the default look
    // values, and the shared look is attached before anything is painted.
    void SetUp() override
    {
        OverlayTest::SetUp();
        panel.setLookAndFeel (&look());
        panel.setBounds (0, 0, 1140, 660);
        // Fresh default Settings are copied into the toggles' lit states by syncVisualStates;
        // later tests rely on these defaults, such as the peak trace being on.
        panel.settings = Orvane::Settings {};
        panel.syncVisualStates();
        panel.setVisible (true);
    }

    void TearDown() override
    {
        // The panel is detached from the shared look before the base TearDown resets it and before
        // the fixture's panel is destroyed.
        panel.setLookAndFeel (nullptr);
        OverlayTest::TearDown();
    }

    juce::Image render() { return renderComponent (panel); }
    PanelAccess inside() { return PanelAccess (panel); }

    // Rows are 32 px apart from y 102, and the glyph sits 7 px down and 18 px right of the card's
    // left edge 255; row 10, for example, gives (273, 429, 18, 16).
    static juce::Rectangle<int> glyphBox (int row) { return { 273, 102 + 32 * row + 7, 18, 16 }; }

    SettingsOverlay panel;
};

// A toggle is rendered on its own, with the shared look attached only for that render, so pill
// pixels are read in the toggle's own coordinates, free of the card beneath.
juce::Image renderToggle (SettingsOverlay::MoltenGlassToggle& toggle)
{
    toggle.setLookAndFeel (&look());
    auto image = renderComponent (toggle);
    toggle.setLookAndFeel (nullptr);
    return image;
}
} // namespace

TEST_F (SettingsDrawingTest, DimsTheWindowAndCastsAShadowUnderTheCard)
{
    const auto image = render();
    // Two far corners of the window must both be the plain dim colour, within 2 per channel.
    EXPECT_LE (channelDistance (image.getPixelAt (3, 3), juce::Colour (0x52050810)), 2);
    EXPECT_LE (channelDistance (image.getPixelAt (1130, 650), juce::Colour (0x52050810)), 2);

    // Just below the card the shadow darkens the backdrop; far from it, it does not.
    EXPECT_GT (image.getPixelAt (570, 611).getAlpha(), image.getPixelAt (570, 640).getAlpha());
    // At y 640, 32 px below the card's bottom edge at 608, no shadow is left.
    EXPECT_LE (channelDistance (image.getPixelAt (570, 640), juce::Colour (0x52050810)), 2);

    // Inside the card: the dark translucent glass, more opaque than the backdrop.
    const auto inside = image.getPixelAt (300, 600);
    // An alpha above 0xd0 with brightness under 0.3 means nearly opaque, dark glass.
    EXPECT_GT (inside.getAlpha(), 0xd0);
    EXPECT_LT (brightness (inside), 0.3f);
}

// Whatever the window shows beneath the card (buttons, knob labels), none of it shows through
// the card's own text: over a black window and over a white one every pixel of the card is the
// same, at the first size and at the smallest.
TEST_F (SettingsDrawingTest, CardHidesWhatLiesBeneathIt)
{
    // The first size and the window's minimum size are both checked, because the card's layout
    // differs between them.
    for (const auto size : { juce::Point<int> (1140, 660), juce::Point<int> (860, 500) })
    {
        panel.setBounds (0, 0, size.x, size.y);
        // The whole panel is painted over a solid fill, so any translucency in the card shows up
        // as a difference between the black and white renders.
        const auto over = [this, size] (juce::Colour beneath) {
            return renderImage (size.x, size.y, [this, beneath] (juce::Graphics& g) {
                g.fillAll (beneath);
                panel.paintEntireComponent (g, false);
            });
        };
        const auto onBlack = over (juce::Colours::black);
        const auto onWhite = over (juce::Colours::white);

        // Inside the rounded corners.
        const auto card = panel.getCardBounds().reduced (5);
        // Pixels inside the card are compared 5 px in from its edge, clear of the rounded corners;
        // a single differing pixel fails the size.
        int showingThrough = 0;
        for (int y = card.getY(); y < card.getBottom(); ++y)
            for (int x = card.getX(); x < card.getRight(); ++x)
                if (onBlack.getPixelAt (x, y) != onWhite.getPixelAt (x, y))
                    ++showingThrough;
        EXPECT_EQ (showingThrough, 0) << size.toString();

        // Beside the card the window still shows, dimmed.
        EXPECT_NE (onBlack.getPixelAt (2, size.y / 2), onWhite.getPixelAt (2, size.y / 2));
    }
}

TEST_F (SettingsDrawingTest, CardGlowShowsOnlyWithLightsOnAndGlowAmount)
{
    // The glow centre (805, 82) lies in the card's top band, away from text and controls.
    const juce::Point<int> glowCentre { 805, 82 };
    // Glow off first, then full glow: the pixel must move by more than 8 per channel and also get
    // redder.
    look().glowAmount = 0.0f;
    const auto noGlow = render().getPixelAt (glowCentre.x, glowCentre.y);

    look().glowAmount = 1.0f;
    const auto withGlow = render().getPixelAt (glowCentre.x, glowCentre.y);
    EXPECT_GT (channelDistance (withGlow, noGlow), 8);
    EXPECT_GT (withGlow.getRed(), noGlow.getRed()) << "the default amber glow warms the corner";

    // With the lights off, even at full glow, the corner must match the no-glow pixel within 1.
    look().lightsOn = false;
    EXPECT_LE (channelDistance (render().getPixelAt (glowCentre.x, glowCentre.y), noGlow), 1);
}

TEST_F (SettingsDrawingTest, LitPillsGlowInMoltenGlowColourAndGoDarkWithTheLights)
{
    // Default settings light the first row's on-pill and leave its off-pill dark; the asserts stop
    // the test if those defaults change.
    auto& on = inside().onToggles[0];
    auto& off = inside().offToggles[0];
    ASSERT_TRUE (on.lit);
    ASSERT_FALSE (off.lit);

    const auto lit = renderToggle (on);
    const auto unlit = renderToggle (off);
    // Lower part of the pill, below the gloss and beside the label.
    const auto litPixel = lit.getPixelAt (6, 22);
    const auto unlitPixel = unlit.getPixelAt (6, 22);
    // Point (6, 22) lies on the pill's lower part: lit, it is opaque and red-dominant; unlit, it
    // is a faint white tint within 3.
    EXPECT_EQ (litPixel.getAlpha(), 255);
    EXPECT_GT (litPixel.getRed(), 200);
    EXPECT_GT (litPixel.getRed(), litPixel.getBlue() + 100) << "amber glow, molten toward orange";
    EXPECT_LE (channelDistance (unlitPixel, juce::Colour (0x16ffffff)), 3);

    // With the lights off, the lit pill must render identically to the same pill with lit cleared.
    look().lightsOn = false;
    const auto litInTheDark = renderToggle (on);
    on.lit = false;
    EXPECT_TRUE (imagesEqual (litInTheDark, renderToggle (on))) << "with the lights off a lit pill is plain glass";
}

TEST_F (SettingsDrawingTest, PillHaloDependsOnGlowAmount)
{
    auto& on = inside().onToggles[0];
    // This is a 1 px column at the toggle's left edge, outside the pill body, where only the halo
    // can reach.
    const juce::Rectangle<int> leftEdge { 0, 8, 1, 12 };

    look().glowAmount = 0.0f;
    EXPECT_EQ (maximumAlpha (renderToggle (on), leftEdge), 0);

    look().glowAmount = 1.0f;
    EXPECT_GT (maximumAlpha (renderToggle (on), leftEdge), 0);
}

TEST_F (SettingsDrawingTest, PillHalosLeaveThePillsCornersClear)
{
    // The halo outlines that would reach past the button are left out: cut there, they showed
    // as a square-cornered rectangle around the pill.
    auto& on = inside().onToggles[0];
    // At normal and at double glow the corners stay nearly clear (alpha ≤ 3), while the left edge
    // still carries some halo.
    for (const auto amount : { 1.0f, 2.0f })
    {
        look().glowAmount = amount;
        const auto image = renderToggle (on);
        EXPECT_LE (OrvaneThemeTest::cornerAlpha (image), 3) << amount;
        EXPECT_GT (maximumAlpha (image, { 0, 8, 1, 12 }), 0) << "the innermost outline still shows";
    }
}

TEST_F (SettingsDrawingTest, PillTextIsDarkOnBrightMoltenAndWhiteOnDark)
{
    auto& on = inside().onToggles[0];
    const juce::Rectangle<int> labelArea { 40, 6, 60, 16 };
    // Both predicates require alpha above 200, so faint halo pixels are not counted as text.
    const auto isNearBlack = [] (juce::Colour c) { return c.getAlpha() > 200 && brightness (c) < 0.15f; };
    const auto isNearWhite = [] (juce::Colour c) { return c.getAlpha() > 200 && brightness (c) > 0.9f; };

    // A bright yellow glow colour must give dark label text; a dark blue one must give white text
    // and no dark pixels.
    look().applyTheme (0, juce::Colour (0xffffff00)); // yellow: bright molten colour
    auto image = renderToggle (on);
    EXPECT_GT (countPixels (image, labelArea, isNearBlack), 10);

    look().applyTheme (0, juce::Colour (0xff2563eb)); // blue: dark molten colour
    image = renderToggle (on);
    EXPECT_EQ (countPixels (image, labelArea, isNearBlack), 0);
    EXPECT_GT (countPixels (image, labelArea, isNearWhite), 10);
}

TEST_F (SettingsDrawingTest, RowGlyphsShowTheStoredValuesEvenWithTheLightsOff)
{
    // The lit glyph colour is the glow colour brightened by 0.22, matched within 24.
    const auto lit = look().glowColour.brighter (0.22f);

    // The first render has the lights off, yet the default peak trace still draws lit bars, so
    // glyphs follow stored values rather than the lights.
    look().lightsOn = false;
    auto image = render();
    EXPECT_GT (countNear (image, glyphBox (0), lit, 24), 10) << "peak trace on: lit bars";

    // Four settings change at once and are synced together, so a single render can check rows 0,
    // 4, 9 and 12.
    panel.settings.outputPeakTrace = false;
    panel.settings.depthOverdrive = 0;
    panel.settings.visualLoad = Orvane::ultraLoad;
    panel.settings.sub500AdaptiveFocus = false;
    panel.syncVisualStates();
    look().lightsOn = true;
    image = render();

    EXPECT_EQ (countNear (image, glyphBox (0), lit, 24), 0) << "peak trace off: no lit bars";
    EXPECT_GT (countPixels (image, glyphBox (0), [] (juce::Colour c) { return brightness (c) > 0.25f; }), 5)
        << "the dim bars are still drawn";
    EXPECT_GT (countNear (image, glyphBox (12), juce::Colour (0xffff5500), 24), 10) << "2X UNLOCK: orange bolt";
    EXPECT_GT (countNear (image, glyphBox (9), OrvaneTheme::accentEmerald, 24), 10) << "ULTRA: emerald bars";
    const auto isEmeraldTint = [] (juce::Colour c) { return c.getGreen() > 80 && c.getGreen() > c.getRed() + 40; };
    EXPECT_GT (countPixels (image, glyphBox (4), isEmeraldTint), 10) << "focus off: the emerald shield";

    // Overdrive 1 replaces the orange bolt in row 12 with a lit one.
    panel.settings.depthOverdrive = 1;
    panel.syncVisualStates();
    image = render();
    EXPECT_EQ (countNear (image, glyphBox (12), juce::Colour (0xffff5500), 24), 0);
    EXPECT_GT (countNear (image, glyphBox (12), lit, 24), 10) << "CEILING CAP: lit bolt";
}

TEST_F (SettingsDrawingTest, CeilingGlyphBarIsTheGainReductionColourAndScalesWithTheCeiling)
{
    // The bar colour is derived from the glow colour and the current palette, and matched within
    // 30.
    const auto gr = OrvaneTheme::getGrMeterAccentColour (look().glowColour, look().getCurrentPalette());
    // Sets the ceiling, syncs, renders, and counts bar pixels in row 10's glyph.
    const auto barPixels = [&] (float ceilingDb) {
        panel.settings.adaptiveCeilingDb = ceilingDb;
        panel.syncVisualStates();
        return countNear (render(), glyphBox (10), gr, 30);
    };

    // A ceiling of -18 dB fills the most, -6 dB less, and -1 dB less still but never zero; NaN
    // must give exactly the -1 dB count.
    const auto full = barPixels (-18.0f);
    const auto third = barPixels (-6.0f);
    const auto floor = barPixels (-1.0f);
    EXPECT_GT (full, third);
    EXPECT_GT (third, floor);
    EXPECT_GT (floor, 0) << "the bar never vanishes";
    EXPECT_EQ (barPixels (std::nanf ("")), floor) << "an unreadable ceiling draws the shortest bar";
}

TEST_F (SettingsDrawingTest, StatusLineIsPaintedInItsColour)
{
    // The status area starts at (277, 570), in the card's bottom band, level with the two buttons.
    const juce::Rectangle<int> statusArea { 277, 570, 300, 24 };
    const auto rubyPixels = [&] { return countNear (render(), statusArea, OrvaneTheme::accentRuby, 30); };

    EXPECT_EQ (rubyPixels(), 0);
    // Any NaN/Inf fix counts as a diagnostics event, so the line turns ruby.
    Orvane::DiagnosticsEngine::getInstance().nanInfFixes = 2;
    EXPECT_GT (rubyPixels(), 10);

    // A copy callback returning true stands for a saved report; clicking the copy button then
    // replaces the ruby line with the emerald success message.
    panel.onCopyDiagnostics = [] { return true; }; // a report that was saved
    inside().copyReportButton.onClick();
    EXPECT_EQ (rubyPixels(), 0);
    EXPECT_GT (countNear (render(), statusArea, OrvaneTheme::accentEmerald, 30), 10);
}
