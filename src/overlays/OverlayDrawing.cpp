/*
 * Paints the layers shared by the frosted glass cards. A caller first fills the backdrop and
 * stacks the translucent shadow rings. Inside a saved graphics state it then paints the clipped
 * body gradient with its diagonal sheen and the optional glow. Last come the outline, the top
 * highlight and the hairlines, drawn unclipped so the outline is not cut to the card's inner edge.
 * Colours and glow settings come from the shared look-and-feel at each call.
 */
#include "overlays/OverlayDrawing.h"

#include "theme/DrawingHelpers.h"
#include "theme/HardwareLookAndFeel.h"

namespace Orvane::Ui
{
namespace
{
constexpr float kShadowDrop = 0.7f;
constexpr juce::uint8 kOutlineAlpha = 0x42;
constexpr float kOutlineWidth = 1.2f;
constexpr juce::uint8 kTopHighlightAlpha = 0x6b;
constexpr float kTopHighlightWidth = 1.1f;
constexpr float kGlowThreshold = 0.01f;
} // namespace

void paintBackdropAndShadow (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Rectangle<int> card,
                             juce::Colour backdrop, const std::array<ShadowLayer, 4>& layers)
{
    g.setColour (backdrop);
    g.fillRect (bounds);

    const auto cardF = card.toFloat();
    // Rings are filled one after another in translucent black, so their alphas build up: areas
    // near the card lie under every ring and come out darkest, while the outer edge lies under the
    // widest ring only.
    for (const auto& layer : layers)
    {
        g.setColour (juce::Colours::black.withAlpha (layer.alpha));
        g.fillRoundedRectangle (cardF.expanded (layer.spread).translated (0.0f, kShadowDrop * layer.spread),
                                kCardCorner + layer.spread / 2.0f);
    }
}

void paintCardBody (juce::Graphics& g, juce::Rectangle<int> card, juce::Colour top, juce::Colour bottom,
                    const std::array<SheenStop, 4>& sheen)
{
    const auto cardF = card.toFloat();
    juce::Path shape;
    shape.addRoundedRectangle (cardF, kCardCorner);
    g.reduceClipRegion (shape);

    g.setGradientFill (juce::ColourGradient::vertical (top, cardF.getY(), bottom, cardF.getBottom()));
    g.fillRoundedRectangle (cardF, kCardCorner);

    // The first and last stops become the gradient's ends at the card's top-left and bottom-right
    // corners. The loop adds only the inner stops, so the positions of the end stops are never
    // read.
    juce::ColourGradient diagonal (juce::Colour (sheen.front().argb), cardF.getTopLeft(),
                                   juce::Colour (sheen.back().argb), cardF.getBottomRight(), false);
    for (size_t i = 1; i + 1 < sheen.size(); ++i)
        diagonal.addColour (sheen[i].position, juce::Colour (sheen[i].argb));
    g.setGradientFill (diagonal);
    g.fillRoundedRectangle (cardF, kCardCorner);
}

void paintCardGlow (juce::Graphics& g, juce::Point<float> centre, float radius, float factor, float cap)
{
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    // Draws nothing when the lights are off or the glow amount is at or below 0.01.
    if (! look.lightsOn || look.glowAmount <= kGlowThreshold)
        return;

    // The strength is factor times glow amount, capped. For example, factor 0.1 with amount 1.0
    // gives 0.1, under a cap of 0.22.
    OrvaneTheme::drawSoftRadialGlow (g, centre.x, centre.y, radius, look.glowColour,
                                     juce::jmin (factor * look.glowAmount, cap));
}

void paintCardFrame (juce::Graphics& g, juce::Rectangle<int> card)
{
    const auto cardF = card.toFloat();
    g.setColour (whiteAlpha (kOutlineAlpha));
    g.drawRoundedRectangle (cardF, kCardCorner, kOutlineWidth);

    g.setColour (whiteAlpha (kTopHighlightAlpha));
    // The highlight is inset by the corner radius at both ends so it stays on the straight part of
    // the top edge, one pixel below it.
    g.drawLine (cardF.getX() + kCardCorner, cardF.getY() + 1.0f,
                cardF.getRight() - kCardCorner, cardF.getY() + 1.0f, kTopHighlightWidth);
}

void paintHairline (juce::Graphics& g, int y, int x0, int x1, juce::Colour colour)
{
    // An empty or inverted span draws nothing, rather than a rectangle of zero or negative width.
    if (x1 <= x0)
        return;

    g.setColour (colour);
    g.fillRect (x0, y, x1 - x0, 1);
}
} // namespace Orvane::Ui
