#include "ThemeTestSupport.h"

#include "theme/DrawingHelpers.h"
#include "theme/HardwareLookAndFeel.h"

#include <gtest/gtest.h>

using namespace OrvaneTheme;
using namespace OrvaneThemeTest;

namespace
{
// Room around a button so that its halo, which reaches past its bounds, can be seen.
constexpr int kMargin = 8;

class WidgetDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto* c : std::initializer_list<juce::Component*> { &button, &combo, &label })
            c->setLookAndFeel (&lf);

        button.setBounds (0, 0, 120, 30);
        button.setButtonText ("Go");
        combo.setBounds (0, 0, 160, 28);
        combo.addItemList ({ "Obsidian Amber", "Tron Legacy Cyan" }, 1);
        combo.setSelectedId (1, juce::dontSendNotification);
        label.setBounds (0, 0, 100, 20);
        label.setText ("Depth", juce::dontSendNotification);
    }

    void TearDown() override
    {
        for (auto* c : std::initializer_list<juce::Component*> { &button, &combo, &label })
            c->setLookAndFeel (nullptr);
    }

    void useTheme (int index, juce::Colour glow)
    {
        lf.applyTheme (index, glow);
        // Components cache nothing of the look's colours, but a label's editor or a combo's
        // label pick colours up on a look change.
        combo.sendLookAndFeelChange();
        label.sendLookAndFeelChange();
    }

    // The button's background as TextButton paints it (the "on" colour while toggled on),
    // drawn with a margin so the halo outside the bounds stays visible.
    juce::Image background (juce::TextButton& b, bool highlighted, bool down)
    {
        return renderImage (b.getWidth() + 2 * kMargin, b.getHeight() + 2 * kMargin, [&] (juce::Graphics& g) {
            g.setOrigin (kMargin, kMargin);
            const auto colour = b.findColour (b.getToggleState() ? juce::TextButton::buttonOnColourId
                                                                 : juce::TextButton::buttonColourId);
            lf.drawButtonBackground (g, b, colour, highlighted, down);
        });
    }

    juce::Image text (juce::TextButton& b, bool down)
    {
        return renderImage (b.getWidth(), b.getHeight(), [&] (juce::Graphics& g) { lf.drawButtonText (g, b, false, down); });
    }

    // The face colour at a button row (local coordinates), left of the text.
    static juce::Colour faceAt (const juce::Image& image, int localY)
    {
        return image.getPixelAt (kMargin + 6, kMargin + localY);
    }

    // The face's vertical gradient between two colours, at a button row.
    juce::Colour expectedFace (juce::Colour top, juce::Colour bottom, int localY) const
    {
        const auto h = (float) button.getHeight() - 2.0f;
        return top.interpolatedWith (bottom, ((float) localY + 0.5f - 1.0f) / h);
    }

    // Strongest alpha above the button's body, where only the halo reaches.
    static int haloAlpha (const juce::Image& image)
    {
        return maximumAlpha (image, { kMargin + 10, 0, image.getWidth() - 2 * kMargin - 20, kMargin });
    }

    HardwareLookAndFeel lf;
    juce::TextButton button;
    juce::ComboBox combo;
    juce::Label label;
};
} // namespace

TEST_F (WidgetDrawing, ButtonFaceFollowsToggleAndLights)
{
    const juce::Colour glow { 0xffffa024 };
    useTheme (0, glow);
    const auto& p = getAllThemes()[0];

    // Off: the surface colour, a dark palette's deeper bottom.
    auto image = background (button, false, false);
    EXPECT_LE (channelDistance (faceAt (image, 6), expectedFace (p.c5.brighter (0.05f), p.c5.darker (0.24f), 6)), 3);
    EXPECT_EQ (haloAlpha (image), 0);

    // Hovered: a brighter top.
    image = background (button, true, false);
    EXPECT_LE (channelDistance (faceAt (image, 6), expectedFace (p.c5.brighter (0.1f), p.c5.darker (0.24f), 6)), 3);

    // On: the glow colour with a halo.
    button.setToggleState (true, juce::dontSendNotification);
    image = background (button, false, false);
    EXPECT_LE (channelDistance (faceAt (image, 6), expectedFace (glow.brighter (0.2f), glow.darker (0.18f), 6)), 3);
    EXPECT_GT (haloAlpha (image), 0);

    // Pressed: the gradient turns over.
    image = background (button, false, true);
    EXPECT_LE (channelDistance (faceAt (image, 24), expectedFace (glow.darker (0.18f), glow.brighter (0.2f), 24)), 3);

    // Lights off: unlit whatever the toggle state, darkened, no halo.
    lf.lightsOn = false;
    image = background (button, false, false);
    const auto top = glow.brighter (0.01f).darker (0.22f);
    const auto bottom = glow.darker (0.24f).darker (0.26f);
    EXPECT_LE (channelDistance (faceAt (image, 6), expectedFace (top, bottom, 6)), 3);
    EXPECT_EQ (haloAlpha (image), 0);
}

