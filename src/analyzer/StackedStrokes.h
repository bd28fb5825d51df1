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

// How the stack's distances to the path are worked out over an area of device pixels: on a grid
// of every step-th pixel in x and y (the pixels between interpolated), and exactly for every
// pixel within exactReach device pixels of the path and wherever the distance folds between
// grid points. A step of 1 works out every pixel. The grid takes every second device pixel at a
// display scale of 2 or more (every logical pixel), over an area of at least 64 x 64 pixels,
// where the band worked out exactly is at most half the stack's reach; elsewhere every pixel
// is worked out.
struct StackedStrokesGrid
{
    int step;
    float exactReach;
};
StackedStrokesGrid stackedStrokesGridFor (const StrokeLayer* layers, int numLayers, float scale, juce::Rectangle<int> deviceArea) noexcept;

// Every pixel's distance worked out exactly, or sampled as stackedStrokesGridFor chooses.
enum class StackedStrokesSampling
{
    chosen,
    fullResolution
};

// Strokes one path with several translucent widths over one another (curved joints, rounded
// ends), the first layer lowest. What such a stack leaves on a pixel depends only on the
// pixel's distance to the path, so the stack is worked out once as a table over that distance
// and laid down in one image, in place of one stroke outline and one fill per layer. Edges are
// antialiased by their distance alone, which is exact along the axes and off by a few hundredths
// of a pixel's cover on slopes: for translucent layers such as glows, pixels agree with drawing
// the layers one by one within a few levels. The distances are worked out as the grid chosen
// for the area says (a few levels from every pixel worked out, where the grid is coarser), and
// the stack is laid down only in the strips of columns the path comes within reach of: on JUCE's
// software renderer, into a list of rectangles at a whole-pixel place, blended straight into
// the target, to the very bytes laid out in an image kept from call to call and copied would
// give, as it is laid down elsewhere.
void drawStackedStrokes (juce::Graphics& g, const juce::Path& path, const StrokeLayer* layers, int numLayers,
                         StackedStrokesSampling sampleAs = StackedStrokesSampling::chosen);
} // namespace Orvane::Ui::AnalyzerPaint
