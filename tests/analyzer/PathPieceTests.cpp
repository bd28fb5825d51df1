// The live layers are drawn column band by column band, each band from the piece of the curve
// that can reach into it: inside the band that must look as the whole curve does.

#include "analyzer/AnalyzerPaintContext.h"
#include "analyzer/StackedStrokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Orvane::Ui;
using namespace AnalyzerPaint;

namespace
{
constexpr int kWidth = 700, kHeight = 260;
constexpr int kFewLevels = 4;
const juce::Rectangle<float> kPlot { 31.5f, 18.0f, 630.0f, 220.0f };

// Gentle stretches, a few narrow spikes and two steep drops, as a live spectrum has.
Points wildCurve()
{
    juce::Random random (11);
    Points points;
    for (size_t i = 0; i < kUiDisplayPoints; ++i)
    {
        const float u = static_cast<float> (i) / static_cast<float> (kUiDisplayPoints - 1);
        float y = 0.5f + 0.3f * std::sin (9.0f * u) + 0.05f * random.nextFloat();
        if (i % 23 == 7)
            y = 0.02f;
        if (i == 60 || i == 61)
            y = 0.98f;
        points[i] = { kPlot.getX() + u * kPlot.getWidth(), kPlot.getY() + kPlot.getHeight() * juce::jlimit (0.0f, 1.0f, y) };
    }
    return points;
}

// What a live layer draws from a curve: its fill down to the plot's floor, a glow stack and a
// mitred core stroke.
void drawLayer (juce::Graphics& g, const juce::Path& curve, float glowHalfWidth)
{
    juce::Path fill (curve);
    const auto box = curve.getBounds();
    fill.lineTo (box.getRight(), kPlot.getBottom());
    fill.lineTo (box.getX(), kPlot.getBottom());
    fill.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x7a40c0ff), 0.0f, kPlot.getY(), juce::Colour (0x0540c0ff), 0.0f,
                                             kPlot.getBottom(), false));
    g.fillPath (fill);

    const StrokeLayer glow[] = { { glowHalfWidth, juce::Colour (0x30ffa040) }, { 0.5f * glowHalfWidth, juce::Colour (0x50ffa040) } };
    drawStackedStrokes (g, curve, glow, 2);
    g.setColour (juce::Colour (0xe0ffffff));
    g.strokePath (curve, juce::PathStrokeType (kOutputLineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Image blank()
{
    juce::Image image (juce::Image::ARGB, kWidth, kHeight, true);
    juce::Graphics (image).fillAll (juce::Colour (0xff101418));
    return image;
}
} // namespace

TEST (PathPieces, BandsDrawnFromTheirPiecesLookLikeTheWholeCurve)
{
    const auto points = wildCurve();
    constexpr float kGlowHalfWidth = 9.0f;
    const float reach = std::max (kSpectrumLineReach, kGlowHalfWidth + kAntialiasPad);

    for (const float t : { 0.0f, 0.45f, 1.0f })
    {
        // Ends at the plot's edges: the whole path is the piece over every point.
        const auto whole = joinSmoothed (points, t);
        EXPECT_EQ (whole.getBounds(), joinSmoothed (points, t, 0, static_cast<int> (kUiDisplayPoints) - 1).getBounds());

        for (const int bandWidth : { 24, 83, 160 })
        {
            auto expected = blank(), banded = blank();
            {
                juce::Graphics g (expected);
                drawLayer (g, whole, kGlowHalfWidth);
            }
            {
                juce::Graphics g (banded);
                for (int x0 = 0; x0 < kWidth; x0 += bandWidth)
                {
                    juce::Graphics::ScopedSaveState saved (g);
                    g.reduceClipRegion (x0, 0, bandWidth, kHeight);
                    const auto [first, last] = pointsReaching (kPlot, static_cast<float> (x0), static_cast<float> (x0 + bandWidth), reach);
                    ASSERT_LE (first, last);
                    drawLayer (g, joinSmoothed (points, t, first, last), kGlowHalfWidth);
                }
            }

            int worst = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                {
                    const auto p = expected.getPixelAt (x, y), q = banded.getPixelAt (x, y);
                    worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                        std::abs (p.getBlue() - q.getBlue()) });
                }
            // The renderer rounds a steep edge's crossing of each row from where the shape's
            // bounds begin, so a piece may differ from the whole by a level or three there.
            EXPECT_LE (worst, kFewLevels) << "join " << t << ", bands " << bandWidth << " wide";
        }
    }
}

TEST (PathPieces, PointsReachingCoverTheBandAndStayOnTheCurve)
{
    const float spacing = kPlot.getWidth() / static_cast<float> (kUiDisplayPoints - 1);
    const auto [first, last] = pointsReaching (kPlot, 200.0f, 240.0f, 10.0f);
    EXPECT_LE (kPlot.getX() + spacing * static_cast<float> (first + 1), 190.0f);
    EXPECT_GE (kPlot.getX() + spacing * static_cast<float> (last - 1), 250.0f);

    // Bands beyond either end of the plot take the end points; a degenerate plot takes all.
    EXPECT_EQ (pointsReaching (kPlot, -100.0f, -50.0f, 5.0f).first, 0);
    EXPECT_EQ (pointsReaching (kPlot, 900.0f, 950.0f, 5.0f).second, static_cast<int> (kUiDisplayPoints) - 1);
    const auto all = pointsReaching ({ 10.0f, 10.0f, 0.0f, 50.0f }, 0.0f, 20.0f, 2.0f);
    EXPECT_EQ (all.first, 0);
    EXPECT_EQ (all.second, static_cast<int> (kUiDisplayPoints) - 1);
}