TEST_F (WidgetDrawing, HaloNeedsGlowAmountUnlessMomentary)
{
    useTheme (1, juce::Colour (0xff00e5ff));
    button.setToggleState (true, juce::dontSendNotification);

    lf.glowAmount = 0.0f;
    EXPECT_EQ (haloAlpha (background (button, false, false)), 0);
    lf.glowAmount = 0.005f;
    EXPECT_EQ (haloAlpha (background (button, false, false)), 0);
    lf.glowAmount = 1.0f;
    const auto normalHalo = haloAlpha (background (button, false, false));
    EXPECT_GT (normalHalo, 0);

    // A momentary button held down glows even with the glow amount at zero, boosted.
    button.getProperties().set (Roles::isMomentaryGlow, true);
    lf.glowAmount = 0.0f;
    EXPECT_GT (haloAlpha (background (button, false, true)), 0);

    // Released, it is unlit even though its toggle state is on; held, it keeps its face.
    lf.glowAmount = 1.0f;
    const auto released = background (button, false, false);
    EXPECT_EQ (haloAlpha (released), 0);
    const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);
    EXPECT_LE (channelDistance (faceAt (released, 6), expectedFace (onColour.brighter (0.05f), onColour.darker (0.24f), 6)), 3);

    const auto held = background (button, false, true);
    EXPECT_LE (channelDistance (faceAt (held, 6), expectedFace (onColour.brighter (0.2f), onColour.darker (0.18f), 6)), 3);
}

TEST_F (WidgetDrawing, ButtonTextDimsWithTheLights)
{
    useTheme (0, juce::Colour (0xffffa024));
    button.setButtonText ("Auto");
    EXPECT_GT (maximumAlpha (text (button, false)), 200);

    lf.lightsOn = false;
    EXPECT_LE (maximumAlpha (text (button, false)), 0x6b + 1);

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_LE (maximumAlpha (text (button, false)), 0x6b + 1);
}

TEST_F (WidgetDrawing, DeltaButtonDrawsItsSignBeforeTheText)
{
    useTheme (0, juce::Colour (0xffffa024));
    button.setButtonText ("Delta");
    button.getProperties().set (Roles::isDeltaBtn, true);

    // 30 high: sign size 11.5, a triangle 12.65 wide from x = 7.5, the text from x = 21.
    const auto image = text (button, false);
    EXPECT_EQ (maximumAlpha (image, { 0, 0, 6, 30 }), 0);
    EXPECT_GT (maximumAlpha (image, { 12, 19, 4, 3 }), 100); // the base
    EXPECT_EQ (maximumAlpha (image, { 13, 16, 1, 1 }), 0);   // the hollow inside
    EXPECT_GT (maximumAlpha (image, { 21, 0, 99, 30 }), 200);
    EXPECT_EQ (maximumAlpha (image, { 115, 0, 5, 30 }), 0);
}

