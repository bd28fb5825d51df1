#pragma once

#include <juce_graphics/juce_graphics.h>

namespace OrvaneTheme
{
// g.drawImageTransformed (image, transform) for the window's kept images, which are copied
// whole every frame. Where JUCE's software renderer would copy the image without resampling
// (the transforms together put it at a whole device pixel), the pixels are written here: the
// very bytes JUCE writes, with the context's opacity, blended on vector lanes. Into a clip that
// is a list of rectangles they are written rectangle by rectangle, without the edge table JUCE
// builds and clips for the image's area at every draw; into a path's clip, over the pixels
// JUCE's edge table covers. Any other draw is left to g.
void drawImageTransformed (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform);

// g.drawImageAt (image, x, y), the same way.
void drawImageAt (juce::Graphics& g, const juce::Image& image, int x, int y);

// The direct copy alone: returns false, having drawn nothing, where the draw is not one JUCE
// copies untransformed, or the context is not the software renderer.
bool blitImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform);
} // namespace OrvaneTheme
