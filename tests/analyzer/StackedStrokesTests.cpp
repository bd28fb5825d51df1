#include "analyzer/StackedStrokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Orvane::Ui;
using AnalyzerPaint::StrokeLayer;

namespace
{
struct Difference
{
    int worst = 0;
    int beyondAFewLevels = 0; // pixels more than 4 levels apart
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int level = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                          std::abs (p.getBlue() - q.getBlue()) });
            d.worst = std::max (d.worst, level);
            d.beyondAFewLevels += level > 4 ? 1 : 0;
        }
    return d;
}

// A curve like the graph's: gentle stretches, a deep narrow dip, a sharp corner and ends
// beyond the image's edge.
juce::Path testCurve (float width, float height)
{
    juce::Path path;
    path.startNewSubPath (-8.0f, 0.3f * height);
    for (int i = 1; i <= 60; ++i)
    {
        const float x = width * (float) i / 55.0f - 8.0f;
        const float dip = i == 22 ? 0.45f : (i == 40 ? -0.2f : 0.0f);
        const float y = height * (0.3f + 0.12f * std::sin (0.35f * (float) i) + dip);
        const auto last = path.getCurrentPosition();
        if (i % 3 == 0)
            path.lineTo (x, y);
        else
            path.quadraticTo (last.x + 0.5f * (x - last.x), y, x, y);
    }
    return path;
}
} // namespace

// Whatever the layers, the scale or the clip, the stack laid down at once looks like the same
// strokes drawn one over another, within a few levels per pixel.
TEST (StackedStrokes, LookLikeTheStrokesDrawnOneByOne)
{
    constexpr int kWidth = 300, kHeight = 160;
    const auto glow = juce::Colour (0xffff9f1c);

    struct Case
    {
        const char* name;
        float scale;
        std::vector<StrokeLayer> layers;
        juce::Rectangle<int> clip;
    };
    // The glow of the graph's curves: seven or eleven layers, at glow amounts 1 and 2.
    const auto glowStack = [&] (int layers, float amount, float base) {
        std::vector<StrokeLayer> stack;
        for (int k = layers; k >= 0; --k)
        {
            const float d = (float) k / (float) layers;
            stack.push_back ({ 0.5f * (d * (4.2f * amount + base) + 1.25f) * 1.85f,
                               glow.withAlpha (std::min (0.28f, std::exp (-2.8f * d * d) * (8.0f / (float) (layers + 1)) * 0.095f * amount)) });
        }
        return stack;
    };
    const std::vector<Case> cases {
        { "adaptive glow, scale 1", 1.0f, glowStack (7, 1.0f, 5.2f), { 0, 0, kWidth, kHeight } },
        { "adaptive glow, scale 2", 2.0f, glowStack (7, 1.0f, 5.2f), { 0, 0, kWidth, kHeight } },
        { "adaptive glow, clipped", 1.0f, glowStack (7, 1.0f, 5.2f), { 40, 10, 97, 61 } },
        { "strongest glow", 1.0f, glowStack (7, 2.0f, 5.2f), { 0, 0, kWidth, kHeight } },
        { "ultra glow, scale 2", 2.0f, glowStack (11, 2.0f, 6.4f), { 0, 0, kWidth, kHeight } },
        { "one translucent layer", 1.0f, { { 5.0f, juce::Colour (0x302dd4bf) } }, { 0, 0, kWidth, kHeight } },
    };

    const auto path = testCurve ((float) kWidth, (float) kHeight);
    for (const auto& c : cases)
    {
        const auto render = [&] (bool stacked) {
            juce::Image image (juce::Image::ARGB, (int) c.scale * kWidth, (int) c.scale * kHeight, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff20242c), 0.0f, 0.0f, juce::Colour (0xff0b0d12), 0.0f, (float) kHeight, false));
            g.fillAll();
            g.reduceClipRegion (c.clip);
            if (stacked)
            {
                AnalyzerPaint::drawStackedStrokes (g, path, c.layers.data(), (int) c.layers.size());
                return image;
            }
            for (const auto& layer : c.layers)
            {
                g.setColour (layer.colour);
                g.strokePath (path, juce::PathStrokeType (2.0f * layer.halfWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
            return image;
        };
        // Where a sharp turn folds a stroke onto itself the renderer's own edges overlap and
        // leave stray pixels; everywhere else the two agree within a few levels.
        const auto d = compare (render (true), render (false));
        const int pixels = (int) (c.scale * c.scale) * kWidth * kHeight;
        EXPECT_LE (d.beyondAFewLevels, pixels / 1000) << c.name;
        EXPECT_LE (d.worst, 16) << c.name;
    }
}