TEST_F (WidgetDrawing, ComboBoxFillsItsBodyAndDimsItsChevron)
{
    useTheme (0, juce::Colour (0xffffa024));
    combo.setVisible (true);
    const auto& p = getAllThemes()[0];
    const auto chevronOn = p.c5.overlaidWith (combo.findColour (juce::ComboBox::arrowColourId).withAlpha ((juce::uint8) 0xeb));

    auto image = renderComponent (combo);
    EXPECT_EQ (image.getPixelAt (80, 3), p.c5);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (countPixelsNear (image, chevronOn, 6), 0);

    lf.lightsOn = false;
    image = renderComponent (combo);
    EXPECT_EQ (image.getPixelAt (80, 3), p.c5);
    EXPECT_EQ (countPixelsNear (image, chevronOn, 6), 0);
}

TEST_F (WidgetDrawing, LabelDrawsFittedTextOverItsBackground)
{
    useTheme (0, juce::Colour (0xffffa024));
    const auto draw = [this] { return renderImage (100, 20, [this] (juce::Graphics& g) { lf.drawLabel (g, label); }); };

    EXPECT_GT (maximumAlpha (draw()), 200);

    // Disabled text at half alpha.
    label.setEnabled (false);
    EXPECT_LE (maximumAlpha (draw()), 128);
    label.setEnabled (true);

    // Being edited: the background alone.
    const juce::Colour fill { 0xff203040 };
    label.setColour (juce::Label::backgroundColourId, fill);
    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());
    EXPECT_EQ (countPixelsNear (draw(), fill, 0), 100 * 20);
    label.hideEditor (true);
}

TEST_F (WidgetDrawing, PopupMenuItemsAndHeaders)
{
    const juce::Colour glow { 0xffffa024 };
    useTheme (0, glow);
    const juce::Rectangle<int> area (0, 0, 160, 24);

    const auto item = [&] (bool highlighted) {
        return renderImage (160, 24, [&] (juce::Graphics& g) { lf.drawPopupMenuItem (g, area, false, true, highlighted, false, false, "Theme", {}, nullptr, nullptr); });
    };

    EXPECT_EQ (item (true).getPixelAt (3, 3), glow);
    EXPECT_EQ (item (false).getPixelAt (3, 3).getAlpha(), 0);
    EXPECT_GT (maximumAlpha (item (false)), 200);

    // A header with its rule one pixel above the bottom, inset 10 either side.
    const auto header = renderImage (160, 22, [&] (juce::Graphics& g) { lf.drawPopupMenuSectionHeader (g, { 0, 0, 160, 22 }, "Factory"); });
    const auto headerColour = ensureReadableText (lf.findColour (juce::PopupMenu::headerTextColourId),
                                                  lf.findColour (juce::PopupMenu::backgroundColourId), 0.45f);
    EXPECT_LE (channelDistance (header.getPixelAt (80, 21), headerColour.withAlpha ((juce::uint8) 0x59)), 2);
    EXPECT_EQ (header.getPixelAt (5, 21).getAlpha(), 0);
    EXPECT_EQ (header.getPixelAt (155, 21).getAlpha(), 0);
}

