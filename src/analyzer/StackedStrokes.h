#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Orvane::Ui::AnalyzerPaint
{
// One translucent stroke of a stack: its half width and its colour, alpha included.
struct StrokeLayer
{
    float halfWidth;
    juce::Colour colour;
};

// Strokes one path with several translucent widths over one another (curved joints, rounded
// ends), the first layer lowest. What such a stack leaves on a pixel depends only on the
// pixel's distance to the path, so the stack is worked out once as a table over that distance
// and laid down in one image, in place of one stroke outline and one fill per layer. Edges are
// antialiased by their distance alone, which is exact along the axes and off by a few hundredths
// of a pixel's cover on slopes: for translucent layers such as glows, pixels agree with drawing
// the layers one by one within a few levels.
void drawStackedStrokes (juce::Graphics& g, const juce::Path& path, const StrokeLayer* layers, int numLayers);
} // namespace Orvane::Ui::AnalyzerPaint
