/*
 * Holds the fixed table of theme palettes and picks the gain-reduction meter colour for a palette.
 * getAllThemes builds the table once and returns it. findTableIndex locates a palette in it by
 * name, and getGrMeterAccentColour takes the meter colour at that same position in kThemeGrColors,
 * so the two tables must stay in the same order. When that colour's hue lies too close to the glow
 * colour passed in, it is replaced by a fixed orange or blue shade chosen by whether the palette
 * is light.
 */
#include "theme/ThemePalettes.h"

#include <cmath>

namespace OrvaneTheme
{
namespace
{
// Gain-reduction meter colours, one per table entry in table order.
constexpr juce::uint32 kThemeGrColors[numThemes] = {
    0xff00dcff, 0xffff7a1a, 0xff38bdf8, 0xff0284c7, 0xff00c4ff, 0xff2563eb, 0xff5b7cff, 0xff00e5ff,
    0xffff8811, 0xff1d4ed8, 0xff06b6d4, 0xff0ea5e9, 0xff00d4ff, 0xff4f46e5, 0xffea580c, 0xff00f5d4
};

// Below this hue distance the meter would read as the glow itself.
constexpr float kMinimumHueDistance = 0.06f;

// Candidates with a hue in this open range are blue or cyan; they give way to orange.
constexpr float kBlueHueLow = 0.4f;
constexpr float kBlueHueHigh = 0.72f;

// These are the replacement shades, one per palette lightness. getGrMeterAccentColour uses them
// only when the table colour clashes with the glow.
constexpr juce::uint32 kOrangeOnLight = 0xffea580c;
constexpr juce::uint32 kOrangeOnDark = 0xffff7a1a;
constexpr juce::uint32 kBlueOnLight = 0xff0284c7;
constexpr juce::uint32 kBlueOnDark = 0xff00dcff;

// The palette's position in the table, found by the identity of its name; anything that is
// not a table entry counts as the first theme.
int findTableIndex (const ThemePalette& palette)
{
    const auto& themes = getAllThemes();

    // Only a name that compares equal to a table entry's name matches, and the first match wins.
    for (int i = 0; i < numThemes; ++i)
        if (palette.name == themes[(size_t) i].name)
            return i;

    // A palette outside the table, or with an unmatched name, falls back to index 0 rather than
    // failing.
    return 0;
}
} // namespace

const std::array<ThemePalette, numThemes>& getAllThemes()
{
    using C = juce::Colour;

    // This function-local static is built on the first call, and the language guarantees it is
    // initialised only once; every later call gets the same array. Each entry gives the name,
    // whether the palette is light, fourteen colours in field order and a final integer.
    static const std::array<ThemePalette, numThemes> themes { {
        { "Obsidian Amber", false,
          C (0xff111317), C (0xff2b2e35), C (0xff15171c), C (0xff090b0f), C (0xff14171e), C (0xff22252d), C (0xff3c414d),
          C (0xfff4efe6), C (0xff9a9ca3), C (0xffd5dae2), C (0xff474c57), C (0xff1c1f26), C (0xffffa024), C (0xff46e0ff),
          0 },
        { "Tron Legacy Cyan", false,
          C (0xff070b12), C (0xff162030), C (0xff0b1019), C (0xff04070d), C (0xff0c1421), C (0xff131d2b), C (0xff263b54),
          C (0xffe6f7ff), C (0xff7fa4bf), C (0xffc9e4f5), C (0xff32485e), C (0xff0f1824), C (0xff00e5ff), C (0xffffa024),
          0 },
        { "Arctic Porcelain", true,
          C (0xffdfe4ec), C (0xfff6f8fb), C (0xffe4e9f0), C (0xff12161f), C (0xff1a202c), C (0xffeef2f7), C (0xffbcc5d3),
          C (0xff1b2230), C (0xff5e6a7e), C (0xffffffff), C (0xffb4becd), C (0xff8e99ab), C (0xffff921c), C (0xff2563eb),
          0 },
        { "Titanium Slate", true,
          C (0xffb8c0cc), C (0xffdde2ea), C (0xffc1c8d3), C (0xff13171f), C (0xff1c212c), C (0xffcfd5df), C (0xff929cab),
          C (0xff171c24), C (0xff4b5565), C (0xfff1f4f8), C (0xff8f99a8), C (0xff555e6d), C (0xffffa42e), C (0xff0ea5e9),
          0 },
        { "Cyberpunk Ruby", false,
          C (0xff120c12), C (0xff281b25), C (0xff140e14), C (0xff0a060a), C (0xff170f16), C (0xff241722), C (0xff4a2d43),
          C (0xffffeef5), C (0xffb38fa8), C (0xffe0cad8), C (0xff52384a), C (0xff1f141d), C (0xffff2e63), C (0xffffb703),
          0 },
        { "Emerald Studio", false,
          C (0xff0a1210), C (0xff1a2924), C (0xff0e1714), C (0xff060c0a), C (0xff0f1c18), C (0xff172620), C (0xff2d4a40),
          C (0xffe8faf3), C (0xff83aba0), C (0xffcbe6dc), C (0xff38574c), C (0xff12201b), C (0xff10e898), C (0xffffb347),
          0 },
        { "Champagne Gold", false,
          C (0xff14110e), C (0xff2e2720), C (0xff191511), C (0xff0d0b09), C (0xff1a1612), C (0xff26201a), C (0xff4d4033),
          C (0xfffaf3e8), C (0xffb2a28e), C (0xffe8d7be), C (0xff6b5944), C (0xff211b15), C (0xfff5b942), C (0xff38bdf8),
          0 },
        { "Ultraviolet Void", false,
          C (0xff0e0c18), C (0xff211d36), C (0xff12101f), C (0xff080710), C (0xff141124), C (0xff1d1930), C (0xff3a335c),
          C (0xfff0ecff), C (0xff9b93bf), C (0xffd7d1f0), C (0xff4c4470), C (0xff171329), C (0xffb56bff), C (0xff38e8ff),
          0 },
        { "Sandstone Minimal", true,
          C (0xffd9d2c5), C (0xfff2ece1), C (0xffe2dacb), C (0xff171513), C (0xff211e1b), C (0xffeae3d5), C (0xffbdb3a2),
          C (0xff211d18), C (0xff665d51), C (0xfffbf8f2), C (0xffb5aa97), C (0xff786f62), C (0xffff6b1a), C (0xff0ea5e9),
          0 },
        { "Nordic Frost", false,
          C (0xff131921), C (0xff24303e), C (0xff18202b), C (0xff0c1118), C (0xff151d28), C (0xff1f2a37), C (0xff3b4d63),
          C (0xffeaf2fa), C (0xff8ea4bd), C (0xffcddae8), C (0xff4a5d73), C (0xff17202b), C (0xff2dd4bf), C (0xfffbbf24),
          0 },
        { "Stealth Carbon", false,
          C (0xff08090b), C (0xff191b1f), C (0xff0d0e11), C (0xff040506), C (0xff0d0e11), C (0xff14161a), C (0xff2b2f36),
          C (0xfffafafa), C (0xff808590), C (0xff666b75), C (0xff1b1d22), C (0xff0c0d10), C (0xffffae00), C (0xffffffff),
          0 },
        { "Solar Copper", false,
          C (0xff151211), C (0xff2c2320), C (0xff181312), C (0xff0c0908), C (0xff1a1412), C (0xff251d1a), C (0xff523d35),
          C (0xfffcf2ec), C (0xffb59b8e), C (0xffe6bfa8), C (0xff6e4838), C (0xff1f1714), C (0xffff7b29), C (0xff22d3ee),
          0 },
        { "Forged Carbon Weave", false,
          C (0xff090a0d), C (0xff1b1e24), C (0xff0e1015), C (0xff050609), C (0xff101319), C (0xff181b21), C (0xff343a46),
          C (0xfff5f7fa), C (0xff8e96a6), C (0xff9ba3b2), C (0xff262a33), C (0xff12151a), C (0xffff8c1a), C (0xff38bdf8),
          1 },
        { "Apple Liquid Glass", true,
          C (0xffcfd8e6), C (0xfff3f6fb), C (0xffd4dde9), C (0xff0f1522), C (0xff1a2234), C (0xffeaf0f8), C (0xffb6c4d9),
          C (0xff141c2b), C (0xff4e5d75), C (0xffffffff), C (0xffa7b5c9), C (0xff748399), C (0xff0a84ff), C (0xff5ac8fa),
          2 },
        { "Nordic Ice & Blue", true,
          C (0xffc9ddf2), C (0xfff4faff), C (0xffcfe4f7), C (0xff081324), C (0xff10223d), C (0xffe4f0fc), C (0xff8eb7e0),
          C (0xff0d2342), C (0xff3e648f), C (0xfff7fbff), C (0xff9cc0e3), C (0xff4d739e), C (0xff00a8ff), C (0xff2563eb),
          3 },
        { "Psytrance Mandala", false,
          C (0xff080314), C (0xff1c0a3a), C (0xff0a0418), C (0xff05020e), C (0xff110626), C (0xff190a34), C (0xff4d2180),
          C (0xfff8ebff), C (0xffb58ee0), C (0xffe4c7ff), C (0xff4b207a), C (0xff17082e), C (0xffe040fb), C (0xff00f5d4),
          4 },
    } };

    // The returned reference is to the static, so it stays valid for the rest of the program.
    return themes;
}

juce::Colour getGrMeterAccentColour (juce::Colour glow, const ThemePalette& palette)
{
    // The candidate comes from the palette's table position, so a palette not in the table gets
    // the first theme's meter colour.
    const juce::Colour candidate { kThemeGrColors[findTableIndex (palette)] };
    const auto candidateHue = candidate.getHue();

    // Hues run from 0 to 1 and wrap, so the distance is taken the shorter way round. Hues 0.97 and
    // 0.02 differ by 0.95 directly but by 0.05 round the wrap, which is under 0.06, so they clash.
    auto distance = std::abs (candidateHue - glow.getHue());
    distance = juce::jmin (distance, 1.0f - distance);

    // A hue at least 0.06 away from the glow keeps the table's colour.
    if (distance >= kMinimumHueDistance)
        return candidate;

    // A clashing blue or cyan candidate becomes the orange shade for the palette's lightness; any
    // other clashing hue falls through to the blue shade.
    if (candidateHue > kBlueHueLow && candidateHue < kBlueHueHigh)
        return juce::Colour (palette.isLight ? kOrangeOnLight : kOrangeOnDark);

    return juce::Colour (palette.isLight ? kBlueOnLight : kBlueOnDark);
}
} // namespace OrvaneTheme
