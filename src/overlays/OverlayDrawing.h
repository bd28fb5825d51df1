#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Drawing shared by the settings panel and the manual overlay: both are a frosted glass card
// floating over a dimmed window.
namespace Orvane::Ui
{
// White with the given alpha byte, the colour of every hairline, stripe and outline on the cards.
inline juce::Colour whiteAlpha (juce::uint8 alpha) noexcept
{
    return juce::Colours::white.withAlpha (alpha);
}

// One ring of a card's drop shadow: the card grown by `spread` on every side, moved down by
// 0.7·spread, in black with the alpha byte.
struct ShadowLayer
{
    float spread;
    juce::uint8 alpha;
};

// One stop of the diagonal sheen across a card.
struct SheenStop
{
    double position;
    juce::uint32 argb;
};

inline constexpr float kCardCorner = 14.0f;

// Fills the whole component with the backdrop and draws the card's drop shadow rings, outermost first.
void paintBackdropAndShadow (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Rectangle<int> card,
                             juce::Colour backdrop, const std::array<ShadowLayer, 4>& layers);

// Clips to the card's rounded shape and fills it with the vertical body gradient and the
// diagonal sheen. The clip stays in force for the caller's further layers, so callers wrap
// this in a saved graphics state.
void paintCardBody (juce::Graphics& g, juce::Rectangle<int> card, juce::Colour top, juce::Colour bottom,
                    const std::array<SheenStop, 4>& sheen);

// The glow-coloured bloom in the card's corner, only while the lights are on and glowing.
void paintCardGlow (juce::Graphics& g, juce::Point<float> centre, float radius, float factor, float cap);

// Card outline and the bright line along its top edge.
void paintCardFrame (juce::Graphics& g, juce::Rectangle<int> card);

// A one-pixel hairline from x0 to x1, drawn only when that span is positive.
void paintHairline (juce::Graphics& g, int y, int x0, int x1, juce::Colour colour);
} // namespace Orvane::Ui
