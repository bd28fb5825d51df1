/*
 * These tests check HardwareLookAndFeel's own state and font sizing: its defaults, how applyTheme
 * clamps an index and maps a palette onto JUCE colour ids, and how text colours are derived for
 * contrast. They also cover how makeSafeFittedFont, makeReadableFittedFont and getPopupMenuFont
 * size text. themedColours takes a snapshot of the fourteen themed ids, so whole themes can be
 * compared in one expectation. Every test builds its own look, except the check that
 * getSharedLookAndFeel hands back one object.
 */
#include "ThemeTestSupport.h"

#include "theme/DrawingHelpers.h"
#include "theme/FontCatalogue.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/JuceCompat.h"

#include <gtest/gtest.h>

using namespace OrvaneTheme;
using namespace OrvaneThemeTest;

namespace
{
// The fourteen colour ids a theme sets, in the order the look sets them.
const int kThemedColourIds[] = {
    juce::TextButton::buttonColourId,
    juce::TextButton::buttonOnColourId,
    juce::TextButton::textColourOffId,
    juce::TextButton::textColourOnId,
    juce::ComboBox::backgroundColourId,
    juce::ComboBox::textColourId,
    juce::ComboBox::outlineColourId,
    juce::ComboBox::arrowColourId,
    juce::Label::textColourId,
    juce::PopupMenu::backgroundColourId,
    juce::PopupMenu::textColourId,
    juce::PopupMenu::headerTextColourId,
    juce::PopupMenu::highlightedBackgroundColourId,
    juce::PopupMenu::highlightedTextColourId,
};

// Reads the ids in kThemedColourIds order, so two snapshots compare element by element and are
// equal only when every id matches.
std::vector<juce::Colour> themedColours (const juce::LookAndFeel& lf)
{
    std::vector<juce::Colour> colours;
    for (const auto id : kThemedColourIds)
        colours.push_back (lf.findColour (id));
    return colours;
}
} // namespace

TEST (LookState, DefaultsAfterConstruction)
{
    // A fresh look must already hold theme 0's colours, the default glow, lights on and a text
    // scale of 1.5.
    HardwareLookAndFeel lf;
    EXPECT_EQ (lf.themeIndex, 0);
    EXPECT_EQ (lf.glowColour, juce::Colour (0xffffa024));
    EXPECT_TRUE (lf.lightsOn);
    EXPECT_FLOAT_EQ (lf.glowAmount, 1.0f);
    EXPECT_EQ (lf.fontIndex, 0);
    EXPECT_FLOAT_EQ (lf.uiTextScale, 1.5f);

    for (const auto id : kThemedColourIds)
        EXPECT_TRUE (lf.isColourSpecified (id)) << id;

    // Matching a look that explicitly applied theme 0 with the same glow shows construction goes
    // through the same mapping, not a separate set of defaults.
    HardwareLookAndFeel reference;
    reference.applyTheme (0, juce::Colour (0xffffa024));
    EXPECT_EQ (themedColours (lf), themedColours (reference));

    // Two calls returning one address means the shared look is a single instance.
    EXPECT_EQ (&getSharedLookAndFeel(), &getSharedLookAndFeel());
}

TEST (LookState, ApplyThemeClampsTheIndex)
{
    HardwareLookAndFeel lf;
    const juce::Colour glow { 0xff2dd4bf };

    // A negative index clamps to 0, and the palette reference points into the table itself, so the
    // address comparison holds.
    lf.applyTheme (-3, glow);
    EXPECT_EQ (lf.themeIndex, 0);
    EXPECT_EQ (&lf.getCurrentPalette(), &getAllThemes()[0]);
    EXPECT_EQ (lf.glowColour, glow);

    // 99 clamps to the last entry, 15; the popup background then equals c1, the dark-theme
    // surface.
    lf.applyTheme (99, glow);
    EXPECT_EQ (lf.themeIndex, 15);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), getAllThemes()[15].c1);
}

