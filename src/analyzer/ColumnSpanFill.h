#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Orvane::Ui::AnalyzerPaint
{
// Fills the area between an open curve that runs left to right and a horizontal line at
// `level` (below or above it) with the Graphics' current linear gradient, column by
// column straight into the pixels of the image a software renderer draws into. Each column
// takes the curve's height from the same flattened curve a path fill would use: the rows wholly
// inside are laid at full cover, the few the curve crosses at the share of them it covers, and
// a vertical gradient's colour is looked up once per row. Pixels agree with filling the closed
// path within a few levels. Returns false, having drawn nothing, where it cannot draw this way
// (another kind of context, a rotated or skewed transform, a clip that is not a list of
// rectangles, a fill that is not a vertical gradient): the caller fills the path then.
bool fillColumnSpans (juce::Graphics& g, const juce::Path& curve, float level);
} // namespace Orvane::Ui::AnalyzerPaint
