/*
 * Holds a fixed table of one hundred typeface entries and turns a catalogue index into a JUCE
 * font. resolveFamilies maps each entry to a family name found in an installed list. It tries the
 * entry's own family, then its fallback, then a monospaced or sans-serif chain, and ends at a
 * default name. getResolvedCache runs that once per process on the machine's families, and
 * resolveInstalledFamily and makeFont both read that result after clamping the index. makeFont
 * then adds the entry's style, width scale and letter spacing to the font.
 */
#include "theme/FontCatalogue.h"

#include "theme/JuceCompat.h"

namespace OrvaneFonts
{
namespace
{
// An entry's position in this table is the index used by every function here, and its display
// number is one more than that index ("01." sits at index 0). Several entries share a family and
// differ only in scale, kerning or bold availability, so they are distinct choices of the same
// installed face. A brace list with more entries than numFonts does not compile.
constexpr std::array<FontEntry, numFonts> fonts { {
    { "01. AVENIR NEXT TECH", "Avenir Next", "Helvetica Neue", 1.0f, 0.08f, true },
    { "02. RAJDHANI CYBER", "Rajdhani", "Avenir Next", 1.02f, 0.06f, true },
    { "03. NEUROPOL QUANTUM", "Neuropol", "Futura", 0.96f, 0.06f, true },
    { "04. EUROCAPS VECTOR", "EUROCAPS", "Avenir Next", 1.04f, 0.09f, true },
    { "05. SHARE TECH TERMINAL", "Share Tech Mono", "Menlo", 1.0f, 0.05f, false },
    { "06. FUTURA AEROSPACE", "Futura", "Avenir Next", 1.02f, 0.11f, true },
    { "07. DIN ALTERNATE LAB", "DIN Alternate", "Helvetica Neue", 0.98f, 0.07f, true },
    { "08. DIN CONDENSED HUD", "DIN Condensed", "Arial Narrow", 1.04f, 0.09f, true },
    { "09. INTER NEURAL UI", "Inter", "Helvetica Neue", 1.0f, 0.06f, true },
    { "10. WORK SANS MATRIX", "Work Sans", "Avenir Next", 1.0f, 0.07f, true },
    { "11. SOURCE CODE SYNTH", "Source Code Pro", "Menlo", 0.98f, 0.04f, true },
    { "12. MENLO MAINFRAME", "Menlo", "Monaco", 0.96f, 0.05f, true },
    { "13. MONACO CYBERDECK", "Monaco", "Menlo", 0.94f, 0.06f, false },
    { "14. PT MONO TELEMETRY", "PT Mono", "Menlo", 0.96f, 0.05f, true },
    { "15. ANDALE MONO GRID", "Andale Mono", "Menlo", 0.95f, 0.05f, false },
    { "16. COURIER DIGITAL", "Courier New", "Menlo", 0.96f, 0.04f, true },
    { "17. SOURCE CODE WIDE", "Source Code Pro", "Menlo", 1.12f, 0.09f, true },
    { "18. MENLO ULTRA COMPACT", "Menlo", "Monaco", 0.86f, 0.03f, true },
    { "19. SHARE TECH EXPANDED", "Share Tech Mono", "Menlo", 1.14f, 0.1f, false },
    { "20. PT MONO SATELLITE", "PT Mono", "Menlo", 1.1f, 0.11f, false },
    { "21. CODE GEOMETRIC", "CODE Bold", "Futura", 1.02f, 0.12f, true },
    { "22. CODE LIGHT PHOTON", "CODE Light", "Futura", 1.04f, 0.14f, false },
    { "23. JOSEFIN ARCHITECT", "Josefin Sans", "Futura", 1.02f, 0.12f, true },
    { "24. AVENIR NEXT WIDE", "Avenir Next", "Helvetica Neue", 1.14f, 0.12f, true },
    { "25. AVENIR NEXT CONDENSED", "Avenir Next Condensed", "Arial Narrow", 1.02f, 0.08f, true },
    { "26. AVENIR ORBITAL", "Avenir", "Helvetica Neue", 1.06f, 0.1f, true },
    { "27. FUTURA HYPERDRIVE", "Futura", "Avenir Next", 1.16f, 0.14f, true },
    { "28. FUTURA RAZOR SLIM", "Futura", "Avenir Next", 0.88f, 0.07f, true },
    { "29. RAJDHANI WIDE", "Rajdhani", "Avenir Next", 1.16f, 0.1f, true },
    { "30. RAJDHANI TACTICAL", "Rajdhani", "Avenir Next", 0.9f, 0.05f, true },
    { "31. HELVETICA NEUE PRO", "Helvetica Neue", "Helvetica", 1.0f, 0.07f, true },
    { "32. HELVETICA NEUE WIDE", "Helvetica Neue", "Helvetica", 1.15f, 0.12f, true },
    { "33. HELVETICA NEUE SLIM", "Helvetica Neue", "Helvetica", 0.86f, 0.06f, true },
    { "34. HELVETICA LAB CLEAN", "Helvetica", "Arial", 1.0f, 0.08f, true },
    { "35. SOURCE SANS STUDIO", "Source Sans Pro", "Helvetica Neue", 1.0f, 0.06f, true },
    { "36. SOURCE SANS EXPANDED", "Source Sans Pro", "Helvetica Neue", 1.14f, 0.11f, true },
    { "37. OPEN SANS TITANIUM", "Open Sans", "Helvetica Neue", 1.0f, 0.07f, true },
    { "38. LIBERATION TECH", "Liberation Sans", "Helvetica Neue", 1.0f, 0.07f, true },
    { "39. PT SANS AVIONICS", "PT Sans", "Helvetica Neue", 0.98f, 0.07f, true },
    { "40. GALVJI NORDIC", "Galvji", "Helvetica Neue", 1.02f, 0.08f, true },
    { "41. OPTIMA LUXURY TECH", "Optima", "Avenir Next", 1.02f, 0.1f, true },
    { "42. GILL SANS STUDIO", "Gill Sans", "Avenir Next", 1.02f, 0.09f, true },
    { "43. GILL SANS WIDE", "Gill Sans", "Avenir Next", 1.15f, 0.13f, true },
    { "44. ARIAL NARROW COCKPIT", "Arial Narrow", "Helvetica Neue", 1.02f, 0.08f, true },
    { "45. ARIAL ROUNDED NEON", "Arial Rounded MT Bold", "Avenir Next", 1.0f, 0.07f, true },
    { "46. GENEVA SILICON", "Geneva", "Helvetica Neue", 0.98f, 0.08f, true },
    { "47. LUCIDA CONSOLE PRO", "Lucida Grande", "Helvetica Neue", 0.98f, 0.07f, true },
    { "48. TREBUCHET CYBER", "Trebuchet MS", "Helvetica Neue", 1.0f, 0.08f, true },
    { "49. VERDANA TELEMETRY", "Verdana", "Helvetica Neue", 0.92f, 0.06f, true },
    { "50. TAHOMA SYSTEM CORE", "Tahoma", "Helvetica Neue", 0.96f, 0.07f, true },
    { "51. AVENIR STARSHIP", "Avenir Next", "Helvetica Neue", 1.22f, 0.16f, true },
    { "52. INTER HYPERWIDE", "Inter", "Helvetica Neue", 1.18f, 0.14f, true },
    { "53. WORK SANS ORBIT", "Work Sans", "Avenir Next", 1.18f, 0.14f, true },
    { "54. DIN ALTERNATE WIDE", "DIN Alternate", "Helvetica Neue", 1.14f, 0.12f, true },
    { "55. JOSEFIN COSMIC", "Josefin Sans", "Futura", 1.16f, 0.16f, true },
    { "56. EUROCAPS HORIZON", "EUROCAPS", "Avenir Next", 1.18f, 0.14f, true },
    { "57. NEUROPOL OVERDRIVE", "Neuropol", "Futura", 1.1f, 0.11f, true },
    { "58. OPTIMA HORIZON", "Optima", "Avenir Next", 1.16f, 0.15f, true },
    { "59. GALVJI WIDE BEAM", "Galvji", "Helvetica Neue", 1.15f, 0.13f, true },
    { "60. OPEN SANS HYPERION", "Open Sans", "Helvetica Neue", 1.16f, 0.13f, true },
    { "61. AVENIR NEXT LIGHT", "Avenir Next", "Helvetica Neue", 1.02f, 0.12f, false },
    { "62. HELVETICA NEUE LIGHT", "Helvetica Neue", "Helvetica", 1.02f, 0.11f, false },
    { "63. INTER LIQUID GLASS", "Inter", "Helvetica Neue", 1.02f, 0.1f, false },
    { "64. WORK SANS AETHER", "Work Sans", "Avenir Next", 1.04f, 0.12f, false },
    { "65. SOURCE SANS AIR", "Source Sans Pro", "Helvetica Neue", 1.04f, 0.11f, false },
    { "66. JOSEFIN LASER THIN", "Josefin Sans", "Futura", 1.05f, 0.15f, false },
    { "67. FUTURA LIGHT VECTOR", "Futura", "Avenir Next", 1.04f, 0.13f, false },
    { "68. OPTIMA CRYSTAL", "Optima", "Avenir Next", 1.04f, 0.12f, false },
    { "69. GILL SANS LIGHT", "Gill Sans", "Avenir Next", 1.04f, 0.11f, false },
    { "70. PT SANS VAPOR", "PT Sans", "Helvetica Neue", 1.02f, 0.11f, false },
    { "71. DIN CONDENSED NANO", "DIN Condensed", "Arial Narrow", 0.92f, 0.06f, true },
    { "72. AVENIR CONDENSED PRO", "Avenir Next Condensed", "Arial Narrow", 0.92f, 0.06f, true },
    { "73. ARIAL NARROW MODULAR", "Arial Narrow", "Helvetica Neue", 0.9f, 0.05f, true },
    { "74. INTER MICRO RACK", "Inter", "Helvetica Neue", 0.88f, 0.04f, true },
    { "75. WORK SANS COMPACT", "Work Sans", "Avenir Next", 0.88f, 0.05f, true },
    { "76. SOURCE SANS RACK", "Source Sans Pro", "Helvetica Neue", 0.88f, 0.05f, true },
    { "77. DIN ALTERNATE TIGHT", "DIN Alternate", "Helvetica Neue", 0.88f, 0.04f, true },
    { "78. RAJDHANI MICRO HUD", "Rajdhani", "Avenir Next", 0.84f, 0.04f, true },
    { "79. SOURCE CODE COMPACT", "Source Code Pro", "Menlo", 0.86f, 0.02f, true },
    { "80. MONACO MICRO TERMINAL", "Monaco", "Menlo", 0.84f, 0.03f, false },
    { "81. APPLE GOTHIC NEO", "Apple SD Gothic Neo", "Helvetica Neue", 1.02f, 0.09f, true },
    { "82. HIRAGINO CYBER SANS", "Hiragino Sans", "Helvetica Neue", 1.0f, 0.09f, true },
    { "83. APPLE GOTHIC WIDE", "Apple SD Gothic Neo", "Helvetica Neue", 1.15f, 0.13f, true },
    { "84. HIRAGINO TOKYO HUD", "Hiragino Sans", "Helvetica Neue", 1.14f, 0.13f, false },
    { "85. RELIEF GROTESK LAB", "Relief Grotesk", "Helvetica Neue", 1.02f, 0.08f, true },
    { "86. SANS PLATE CAPS", "SansPlateCaps", "DIN Alternate", 1.02f, 0.1f, true },
    { "87. SPACE PATROL VECTOR", "Space Patrol", "Futura", 0.96f, 0.08f, true },
    { "88. NEPTUNE BLACK SYNTH", "Neptune 8", "Futura", 0.94f, 0.08f, true },
    { "89. DEPTHCORE TECH", "Depthcore", "Avenir Next", 1.0f, 0.08f, true },
    { "90. CALCULATOR LCD", "CalculatorLcdsRegular", "Menlo", 1.0f, 0.06f, false },
    { "91. AVENIR MASTERING", "Avenir Next", "Helvetica Neue", 1.04f, 0.18f, true },
    { "92. FUTURA MONOLITH", "Futura", "Avenir Next", 1.06f, 0.2f, true },
    { "93. HELVETICA ARCHITECT", "Helvetica Neue", "Helvetica", 1.04f, 0.18f, true },
    { "94. DIN AEROSPACE WIDE", "DIN Alternate", "Helvetica Neue", 1.06f, 0.18f, true },
    { "95. MENLO QUANTUM WIDE", "Menlo", "Monaco", 1.08f, 0.16f, true },
    { "96. SOURCE CODE NEURAL", "Source Code Pro", "Menlo", 1.06f, 0.15f, false },
    { "97. INTER ULTRA TRACK", "Inter", "Helvetica Neue", 1.05f, 0.18f, true },
    { "98. WORK SANS MONOLITH", "Work Sans", "Avenir Next", 1.05f, 0.18f, true },
    { "99. RAJDHANI COMMAND", "Rajdhani", "Avenir Next", 1.06f, 0.16f, true },
    { "100. ORVANE SIGNATURE", "Avenir Next", "Futura", 1.08f, 0.14f, true },
} };

// Fallback chains, in order of preference, when neither of an entry's families is installed.
constexpr const char* kSansSerifChain[] = { "Avenir Next", "Helvetica Neue", "Bahnschrift", "Segoe UI" };
// Like the sans-serif chain, this is tried front to back and the first installed name wins.
constexpr const char* kMonospacedChain[] = { "Menlo", "Consolas", "Courier New" };

// An entry whose fallback names one of these is a fixed-width face and falls back to the
// monospaced chain.
constexpr const char* kMonospacedMarkers[] = { "Menlo", "Monaco", "Courier" };

// Returns the first name of the chain that appears in the installed list, or otherwise when none
// does. For example, if "Helvetica Neue" and "Segoe UI" are installed but "Avenir Next" is not,
// the sans-serif chain gives "Helvetica Neue". The chain's size N is taken from the array type, so
// a chain of any length can be passed without a separate count.
template <size_t N>
juce::String firstInstalled (const juce::StringArray& installed, const char* const (&chain)[N], const juce::String& otherwise)
{
    // StringArray::contains compares whole names with letter case, so "menlo" does not match
    // "Menlo".
    for (const auto* family : chain)
        if (installed.contains (family))
            return family;

    return otherwise;
}

// Matches by case-insensitive substring, so "Courier New" counts through "Courier". Only an
// entry's fallback is passed here, not its family. "Share Tech Mono" and "CalculatorLcdsRegular"
// are treated as fixed-width because their fallback is "Menlo", while "Inter" falls to the
// sans-serif chain.
bool namesMonospacedFace (const juce::String& family)
{
    for (const auto* marker : kMonospacedMarkers)
        if (family.containsIgnoreCase (marker))
            return true;

    return false;
}

// Pins any index into 0…numFonts−1, so -3 gives 0 and 150 gives 99. The array lookups below cannot
// go out of range for any int passed in.
int clampIndex (int index)
{
    return juce::jlimit (0, numFonts - 1, index);
}

// A function-local static is built on the first call, and C++ makes that construction happen once
// even when threads race to it. Every later call returns the same array without listing the
// machine's fonts again.
const ResolvedFamilies& getResolvedCache()
{
    // The machine's typeface list and JUCE's default sans-serif and monospaced names are read at
    // this point only. A font installed after the first call is never seen until the process
    // restarts.
    static const ResolvedFamilies resolvedCache = resolveFamilies (juce::Font::findAllTypefaceNames(),
                                                                   juce::Font::getDefaultSansSerifFontName(),
                                                                   juce::Font::getDefaultMonospacedFontName());
    return resolvedCache;
}
} // namespace

const std::array<FontEntry, numFonts>& getAllFonts()
{
    return fonts;
}

ResolvedFamilies resolveFamilies (const juce::StringArray& installedFamilies,
                                  const juce::String& defaultSansSerif,
                                  const juce::String& defaultMonospaced)
{
    // Both chains are resolved once before the loop, because they depend only on the installed
    // list and not on the entry.
    const auto sansSerif = firstInstalled (installedFamilies, kSansSerifChain, defaultSansSerif);
    const auto monospaced = firstInstalled (installedFamilies, kMonospacedChain, defaultMonospaced);

    ResolvedFamilies resolved;

    for (size_t i = 0; i < fonts.size(); ++i)
    {
        const auto& entry = fonts[i];

        // The three steps are tried in order, each an exact, case-sensitive match. For example,
        // entry 90 ("CalculatorLcdsRegular", fallback "Menlo") on a machine with neither name
        // installed takes the monospaced chain: "Consolas" if present, else "Courier New", else
        // defaultMonospaced.
        if (installedFamilies.contains (entry.family))
            resolved[i] = entry.family;
        else if (installedFamilies.contains (entry.fallbackFamily))
            resolved[i] = entry.fallbackFamily;
        else
            resolved[i] = namesMonospacedFace (entry.fallbackFamily) ? monospaced : sansSerif;
    }

    return resolved;
}

juce::String resolveInstalledFamily (int index)
{
    // The clamp is applied before the cast to size_t, so a negative index becomes 0 rather than a
    // huge unsigned value.
    return getResolvedCache()[(size_t) clampIndex (index)];
}

juce::Font makeFont (int index, float height, bool bold)
{
    const auto i = clampIndex (index);
    const auto& entry = fonts[(size_t) i];
    // When bold is requested but the entry's hasBold is false, the style stays "Regular", so such
    // entries never ask for a "Bold" style.
    const auto style = (bold && entry.hasBold) ? "Bold" : "Regular";

    // The family comes from the resolved cache, so the preferred face is used only if it was
    // installed when the cache was first built.
    auto font = Orvane::Compat::makeFontFromName (resolveInstalledFamily (i), style, height);
    // The width scale and extra kerning are applied after the font is made and come from the
    // entry, not the family. For example, entry 27 uses Futura at 1.16 width with 0.14 extra
    // spacing, while entry 28 uses the same family at 0.88 and 0.07.
    font.setHorizontalScale (entry.horizontalScale);
    font.setExtraKerningFactor (entry.extraKerning);
    return font;
}
} // namespace OrvaneFonts
