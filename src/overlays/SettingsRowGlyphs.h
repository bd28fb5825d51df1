#pragma once

#include "processor/UserSettings.h"

#include <juce_graphics/juce_graphics.h>

// The small pictures at the start of each settings row, showing the row's current value.
namespace Orvane::Ui::SettingsRowGlyphs
{
inline constexpr float kGlyphWidth = 18.0f;
inline constexpr float kGlyphHeight = 16.0f;

struct GlyphColours
{
    juce::Colour lit;      // the glow colour brightened
    juce::Colour dim;      // white, faint
    juce::Colour grAccent; // the theme's gain-reduction colour
};

// Draws the glyph of a row (0…13) into its 18 × 16 box.
void drawRowGlyph (juce::Graphics& g, int row, juce::Rectangle<float> box, const Orvane::Settings& settings,
                   const GlyphColours& colours);
} // namespace Orvane::Ui::SettingsRowGlyphs
