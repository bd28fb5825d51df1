#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace OrvaneTest
{
// One glyph a paint handed the renderer: its character and where its baseline starts, in the
// painted component's pixels.
struct DrawnGlyph
{
    juce::juce_wchar character;
    juce::Point<float> at;
};

// A software renderer that also notes every glyph drawn through it, so a test reads what a
// paint wrote as text rather than as pixels. (Whitespace draws no glyph, so words run together.)
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        glyphs.push_back ({ characterOf (getFont(), glyphNumber), { transform.getTranslationX(), transform.getTranslationY() } });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    std::vector<DrawnGlyph> glyphs;

private:
    // The printable character the font draws with that glyph, or '?'.
    juce::juce_wchar characterOf (const juce::Font& font, int glyphNumber)
    {
        auto& characters = charactersByTypeface[font.getTypefaceName() + "/" + font.getTypefaceStyle()];
        if (characters.empty())
        {
            juce::Array<int> numbers;
            juce::Array<float> offsets;
            for (juce::juce_wchar c = '!'; c <= '~'; ++c)
            {
                numbers.clearQuick();
                offsets.clearQuick();
                font.getGlyphPositions (juce::String::charToString (c), numbers, offsets);
                if (numbers.size() == 1)
                    characters.emplace (numbers[0], c);
            }
        }
        const auto found = characters.find (glyphNumber);
        return found != characters.end() ? found->second : '?';
    }

    std::map<juce::String, std::map<int, juce::juce_wchar>> charactersByTypeface;
};

// The text of the glyphs, line by line from the top: glyphs on one baseline (to the whole
// pixel) make a line, read from left to right.
inline juce::StringArray textLines (std::vector<DrawnGlyph> glyphs)
{
    const auto row = [] (const DrawnGlyph& glyph) { return std::lround (glyph.at.y); };
    std::sort (glyphs.begin(), glyphs.end(), [&row] (const DrawnGlyph& a, const DrawnGlyph& b) {
        return row (a) != row (b) ? row (a) < row (b) : a.at.x < b.at.x;
    });
    juce::StringArray lines;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        if (i == 0 || row (glyphs[i]) != row (glyphs[i - 1]))
            lines.add ({});
        lines.getReference (lines.size() - 1) += juce::String::charToString (glyphs[i].character);
    }
    return lines;
}

// What a component's own paint writes (its children's not included), glyph by glyph.
inline std::vector<DrawnGlyph> glyphsPaintedBy (juce::Component& component)
{
    const juce::Image image (juce::Image::ARGB, juce::jmax (component.getWidth(), 1), juce::jmax (component.getHeight(), 1), true);
    GlyphRecorder recorder (image);
    juce::Graphics g (recorder);
    component.paint (g);
    return recorder.glyphs;
}
} // namespace OrvaneTest