TEST (LookState, ApplyThemeMapsThePaletteOntoColourIds)
{
    HardwareLookAndFeel lf;

    for (int index = 0; index < numThemes; ++index)
    {
        const auto& p = getAllThemes()[(size_t) index];
        SCOPED_TRACE (p.name);
        // The palette's own c12 serves as the glow, so each theme is checked with its native
        // accent.
        const auto glow = p.c12;
        lf.applyTheme (index, glow);

        // Popups sit on c5 for light palettes and on c1 for dark ones; the other fills ignore
        // isLight.
        const auto surface = p.isLight ? p.c5 : p.c1;
        EXPECT_EQ (lf.findColour (juce::TextButton::buttonColourId), p.c5);
        EXPECT_EQ (lf.findColour (juce::TextButton::buttonOnColourId), glow);
        EXPECT_EQ (lf.findColour (juce::ComboBox::backgroundColourId), p.c5);
        EXPECT_EQ (lf.findColour (juce::ComboBox::outlineColourId), p.c6);
        EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), surface);
        EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId), glow);

        // Every derived text colour reaches its goal against its surface.
        const auto reaches = [] (juce::Colour text, juce::Colour background, float difference) {
            // Contrast here means the absolute gap in perceivedBrightness, so either direction
            // (light on dark or dark on light) passes.
            return std::abs (perceivedBrightness (text) - perceivedBrightness (background)) >= difference;
        };
        // Buttons, combo text and labels share one colour: c7 pushed by ensureReadableText until
        // it is 0.48 away from c5.
        const auto surfaceText = lf.findColour (juce::TextButton::textColourOffId);
        EXPECT_EQ (surfaceText, ensureReadableText (p.c7, p.c5, 0.48f));
        EXPECT_TRUE (reaches (surfaceText, p.c5, 0.48f));
        EXPECT_EQ (lf.findColour (juce::ComboBox::textColourId), surfaceText);
        EXPECT_EQ (lf.findColour (juce::Label::textColourId), surfaceText);
        EXPECT_TRUE (reaches (lf.findColour (juce::PopupMenu::textColourId), surface, 0.48f));
        // Headers need only 0.44 and the combo arrow 0.36, looser goals than body text.
        EXPECT_TRUE (reaches (lf.findColour (juce::PopupMenu::headerTextColourId), surface, 0.44f));
        EXPECT_TRUE (reaches (lf.findColour (juce::ComboBox::arrowColourId), p.c5, 0.36f));
    }

    // The popup surface: c5 on a light theme, c1 on a dark one.
    lf.applyTheme (2, juce::Colour (0xffff921c));
    // The literal values pin the stored colours, not only the light/dark rule above.
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xffeef2f7));
    lf.applyTheme (0, juce::Colour (0xffffa024));
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff2b2e35));
}

TEST (LookState, TextOnTheGlowFollowsItsBrightness)
{
    HardwareLookAndFeel lf;

    // A bright yellow glow gets the dark 0xff0b0e14 text and a saturated blue gets white, on both
    // the button and the highlighted menu item.
    lf.applyTheme (0, juce::Colour (0xffffff00));
    EXPECT_EQ (lf.findColour (juce::TextButton::textColourOnId), juce::Colour (0xff0b0e14));
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xff0b0e14));

    lf.applyTheme (0, juce::Colour (0xff2563eb));
    EXPECT_EQ (lf.findColour (juce::TextButton::textColourOnId), juce::Colours::white);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colours::white);
}

TEST (LookState, ApplyThemeReplacesItsEntries)
{
    HardwareLookAndFeel lf;
    lf.applyTheme (7, juce::Colour (0xffb56bff));
    const auto first = themedColours (lf);

    // Applying the same theme twice gives the same snapshot, and returning to 7 after 13 restores
    // it exactly, so no entry from an earlier theme survives.
    lf.applyTheme (7, juce::Colour (0xffb56bff));
    EXPECT_EQ (themedColours (lf), first);

    lf.applyTheme (13, juce::Colour (0xff0a84ff));
    EXPECT_NE (themedColours (lf), first);
    lf.applyTheme (7, juce::Colour (0xffb56bff));
    EXPECT_EQ (themedColours (lf), first);
}

TEST (SafeFittedFont, HeightFollowsTheBoxAndTheTextScale)
{
    HardwareLookAndFeel lf;

    // Empty text is never shrunk: 0.9 of the box, capped by size × scale.
    EXPECT_FLOAT_EQ (lf.makeSafeFittedFont ({}, 100.0f, 8.0f, 9.2f).getHeight(), 7.2f);
    // The height is 0.9 × box, capped at size × scale and floored at 5.5: 8 gives 7.2; 40 gives
    // 36, capped to 9.2 × 1.5 = 13.8.
    EXPECT_FLOAT_EQ (lf.makeSafeFittedFont ({}, 100.0f, 40.0f, 9.2f).getHeight(), 9.2f * 1.5f);
    // A 2 px box gives 1.8 and a size of 1 gives 1.5; both rise to the 5.5 floor.
    EXPECT_FLOAT_EQ (lf.makeSafeFittedFont ({}, 100.0f, 2.0f, 9.2f).getHeight(), 5.5f);
    EXPECT_FLOAT_EQ (lf.makeSafeFittedFont ({}, 100.0f, 40.0f, 1.0f).getHeight(), 5.5f);

    // The look's typeface, always bold where the entry has it.
    lf.fontIndex = 8;
    // Whether the result is bold depends on the catalogue entry for fontIndex: 8 yields Bold, 4
    // yields Regular.
    const auto font = lf.makeSafeFittedFont ("GAIN", 100.0f, 20.0f, 9.6f);
    EXPECT_EQ (font.getTypefaceName(), OrvaneFonts::resolveInstalledFamily (8));
    EXPECT_EQ (font.getTypefaceStyle(), "Bold");
    lf.fontIndex = 4;
    EXPECT_EQ (lf.makeSafeFittedFont ("GAIN", 100.0f, 20.0f, 9.6f).getTypefaceStyle(), "Regular");
}

