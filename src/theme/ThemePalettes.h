#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace OrvaneTheme
{
// One visual theme. Painters pick colours by role:
//  c0  window fill               c7  primary text
//  c1  chassis top / dark popups c8  muted text, scale marks
//  c2  chassis bottom            c9  light metal (knob caps, screw heads)
//  c3  well / readout top        c10 dark metal (knob caps, screw plates)
//  c4  well / readout bottom     c11 knob body
//  c5  button and box surface    c12 default glow colour
//  c6  button and box outline    c13 secondary accent
// Wells (c3, c4) stay dark on light themes too, so readouts are dark displays everywhere.
struct ThemePalette
{
    // Unique per table entry: the pointer itself identifies the entry.
    const char* name;
    bool isLight;
    juce::Colour c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13;
    // One of the RenderMode values below.
    int renderMode;
};

// How a palette's surfaces are rendered beyond their colours.
enum RenderMode : int
{
    plainRender = 0,
    carbonRender = 1,
    glassRender = 2,
    iceRender = 3,
    mandalaRender = 4
};

inline constexpr int numThemes = 16;

// The fixed table, built once and never changed; index = theme index 0…15.
const std::array<ThemePalette, numThemes>& getAllThemes();

// The gain-reduction meter colour for a palette, kept visibly apart from the glow colour.
// A palette that is not one of the table's own records counts as theme 0.
juce::Colour getGrMeterAccentColour (juce::Colour glow, const ThemePalette& palette);

inline const juce::Colour accentEmerald { 0xff34d399 };
inline const juce::Colour accentRuby { 0xffe84f73 };
} // namespace OrvaneTheme
