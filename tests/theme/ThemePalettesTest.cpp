#include "theme/DrawingHelpers.h"
#include "theme/ThemePalettes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace OrvaneTheme;

namespace
{
std::vector<juce::Colour> coloursOf (const ThemePalette& p)
{
    return { p.c0, p.c1, p.c2, p.c3, p.c4, p.c5, p.c6, p.c7, p.c8, p.c9, p.c10, p.c11, p.c12, p.c13 };
}
} // namespace

TEST (ThemePalettes, TableHasSixteenDistinctOpaqueThemes)
{
    const auto& themes = getAllThemes();
    ASSERT_EQ (themes.size(), 16u);
    EXPECT_EQ (&themes, &getAllThemes());

    std::set<std::string> names;
    const std::set<int> lightThemes { 2, 3, 8, 13, 14 };

    for (int i = 0; i < numThemes; ++i)
    {
        const auto& p = themes[(size_t) i];
        SCOPED_TRACE (p.name);
        names.insert (p.name);

        EXPECT_EQ (p.isLight, lightThemes.count (i) == 1);

        for (const auto& c : coloursOf (p))
            EXPECT_TRUE (c.isOpaque());

        // Wells and readouts are dark displays on every theme.
        EXPECT_LT (perceivedBrightness (p.c3), 0.2f);
        EXPECT_LT (perceivedBrightness (p.c4), 0.2f);

        // Primary text is light on dark themes and dark on light ones.
        EXPECT_EQ (perceivedBrightness (p.c7) < 0.5f, p.isLight);
    }

    EXPECT_EQ (names.size(), 16u);
    EXPECT_STREQ (themes[0].name, "Obsidian Amber");
    EXPECT_STREQ (themes[15].name, "Psytrance Mandala");
    EXPECT_EQ (themes[0].c12, juce::Colour (0xffffa024));
    EXPECT_EQ (themes[14].c7, juce::Colour (0xff0d2342));

    const int expectedModes[numThemes] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4 };
    for (int i = 0; i < numThemes; ++i)
        EXPECT_EQ (themes[(size_t) i].renderMode, expectedModes[i]) << i;
}

TEST (ThemePalettes, AccentConstants)
{
    EXPECT_EQ (accentEmerald, juce::Colour (0xff34d399));
    EXPECT_EQ (accentRuby, juce::Colour (0xffe84f73));
}

TEST (ThemePalettes, GainReductionAccentKeepsAwayFromTheGlow)
{
    struct Case
    {
        int theme;
        juce::uint32 glow, expected;
    };

    const Case cases[] = {
        { 1, 0xff00e5ff, 0xffff7a1a },  // far from the glow: the theme's own colour
        { 1, 0xffff7a1a, 0xff00dcff },  // orange candidate on the glow: blue, dark theme
        { 0, 0xff00dcff, 0xffff7a1a },  // blue candidate on the glow: orange, dark theme
        { 2, 0xff38bdf8, 0xffea580c },  // blue candidate on the glow: orange, light theme
        { 14, 0xffffffff, 0xff0284c7 }, // white has hue 0, close to the orange candidate: blue, light theme
        { 8, 0xffff8811, 0xff0284c7 },  // orange candidate on the glow: blue, light theme
        { 0, 0xffffa024, 0xff00dcff },  // theme 0's default glow is far from its candidate
    };

    const auto& themes = getAllThemes();

    for (const auto& c : cases)
        EXPECT_EQ (getGrMeterAccentColour (juce::Colour (c.glow), themes[(size_t) c.theme]), juce::Colour (c.expected))
            << "theme " << c.theme << " glow " << juce::Colour (c.glow).toString();
}

TEST (ThemePalettes, GainReductionHueDistanceWrapsAround)
{
    // Theme 14's candidate FFEA580C has a hue of about 0.057.
    const auto& theme = getAllThemes()[14];
    const juce::Colour candidate { 0xffea580c };
    const juce::Colour blueOnLight { 0xff0284c7 };

    // Hue ≈ 0.9987: 0.94 apart as numbers, 0.058 around the circle — swapped.
    EXPECT_EQ (getGrMeterAccentColour (juce::Colour (0xffff0002), theme), blueOnLight);
    // Hue ≈ 0.980: 0.077 around the circle — kept.
    EXPECT_EQ (getGrMeterAccentColour (juce::Colour (0xffff001f), theme), candidate);
    // Hue ≈ 0.020 on the near side — swapped.
    EXPECT_EQ (getGrMeterAccentColour (juce::Colour (0xffff1f00), theme), blueOnLight);
}

TEST (ThemePalettes, PaletteIsIdentifiedByItsNamePointer)
{
    const auto& themes = getAllThemes();

    // Hue ≈ 0.48: within 0.06 of theme 0's candidate FF00DCFF, not of theme 3's FF0284C7.
    const juce::Colour glow { 0xff00ffe0 };
    EXPECT_EQ (getGrMeterAccentColour (glow, themes[3]), juce::Colour (0xff0284c7));

    // A copy keeps the entry's name pointer and so stays that theme.
    const auto copy = themes[3];
    EXPECT_EQ (getGrMeterAccentColour (glow, copy), juce::Colour (0xff0284c7));

    // A palette that is not a table entry, even one spelling an entry's name, counts as theme 0:
    // its candidate is swapped for the orange of a light palette.
    static const char sameText[] = "Titanium Slate";
    auto stranger = themes[3];
    stranger.name = sameText;
    EXPECT_EQ (getGrMeterAccentColour (glow, stranger), juce::Colour (0xffea580c));
}
