#pragma once

#include <juce_graphics/juce_graphics.h>

// Stand-ins for the JUCE 8 text calls that JUCE 7.0.5 lacks. Everything in the theme kit that
// builds a font or measures a line of text goes through here, so a move to JUCE 8 touches
// only this file.
namespace Orvane::Compat
{
// JUCE 8's font construction from options (family name, style name, height). JUCE clamps the
// height to its own limits, as it does for font options.
inline juce::Font makeFontFromName (const juce::String& familyName, const juce::String& styleName, float height)
{
    return juce::Font (familyName, styleName, height);
}

// JUCE 8's GlyphArrangement::getStringWidth: the width of the text laid out on one line,
// trailing and leading blanks included.
inline float getSingleLineTextWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace Orvane::Compat
