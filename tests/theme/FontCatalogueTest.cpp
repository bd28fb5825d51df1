/*
 * Tests the font catalogue of 100 entries, each with a display name, family, bold flag, horizontal
 * scale and extra kerning. resolveFamilies picks one family per entry from a list of installed
 * names. It tries the entry's preferred family, then its fallback, then a monospaced or sans-serif
 * chain, and last the given default. resolveInstalledFamily does the same against the machine's
 * own families. makeFont turns an entry into a juce::Font and clamps the index it is given.
 */
#include "theme/FontCatalogue.h"

#include <gtest/gtest.h>

#include <set>

using namespace OrvaneFonts;

namespace
{
// The defaults are placeholders in angle brackets that no entry lists, so a result equal to one
// shows that the default was reached and not that a family was found.
const juce::String sansDefault { "<Sans>" };
const juce::String monoDefault { "<Mono>" };

// Indices are zero-based, so the entry shown as "05." is index 4; every entry is resolved and one
// is picked out.
juce::String resolveOne (const juce::StringArray& installed, int index)
{
    return resolveFamilies (installed, sansDefault, monoDefault)[(size_t) index];
}
} // namespace

TEST (FontCatalogue, HundredEntriesNumberedInOrder)
{
    const auto& fonts = getAllFonts();
    ASSERT_EQ (fonts.size(), 100u);

    for (int i = 0; i < numFonts; ++i)
    {
        const juce::String name (fonts[(size_t) i].displayName);
        // Worked example: i = 4 gives "5" padded to "05", hence "05. "; i = 99 gives "100",
        // already wider than 2, so it stays "100. ".
        const auto number = juce::String (i + 1).paddedLeft ('0', 2) + ". ";
        EXPECT_TRUE (name.startsWith (number)) << name;
        EXPECT_EQ (name, name.toUpperCase());
        // The scale must lie strictly between 0.8 and 1.25; entry 99's 1.08 is checked exactly
        // below.
        EXPECT_GT (fonts[(size_t) i].horizontalScale, 0.8f);
        EXPECT_LT (fonts[(size_t) i].horizontalScale, 1.25f);
    }

    EXPECT_STREQ (fonts[4].displayName, "05. SHARE TECH TERMINAL");
    EXPECT_STREQ (fonts[4].family, "Share Tech Mono");
    EXPECT_FALSE (fonts[4].hasBold);
    EXPECT_STREQ (fonts[99].displayName, "100. ORVANE SIGNATURE");
    EXPECT_FLOAT_EQ (fonts[99].horizontalScale, 1.08f);
    EXPECT_FLOAT_EQ (fonts[99].extraKerning, 0.14f);
}

TEST (FontCatalogue, ResolvesPreferredThenFallbackThenChains)
{
    // Preferred family first, then the entry's fallback.
    EXPECT_EQ (resolveOne ({ "Share Tech Mono", "Menlo" }, 4), "Share Tech Mono");
    // "Menlo" is entry 4's fallback, so it wins once the preferred family is gone.
    EXPECT_EQ (resolveOne ({ "Menlo" }, 4), "Menlo");

    // Neither installed: an entry falling back to Menlo or Monaco takes the monospaced chain,
    // any other the sans-serif chain, each in its own order of preference.
    EXPECT_EQ (resolveOne ({}, 4), monoDefault);
    EXPECT_EQ (resolveOne ({}, 12), monoDefault);
    // Consolas comes before Courier New in the monospaced chain, whatever their order in the
    // installed list.
    EXPECT_EQ (resolveOne ({ "Courier New", "Consolas" }, 4), "Consolas");
    // Entry 94 also takes the monospaced chain, and Courier New is still accepted when it is the
    // only member present.
    EXPECT_EQ (resolveOne ({ "Courier New" }, 94), "Courier New");
    EXPECT_EQ (resolveOne ({}, 2), sansDefault);
    EXPECT_EQ (resolveOne ({ "Segoe UI", "Bahnschrift" }, 2), "Bahnschrift");
    EXPECT_EQ (resolveOne ({ "Segoe UI", "Helvetica Neue", "Avenir Next" }, 2), "Avenir Next");
    // The chains never cross: a monospaced family does not serve a sans entry, and a sans family
    // does not serve a monospaced one.
    EXPECT_EQ (resolveOne ({ "Consolas" }, 2), sansDefault);
    EXPECT_EQ (resolveOne ({ "Segoe UI" }, 4), monoDefault);

    // Names match exactly, letter case included.
    EXPECT_EQ (resolveOne ({ "share tech mono", "menlo" }, 4), monoDefault);
    // The trailing space keeps "Inter " from matching, so the entry drops to the default.
    EXPECT_EQ (resolveOne ({ "Inter " }, 8), sansDefault);
}

