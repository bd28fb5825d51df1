#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Orvane::Ui::AnalyzerPaint
{
// Fills a path with the Graphics' current colour into the pixels of the image a software
// renderer draws into, as the renderer would, pixel for pixel: the path's edge table is built over
// the path's own area of the clip and cut to each area of the clip as it is laid down, where the
// renderer builds it over all of the clip's bounds and cuts away every gap between the clip's
// areas first, which on a live frame's clip of many areas costs more than the fill itself.
// Returns false, having drawn nothing, where it cannot draw this way (another kind of context, a
// clip that is not a list of rectangles, a fill that is not a plain colour): the caller fills the
// path then.
bool fillPathByClipAreas (juce::Graphics& g, const juce::Path& path);

// Strokes a path as Graphics::strokePath does, filling its outline as above where it can.
void strokePathByClipAreas (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& type);
} // namespace Orvane::Ui::AnalyzerPaint
