#pragma once

#include "theme/ThemePalettes.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace OrvaneTheme
{
// The point at the radius from the centre, at an angle measured from the positive x axis toward
// y (screen y points down). For angles from twelve o'clock, clockwise, JUCE has
// Point::getPointOnCircumference.
inline juce::Point<float> pointFromXAxis (juce::Point<float> centre, float angle, float radius)
{
    return { centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle) };
}

// A stroke with rounded joints and ends, as glow lines are drawn.
inline juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// Perceived brightness sqrt(0.241·R² + 0.691·G² + 0.068·B²) of the 8-bit channels scaled to
// 0…1, alpha ignored: the window's one measure of text readability.
float perceivedBrightness (juce::Colour colour);

// The colour with an alpha given as a byte, as the painters' tables write it.
inline juce::Colour withAlphaByte (juce::Colour colour, juce::uint8 alpha) { return colour.withAlpha (alpha); }

// A soft radial glow of the colour's hue (its own alpha ignored), fading from alpha at the
// centre to nothing at the radius. Alpha is capped at 0.92; tiny or invisible glows draw nothing.
void drawSoftRadialGlow (juce::Graphics& g, float centreX, float centreY, float radius, juce::Colour colour, float alpha);

// The same glow kept inside an area: where the disc would reach past the area's edges it is
// squeezed into an ellipse that still fades to nothing at them. A component clips what it draws
// to its bounds, and a glow cut there shows as a hard-edged rectangle.
void drawSoftRadialGlowWithin (juce::Graphics& g, float centreX, float centreY, float radius, juce::Colour colour, float alpha,
                               juce::Rectangle<float> area);

// Whether a halo outline of the line width, drawn `spread` outside a face that sits `inset`
// inside its component, stays inside the component. The component's edge would cut an outline
// that does not into a square-cornered rectangle, so such outlines are left out.
bool haloOutlineFits (float spread, float lineWidth, float inset);

// The text colour, moved in steps toward near-black (light backgrounds) or white (dark ones)
// until its brightness differs from the background's by at least minimumDifference. A colour
// that already does comes back unchanged; when the goal is out of reach the last step is
// returned short of it.
juce::Colour ensureReadableText (juce::Colour text, juce::Colour background, float minimumDifference);

// Texts of the window are shown upper-cased. A span wrapped by keepTextCase (a file path, which
// upper-cased would name a file that does not exist) is shown exactly as given: toShownCase
// upper-cases everything else and drops the span's invisible markers.
juce::String keepTextCase (const juce::String& text);
juce::String toShownCase (const juce::String& text);

// Upper-cased text in the shared look's typeface, shrunk to fit the area's width and drawn
// without an ellipsis: whatever still does not fit is cut at the edge. Text that would have to
// shrink below a readable height is left out.
void drawSafeFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                         float fontSize, bool bold, juce::Justification justification);

// The colour a deck well shows behind the controls on it (the liquid-glass well is pale, the
// others take the surface of light palettes and the dark well top of dark ones); text and marks
// drawn on a well are made readable against it.
juce::Colour getDeckSurfaceColour (const ThemePalette& palette);

// A hex-socket chassis screw of fixed size centred on the point.
void drawChassisScrew (juce::Graphics& g, float centreX, float centreY, const ThemePalette& palette);

// The recessed well behind a control group.
void drawDeckWell (juce::Graphics& g, juce::Rectangle<float> area, const ThemePalette& palette, float cornerSize);

// A large rounded rectangle split for the software renderer: the middle, clipped by rectangles,
// and the four corner squares, where the curved outline is needed. Clipping a large area to a
// curve costs the renderer many times what clipping it to rectangles does.
struct RoundedAreaParts
{
    juce::RectangleList<int> middle;
    juce::RectangleList<int> corners;
};
RoundedAreaParts splitRoundedArea (juce::Rectangle<int> area, float cornerSize);

// Fills a rounded rectangle with a vertical gradient: solid rows, one per device pixel, over
// its middle and the gradient itself in its corners. The same colours as a gradient fill
// within a level, at a fraction of its cost on large areas.
void fillRoundedVerticalGradient (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<float> area, float cornerSize);

// Shows a kept image drawn (at imageScale) for another size of the area, until one for this
// size comes in. Where the pixel scales match and the image covers at least half the area each
// way, each quarter of the area copies the image's own corner pixel for pixel: the edges,
// corners and rims stay sharp and in place, and a copy costs a fraction of a stretch. Else the
// image is stretched over the area.
void drawKeptImageResized (juce::Graphics& g, const juce::Image& image, float imageScale, juce::Rectangle<int> area);
} // namespace OrvaneTheme