TEST_F (WidgetDrawing, EveryThemeWithLightsOnAndOff)
{
    button.setToggleState (true, juce::dontSendNotification);
    juce::TextButton delta ("Delta"), momentary ("Init");
    delta.getProperties().set (Roles::isDeltaBtn, true);
    momentary.getProperties().set (Roles::isMomentaryGlow, true);
    for (auto* b : { &delta, &momentary })
    {
        b->setLookAndFeel (&lf);
        b->setBounds (0, 0, 90, 26);
    }

    for (int index = 0; index < numThemes; ++index)
    {
        const auto& p = getAllThemes()[(size_t) index];
        const auto glow = p.c12;

        for (const auto lights : { true, false })
        {
            SCOPED_TRACE (juce::String (p.name) + (lights ? " lights on" : " lights off"));
            useTheme (index, glow);
            lf.lightsOn = lights;
            label.setColour (juce::Label::backgroundColourId, p.c5);

            // Lit colours: the lit face's top and the lit outline.
            const auto litColours = { glow.brighter (0.2f), glow.brighter (0.45f) };
            const auto countLit = [&] (const juce::Image& image) {
                int count = 0;
                for (const auto& c : litColours)
                    count += countPixelsNear (image, c, 8);
                return count;
            };

            int litPixels = 0;

            for (auto* b : { &button, &delta, &momentary })
                for (const auto down : { false, true })
                    for (const auto highlighted : { false, true })
                    {
                        const auto face = background (*b, highlighted, down);
                        EXPECT_EQ (faceAt (face, b->getHeight() / 2).getAlpha(), 255);
                        litPixels += countLit (face);
                        if (! lights)
                        {
                            EXPECT_EQ (haloAlpha (face), 0);
                        }

                        const auto words = renderImage (b->getWidth(), b->getHeight(),
                                                        [&] (juce::Graphics& g) { lf.drawButtonText (g, *b, highlighted, down); });
                        EXPECT_GT (maximumAlpha (words), 0);
                    }

            if (lights)
                EXPECT_GT (litPixels, 0);
            else
                EXPECT_EQ (litPixels, 0);

            const auto painted = renderComponent (button);
            EXPECT_EQ (painted.getPixelAt (6, 15).getAlpha(), 255);

            const auto box = renderComponent (combo);
            EXPECT_EQ (box.getPixelAt (80, 3), p.c5);
            EXPECT_EQ (box.getPixelAt (6, 14).getAlpha(), 255);

            const auto tag = renderComponent (label);
            EXPECT_EQ (tag.getPixelAt (1, 1), p.c5);
            EXPECT_GT (countPixelsNear (tag, p.c5, 0), 0);

            const auto menu = renderImage (160, 120, [&] (juce::Graphics& g) {
                lf.drawPopupMenuBackground (g, 160, 120);
                lf.drawPopupMenuSectionHeader (g, { 0, 4, 160, 22 }, "Factory");
                lf.drawPopupMenuItem (g, { 0, 26, 160, 22 }, false, true, true, true, false, "Vocal", "Ctrl+1", nullptr, nullptr);
                lf.drawPopupMenuItem (g, { 0, 48, 160, 22 }, false, true, false, false, true, "User", {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, { 0, 70, 160, 8 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, { 0, 78, 160, 22 }, false, false, false, false, false, "Off", {}, nullptr, nullptr);
            });
            EXPECT_EQ (menu.getPixelAt (3, 29), glow);
            EXPECT_EQ (maximumAlpha (menu, { 0, 0, 160, 120 }), 255);
            EXPECT_EQ (menu.getPixelAt (80, 110).getAlpha(), 255);
        }
    }

    for (auto* b : { &delta, &momentary })
        b->setLookAndFeel (nullptr);
}

TEST_F (WidgetDrawing, LitHalosStayInsideTheButton)
{
    // A lit toggle and a held momentary button at full and doubled glow, on a dark and a light
    // theme: the halo never reaches past the button's top and sides (the component would cut it
    // into a square-cornered rectangle) and leaves the button's corners clear.
    juce::TextButton momentary ("Init");
    momentary.setLookAndFeel (&lf);
    momentary.setBounds (0, 0, 50, 23);
    momentary.getProperties().set (Roles::isMomentaryGlow, true);
    button.setToggleState (true, juce::dontSendNotification);

    for (const auto theme : { 0, 2 })
    {
        useTheme (theme, juce::Colour (0xffffa024));
        for (const auto amount : { 1.0f, 2.0f })
        {
            lf.glowAmount = amount;
            for (auto* b : { &button, &momentary })
            {
                const auto held = b == &momentary;
                const auto where = "theme " + std::to_string (theme) + ", glow " + std::to_string (amount)
                                 + (held ? ", held" : ", toggled on");
                const auto image = background (*b, false, held);
                const juce::Rectangle<int> bounds (kMargin, kMargin, b->getWidth(), b->getHeight());
                // The drop shadow below the face is not a glow; only the top and sides count.
                EXPECT_LE (alphaAround (image, bounds, kMargin, false), 6) << where;

                const auto clipped = renderImage (b->getWidth(), b->getHeight(), [&] (juce::Graphics& g) {
                    lf.drawButtonBackground (g, *b, b->findColour (juce::TextButton::buttonOnColourId), false, held);
                });
                EXPECT_LE (cornerAlpha (clipped), 3) << where;
            }
        }
    }
    momentary.setLookAndFeel (nullptr);
}
