// Times the graph's live drawing steps one by one on a large window's plot: the fills under the
// spectra and over the curtain, the spectra's and the curtain's thin lines and the curtain's
// glow, each as the analyzer draws it and as JUCE's own path drawing would.
//
//   analyzer_strokes_bench [repeats] [step]   (200; only the steps whose name holds `step`)

#include "analyzer/AnalyzerPaintContext.h"
#include "analyzer/ClipAreaFill.h"
#include "analyzer/ColumnSpanFill.h"
#include "analyzer/StackedStrokes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Orvane::Ui;
using namespace Orvane::Ui::AnalyzerPaint;

namespace
{
constexpr int kWidth = 1920, kHeight = 1200;
// The plot inside the 1920x1200 window, 40 px in from the left and 120 px down.
const juce::Rectangle<float> kPlot { 40.0f, 120.0f, 1840.0f, 900.0f };

// A spectrum's shape: a slow tilt, ripples and a few narrow peaks.
Points curvePoints()
{
    Points points;
    for (size_t i = 0; i < kUiDisplayPoints; ++i)
    {
        // u runs 0 to 1 across the points and sets x; share is the fraction of the plot's height
        // below its top, 0.35 at the left and 0.6 at the right before the ripples.
        const float u = (float) i / (float) (kUiDisplayPoints - 1);
        // Points 5, 22, 39 and so on rise by a quarter of the plot height, 225 px, giving narrow
        // one-point peaks.
        const float peak = i % 17 == 5 ? -0.25f : 0.0f;
        const float share = 0.35f + 0.25f * u + 0.08f * std::sin (41.0f * u) + 0.04f * std::sin (97.0f * u) + peak;
        points[i] = { kPlot.getX() + u * kPlot.getWidth(), kPlot.getY() + share * kPlot.getHeight() };
    }
    return points;
}

// A live frame's clip: the plot cut into column bands, each a few areas tall.
void clipToLiveAreas (juce::Graphics& g, int scale)
{
    // Columns start every 160 px from x = 40, twelve of them up to x = 1800, each a 150x300 area
    // at the plot's top and a 130x560 area 20 px lower and 20 px further right, so 24 rectangles
    // in all.
    juce::RectangleList<int> areas;
    for (int x = (int) kPlot.getX(); x < (int) kPlot.getRight(); x += 160)
    {
        areas.add ({ x, (int) kPlot.getY(), 150, 300 });
        areas.add ({ x + 20, (int) kPlot.getY() + 320, 130, 560 });
    }
    // The areas are in logical coordinates; the scale transform already on the context maps them,
    // so at scale 2 they cover four times the pixels.
    g.reduceClipRegion (areas);
    juce::ignoreUnused (scale);
}

double medianMicroseconds (int repeats, int scale, const std::function<void (juce::Graphics&)>& draw)
{
    // One software image per measurement, filled dark once; each repeat draws over what the
    // previous one left.
    juce::Image image (juce::Image::ARGB, kWidth * scale, kHeight * scale, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff101318));
    }
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r)
    {
        // A new context each repeat keeps the transform and the clip from piling up; only the draw
        // call itself is timed.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        clipToLiveAreas (g, scale);
        const auto start = std::chrono::steady_clock::now();
        draw (g);
        times.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
    }
    // nth_element places just the middle value; with 200 repeats it returns element 100, the upper
    // of the two middles, without averaging.
    std::nth_element (times.begin(), times.begin() + (std::ptrdiff_t) times.size() / 2, times.end());
    return times[times.size() / 2];
}
} // namespace