TEST (SafeFittedFont, TooWideTextShrinksToFit)
{
    HardwareLookAndFeel lf;

    for (const auto fontIndex : { 0, 8, 13, 36, 99 })
    {
        lf.fontIndex = fontIndex;
        SCOPED_TRACE (fontIndex);
        const juce::String text ("RESONANCE SUPPRESSION");
        // A 1000 px box never shrinks the text, so this is the unshrunk font: min(18, 14.4) =
        // 14.4.
        const auto full = lf.makeSafeFittedFont (text, 1000.0f, 20.0f, 9.6f);
        const auto fullWidth = Orvane::Compat::getSingleLineTextWidth (full, text);

        // Text that fits keeps its height.
        EXPECT_FLOAT_EQ (lf.makeSafeFittedFont (text, fullWidth + 3.0f, 20.0f, 9.6f).getHeight(), full.getHeight());

        // Twice too wide: about half the height, and the result fits.
        const auto maxWidth = fullWidth / 2.0f + 2.0f;
        // The extra 2 px appear to be slack the fitter subtracts, so the measured width must stay
        // within maxWidth − 2 plus 0.5 of rounding.
        const auto half = lf.makeSafeFittedFont (text, maxWidth, 20.0f, 9.6f);
        EXPECT_NEAR (half.getHeight(), full.getHeight() / 2.0f, 0.05f * full.getHeight());
        EXPECT_LE (Orvane::Compat::getSingleLineTextWidth (half, text), maxWidth - 2.0f + 0.5f);

        // Never below the floor, however narrow the box.
        EXPECT_FLOAT_EQ (lf.makeSafeFittedFont (text, 10.0f, 20.0f, 9.6f).getHeight(), 5.5f);

        // Boxes of 4 pixels or less are not measured at all.
        EXPECT_FLOAT_EQ (lf.makeSafeFittedFont (text, 3.0f, 20.0f, 9.6f).getHeight(), full.getHeight());
    }
}

// Text is shrunk to fit down to a readable 9 px; text that would need less is left out.
TEST (SafeFittedFont, TextThatWouldShrinkBelowAReadableHeightIsLeftOut)
{
    HardwareLookAndFeel lf;

    for (const auto fontIndex : { 0, 8, 99 })
    {
        lf.fontIndex = fontIndex;
        SCOPED_TRACE (fontIndex);
        const juce::String text ("RESONANCE SUPPRESSION");
        const auto full = lf.makeSafeFittedFont (text, 1000.0f, 20.0f, 9.6f);
        const auto fullWidth = Orvane::Compat::getSingleLineTextWidth (full, text);
        ASSERT_FLOAT_EQ (full.getHeight(), 14.4f);

        const struct
        {
            float widthShare;
            bool readable;
        } cases[] = { { 1.1f, true }, { 0.75f, true }, { 0.5f, false }, { 0.1f, false } };
        for (const auto& c : cases)
        {
            // From 14.4, a share of 0.75 shrinks to about 10.8, still readable, while 0.5 gives
            // about 7.2, under 9, so no font is returned.
            const auto maxWidth = c.widthShare * fullWidth + 2.0f;
            const auto readable = lf.makeReadableFittedFont (text, maxWidth, 20.0f, 9.6f);
            EXPECT_EQ (readable.has_value(), c.readable) << c.widthShare;
            if (readable.has_value())
                EXPECT_FLOAT_EQ (readable->getHeight(), lf.makeSafeFittedFont (text, maxWidth, 20.0f, 9.6f).getHeight());
        }
    }

    // A box too low for 9 px leaves its text out; text meant smaller than 9 px is drawn at its
    // own size, but not shrunk below it.
    EXPECT_FALSE (lf.makeReadableFittedFont ("GAIN", 100.0f, 8.0f, 9.2f).has_value());
    // "0%" asks for 5 × 1.5 = 7.5 and fits unshrunk, so its own small size is accepted.
    EXPECT_TRUE (lf.makeReadableFittedFont ("0%", 100.0f, 20.0f, 5.0f).has_value());
    // The same 7.5 px font would have to shrink to fit 20 px, and shrinking below its own size is
    // refused.
    EXPECT_FALSE (lf.makeReadableFittedFont ("RESONANCE SUPPRESSION", 20.0f, 20.0f, 5.0f).has_value());
}

TEST (PopupMenuFont, HeightFollowsTheTextScale)
{
    HardwareLookAndFeel lf;
    // At the default scale of 1.5 the menu font is 12.375. A scale of 0 gives 11 and a scale of 10
    // gives 19.5, the heights expected at the two ends.
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 12.375f);
    lf.uiTextScale = 0.0f;
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 11.0f);
    lf.uiTextScale = 10.0f;
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 19.5f);
    EXPECT_EQ (lf.getPopupMenuFont().getTypefaceStyle(), "Bold");
}