TEST (FontCatalogue, EntriesSharingAFamilyResolveAlike)
{
    // Five entries resolve to Avenir Next here, while entry 2 below gets Futura because its
    // fallback is tried before the chain.
    const auto resolved = resolveFamilies ({ "Avenir Next", "Futura" }, sansDefault, monoDefault);
    for (const auto i : { 0, 23, 50, 60, 90 })
        EXPECT_EQ (resolved[(size_t) i], "Avenir Next");

    // Entry 2 ("Neuropol", falling back to "Futura").
    EXPECT_EQ (resolved[2], "Futura");
}

TEST (FontCatalogue, ResolvesAgainstTheMachinesFamilies)
{
    // This depends on the fonts installed on the test machine; any result must be installed or be
    // one of JUCE's default names.
    const auto installed = juce::Font::findAllTypefaceNames();
    const std::set<juce::String> defaults { juce::Font::getDefaultSansSerifFontName(),
                                            juce::Font::getDefaultMonospacedFontName() };

    for (int i = 0; i < numFonts; ++i)
    {
        const auto family = resolveInstalledFamily (i);
        EXPECT_TRUE (installed.contains (family) || defaults.count (family) == 1) << i << ": " << family;
    }

    // The set-up installs these families, so their entries use them, as real faces.
    struct Expected
    {
        int index;
        const char* family;
    };
    for (const auto& e : { Expected { 8, "Inter" }, Expected { 36, "Open Sans" }, Expected { 37, "Liberation Sans" },
                           Expected { 38, "PT Sans" }, Expected { 13, "PT Mono" } })
    {
        EXPECT_EQ (resolveInstalledFamily (e.index), e.family);
        // A non-bold font must be drawn with a typeface whose name is exactly the resolved family.
        EXPECT_EQ (makeFont (e.index, 14.0f, false).getTypefacePtr()->getName(), e.family);
    }

    // Every entry draws with a real face, and the catalogue offers several distinct ones.
    std::set<juce::String> faces;
    for (int i = 0; i < numFonts; ++i)
    {
        const auto typeface = makeFont (i, 14.0f, true).getTypefacePtr();
        ASSERT_NE (typeface, nullptr);
        // Even entries that resolved to a default name must end up drawing with an installed face.
        EXPECT_TRUE (installed.contains (typeface->getName())) << i << ": " << typeface->getName();
        faces.insert (typeface->getName());
    }
    EXPECT_GE (faces.size(), 6u);
}

TEST (FontCatalogue, MakeFontClampsAndAppliesTheEntry)
{
    // Compares every attribute that makeFont sets, so two calls count as equal only if they built
    // the same font.
    const auto same = [] (const juce::Font& a, const juce::Font& b) {
        return a.getTypefaceName() == b.getTypefaceName() && a.getTypefaceStyle() == b.getTypefaceStyle()
            && a.getHorizontalScale() == b.getHorizontalScale() && a.getExtraKerningFactor() == b.getExtraKerningFactor()
            && a.getHeight() == b.getHeight();
    };

    // Out-of-range indices clamp to the ends: -5 acts as 0 and 250 as 99.
    EXPECT_TRUE (same (makeFont (-5, 12.0f, true), makeFont (0, 12.0f, true)));
    EXPECT_TRUE (same (makeFont (250, 12.0f, true), makeFont (99, 12.0f, true)));

    const auto& fonts = getAllFonts();
    for (int i = 0; i < numFonts; ++i)
    {
        const auto& entry = fonts[(size_t) i];
        const auto bold = makeFont (i, 12.0f, true);
        // A bold request yields "Bold" only where the entry has a bold style; otherwise it falls
        // back to "Regular".
        EXPECT_EQ (bold.getTypefaceStyle(), entry.hasBold ? "Bold" : "Regular") << i;
        EXPECT_EQ (makeFont (i, 12.0f, false).getTypefaceStyle(), "Regular") << i;
        EXPECT_EQ (bold.getTypefaceName(), resolveInstalledFamily (i));
        EXPECT_FLOAT_EQ (bold.getHeight(), 12.0f);
        EXPECT_FLOAT_EQ (bold.getHorizontalScale(), entry.horizontalScale);
        EXPECT_FLOAT_EQ (bold.getExtraKerningFactor(), entry.extraKerning);
    }

    // A bold request on an entry with a bold style gets a heavier face than a regular one.
    const auto& inter = fonts[8];
    ASSERT_TRUE (inter.hasBold);
    // Wide glyphs at 20 px make the heavier face's extra width easy to measure.
    EXPECT_GT (makeFont (8, 20.0f, true).getStringWidthFloat ("WWWW"), makeFont (8, 20.0f, false).getStringWidthFloat ("WWWW"));
}