int main (int argc, char** argv)
{
    // A repeat count that atoi cannot read gives 0, raised to 1.
    const int repeats = argc > 1 ? std::max (1, std::atoi (argv[1])) : 200;
    // An empty filter is contained in every name, so all steps run when none is given.
    const juce::String only = argc > 2 ? juce::String (argv[2]) : juce::String();
    const juce::ScopedJuceInitialiser_GUI gui;
    // The smoothed curve is built once and every step draws the same path.
    const auto curve = joinSmoothed (curvePoints(), 0.5f);
    const auto fill = juce::ColourGradient (juce::Colour (0x7a2dd4bf), 0.0f, kPlot.getY(), juce::Colour (0x042dd4bf), 0.0f, kPlot.getBottom(), false);
    const auto line = juce::Colour (0xdbffffff);

    // Eight glow layers, widest first: at k = 7 the width is 0.5 × 10.65 = 5.3 edge widths with
    // alpha 0.095·exp(-2.8) ≈ 0.006, at k = 0 it is 0.625 edge widths with alpha 0.095, so the
    // narrowest, brightest stroke lands on top.
    std::vector<AnalyzerPaint::StrokeLayer> glow;
    for (int k = 7; k >= 0; --k)
    {
        const float d = (float) k / 7.0f;
        glow.push_back ({ 0.5f * (d * 9.4f + 1.25f) * kCurtainEdgeWidth, juce::Colour (0xffff9f1c).withAlpha (std::min (0.28f, std::exp (-2.8f * d * d) * 0.095f)) });
    }

    struct Step
    {
        const char* name;
        std::function<void (juce::Graphics&)> draw;
    };
    const Step steps[] {
        { "fill to the plot's bottom, column spans", [&] (juce::Graphics& g) {
             g.setGradientFill (fill);
             AnalyzerPaint::fillColumnSpans (g, curve, kPlot.getBottom());
         } },
        { "fill to the plot's top, column spans", [&] (juce::Graphics& g) {
             g.setGradientFill (fill);
             AnalyzerPaint::fillColumnSpans (g, curve, kPlot.getY());
         } },
        { "fill to the plot's bottom, path fill", [&] (juce::Graphics& g) {
             // Closing a copy of the curve along the plot's bottom happens inside the timed call,
             // so its cost counts against the path fill.
             auto closed = curve;
             closed.lineTo (kPlot.getRight(), kPlot.getBottom());
             closed.lineTo (kPlot.getX(), kPlot.getBottom());
             closed.closeSubPath();
             g.setGradientFill (fill);
             g.fillPath (closed);
         } },
        { "spectrum line 1.45, path stroke", [&] (juce::Graphics& g) {
             g.setColour (line);
             // Spectrum lines use mitered joins with butt ends, curtain lines curved joins with
             // round ends, matching the pairs being compared.
             g.strokePath (curve, juce::PathStrokeType (kOutputLineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
         } },
        { "spectrum line 1.45, by clip areas", [&] (juce::Graphics& g) {
             g.setColour (line);
             strokePathByClipAreas (g, curve, juce::PathStrokeType (kOutputLineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
         } },
        { "curtain line 1.85, by clip areas", [&] (juce::Graphics& g) {
             g.setColour (line);
             strokePathByClipAreas (g, curve, juce::PathStrokeType (kCurtainEdgeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
         } },
        { "curtain line 1.85, path stroke", [&] (juce::Graphics& g) {
             g.setColour (line);
             g.strokePath (curve, juce::PathStrokeType (kCurtainEdgeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
         } },
        { "curtain glow, stacked strokes", [&] (juce::Graphics& g) { AnalyzerPaint::drawStackedStrokes (g, curve, glow.data(), (int) glow.size()); } },
    };

    std::printf ("Median time per call over %d calls, %dx%d window, live-frame clip\n", repeats, kWidth, kHeight);
    // Each chosen step is measured twice, at scale 1 and scale 2, each on a fresh image.
    for (const auto& step : steps)
        if (juce::String (step.name).contains (only))
            std::printf ("  %-42s scale 1 %8.1f us   scale 2 %8.1f us\n", step.name, medianMicroseconds (repeats, 1, step.draw),
                         medianMicroseconds (repeats, 2, step.draw));
    return 0;
}
