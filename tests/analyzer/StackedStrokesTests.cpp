#include "analyzer/StackedStrokes.h"

#include "support/ImageBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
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

// Curves the grid's interpolation could get wrong: gentle stretches, near-vertical walls, and
// needle-thin spikes whose sides come within a glow's width of each other.
juce::Path flatCurve (float width, float height)
{
    juce::Path path;
    path.startNewSubPath (0.0f, 0.55f * height);
    for (int i = 1; i <= 40; ++i)
        path.lineTo (width * (float) i / 40.0f, height * (0.55f + 0.04f * std::sin (0.3f * (float) i)));
    return path;
}

juce::Path steepCurve (float width, float height)
{
    juce::Path path;
    path.startNewSubPath (0.0f, 0.2f * height);
    for (int i = 1; i <= 6; ++i)
    {
        const float x = width * (float) i / 6.0f;
        path.lineTo (x - 0.08f * width, (i % 2 == 1 ? 0.2f : 0.85f) * height);
        path.quadraticTo (x - 0.05f * width, (i % 2 == 1 ? 0.85f : 0.2f) * height, x, (i % 2 == 1 ? 0.85f : 0.2f) * height);
    }
    return path;
}

juce::Path spikyCurve (float width, float height)
{
    juce::Path path;
    path.startNewSubPath (-4.0f, 0.3f * height);
    for (int i = 1; i <= 12; ++i)
    {
        const float x = width * (float) i / 12.0f;
        path.lineTo (x - 0.5f * (float) i, 0.3f * height);
        path.lineTo (x, (0.45f + 0.04f * (float) i) * height);
        path.lineTo (x + 0.5f * (float) i, 0.3f * height);
    }
    return path;
}

// A glow as the graph's curves carry it: the curtain's edge and the EQ curve, at ADAPTIVE
// (seven layers beyond the innermost) or ULTRA (eleven) visual load.
std::vector<StrokeLayer> glowStack (float lineWidth, juce::Colour colour, float amount, bool ultra)
{
    const int layers = ultra ? 11 : 7;
    const float base = 4.2f * amount + (ultra ? 6.4f : 5.2f);
    std::vector<StrokeLayer> stack;
    for (int k = layers; k >= 0; --k)
    {
        const float d = (float) k / (float) layers;
        stack.push_back ({ 0.5f * (d * base + 1.25f) * lineWidth,
                           colour.withAlpha (std::min (0.28f, std::exp (-2.8f * d * d) * (8.0f / (float) (layers + 1)) * 0.095f * amount)) });
    }
    return stack;
}

// A live frame's areas over a plot of the given width: columns of a few areas each.
juce::RectangleList<int> liveFrameAreas (int width)
{
    juce::RectangleList<int> areas;
    for (int x = 3; x < width; x += 50)
    {
        areas.add ({ x, 5, 41, 70 });
        areas.add ({ x + 7, 80, 37, 75 });
    }
    return areas;
}

enum class Drawing
{
    stacked,
    stackedFullResolution,
    layerByLayer
};

juce::Image render (Drawing drawing, const juce::Path& path, const std::vector<StrokeLayer>& layers, float scale, int width, int height,
                    const juce::RectangleList<int>& clip)
{
    juce::Image image (juce::Image::ARGB, (int) scale * width, (int) scale * height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff20242c), 0.0f, 0.0f, juce::Colour (0xff0b0d12), 0.0f, (float) height, false));
    g.fillAll();
    g.reduceClipRegion (clip);
    if (drawing == Drawing::layerByLayer)
    {
        for (const auto& layer : layers)
        {
            g.setColour (layer.colour);
            g.strokePath (path, juce::PathStrokeType (2.0f * layer.halfWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        return image;
    }
    AnalyzerPaint::drawStackedStrokes (g, path, layers.data(), (int) layers.size(),
                                       drawing == Drawing::stacked ? AnalyzerPaint::StackedStrokesSampling::chosen
                                                                   : AnalyzerPaint::StackedStrokesSampling::fullResolution);
    return image;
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

// The glows the graph draws, sampled as they are chosen to be (on the coarser grid at scale 2),
// look like every pixel worked out exactly within a few levels, and differ from the strokes
// drawn one by one no more than that does.
TEST (StackedStrokes, GraphGlowsOnTheCoarseGridLookLikeEveryPixelWorkedOut)
{
    constexpr int kWidth = 300, kHeight = 160;
    struct Curve
    {
        const char* name;
        juce::Path path;
    };
    const Curve curves[] { { "graph-like", testCurve ((float) kWidth, (float) kHeight) },
                           { "flat", flatCurve ((float) kWidth, (float) kHeight) },
                           { "steep", steepCurve ((float) kWidth, (float) kHeight) },
                           { "spiky", spikyCurve ((float) kWidth, (float) kHeight) } };
    // The whole image, one area, and a live frame's areas.
    const auto liveAreas = liveFrameAreas (kWidth);
    const juce::RectangleList<int> clips[] { juce::Rectangle<int> (kWidth, kHeight), juce::Rectangle<int> (41, 13, 131, 97), liveAreas };

    int caseIndex = 0;
    for (const float lineWidth : { 1.85f, 2.0f }) // the curtain's edge, the EQ curve
        for (const float amount : { 0.5f, 1.0f, 2.0f })
            for (const bool ultra : { false, true })
                for (const float scale : { 1.0f, 2.0f })
                    for (const auto& curve : curves)
                    {
                        const auto layers = glowStack (lineWidth, juce::Colour (lineWidth < 2.0f ? 0xffff9f1c : 0xff2dd4bf), amount, ultra);
                        const auto& clip = clips[(size_t) (caseIndex++ % 3)];
                        const auto draw = [&] (Drawing drawing) { return render (drawing, curve.path, layers, scale, kWidth, kHeight, clip); };
                        const auto stacked = draw (Drawing::stacked), exact = draw (Drawing::stackedFullResolution);
                        const auto byLayers = draw (Drawing::layerByLayer);
                        const auto overExact = compare (stacked, exact), overLayers = compare (stacked, byLayers);
                        const auto exactOverLayers = compare (exact, byLayers);

                        const auto name = juce::String (curve.name) + ", line " + juce::String (lineWidth) + ", glow " + juce::String (amount)
                                        + (ultra ? ", ultra" : ", adaptive") + ", scale " + juce::String (scale);
                        const int pixels = (int) (scale * scale) * kWidth * kHeight;
                        EXPECT_LE (overExact.worst, 8) << name;
                        EXPECT_LE (overExact.beyondAFewLevels, pixels / 10000) << name;
                        // A dozen faint layers' own cuts to whole levels leave the strokes drawn one
                        // by one a few levels off the table here and there, exact or not.
                        EXPECT_LE (overLayers.worst, 16) << name;
                        EXPECT_LE (overLayers.beyondAFewLevels, exactOverLayers.beyondAFewLevels + pixels / 5000) << name;
                    }
}

// The grid is chosen where a device pixel is at most half a logical one, over an area large
// enough to pay, and where the band worked out exactly (past the narrowest layer's edge) is a
// small part of the stack's reach.
TEST (StackedStrokes, CoarseGridOnlyWhereItPays)
{
    using AnalyzerPaint::stackedStrokesGridFor;
    const auto curtain = glowStack (1.85f, juce::Colour (0xffff9f1c), 1.0f, false);
    const auto eq = glowStack (2.0f, juce::Colour (0xff2dd4bf), 0.5f, true);
    const juce::Rectangle<int> plot (3680, 1800);

    for (const auto* stack : { &curtain, &eq })
    {
        const auto atScale2 = stackedStrokesGridFor (stack->data(), (int) stack->size(), 2.0f, plot);
        EXPECT_EQ (atScale2.step, 2);
        EXPECT_GE (atScale2.exactReach, 2.0f * stack->back().halfWidth + 0.5f);
        EXPECT_EQ (stackedStrokesGridFor (stack->data(), (int) stack->size(), 1.0f, plot).step, 1);
        EXPECT_EQ (stackedStrokesGridFor (stack->data(), (int) stack->size(), 1.5f, plot).step, 1);
        EXPECT_EQ (stackedStrokesGridFor (stack->data(), (int) stack->size(), 2.0f, { 50, 40 }).step, 1);
    }

    // One wide stroke: the band worked out exactly would be nearly all of it.
    const StrokeLayer wide { 5.0f, juce::Colour (0x302dd4bf) };
    EXPECT_EQ (stackedStrokesGridFor (&wide, 1, 2.0f, plot).step, 1);
}

// The image the stack is laid out in is kept from draw to draw: what an earlier, larger stack
// left in it never shows through a later one.
TEST (StackedStrokes, KeptImageHoldsNothingOfTheLastDraw)
{
    constexpr int kWidth = 300, kHeight = 160;
    const juce::RectangleList<int> whole (juce::Rectangle<int> (kWidth, kHeight));
    const auto small = glowStack (2.0f, juce::Colour (0xff2dd4bf), 0.5f, false);
    const auto large = glowStack (1.85f, juce::Colour (0xffff9f1c), 2.0f, true);
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto first = render (Drawing::stacked, flatCurve ((float) kWidth, (float) kHeight), small, scale, kWidth, kHeight, whole);
        render (Drawing::stacked, testCurve ((float) kWidth, (float) kHeight), large, scale, kWidth, kHeight, whole);
        const auto again = render (Drawing::stacked, flatCurve ((float) kWidth, (float) kHeight), small, scale, kWidth, kHeight, whole);
        EXPECT_EQ (compare (first, again).worst, 0) << "scale " << scale;
    }
}

namespace
{
// The software renderer under another type: the stack is laid out in its kept image and copied
// by JUCE's own image drawing, never blended straight into the target.
struct ThroughTheKeptImage : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
};
} // namespace

// Blended straight into the window's pixels, the stack leaves the very bytes its kept image
// copied into them leaves: on both kinds of target, at whole and other scales, at a whole
// logical pixel's offset or not, through clips that cut the strips or are not rectangles, and
// at an opacity below 1, where the first pixel of each run of the clip's pixels takes an alpha
// of its own.
TEST (StackedStrokes, BlendedStraightIntoTheTargetAsTheKeptImageCopied)
{
    constexpr int kWidth = 300, kHeight = 160;
    const auto liveAreas = liveFrameAreas (kWidth);
    juce::Path ellipse;
    ellipse.addEllipse (30.0f, 10.0f, 200.0f, 130.0f);
    struct Clip
    {
        const char* name;
        juce::RectangleList<int> rectangles;
        const juce::Path* path;
    };
    const Clip clips[] { { "whole", juce::Rectangle<int> (kWidth, kHeight), nullptr },
                         { "cutting the strips", juce::Rectangle<int> (41, 13, 131, 97), nullptr },
                         { "live areas", liveAreas, nullptr },
                         { "a path", {}, &ellipse } };
    const juce::Path curves[] { testCurve ((float) kWidth, (float) kHeight), spikyCurve ((float) kWidth, (float) kHeight) };
    const std::vector<StrokeLayer> stacks[] { glowStack (1.85f, juce::Colour (0xffff9f1c), 1.0f, false),
                                              glowStack (2.0f, juce::Colour (0xff2dd4bf), 2.0f, true),
                                              { { 5.0f, juce::Colour (0x302dd4bf) } } };

    int caseIndex = 0;
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const float scale : { 1.0f, 2.0f, 1.5f })
            for (const auto& clip : clips)
                for (const float opacity : { 1.0f, 0.6f })
                    for (const juce::Point<int> origin : { juce::Point<int>(), juce::Point<int> (7, -5) })
                    {
                        const auto& path = curves[(size_t) caseIndex % std::size (curves)];
                        const auto& layers = stacks[(size_t) caseIndex++ % std::size (stacks)];
                        const int w = (int) std::ceil (scale * kWidth), h = (int) std::ceil (scale * kHeight);
                        juce::Image background (format, w, h, true, juce::SoftwareImageType());
                        {
                            juce::Graphics g (background);
                            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff20242c), 0.0f, 0.0f, juce::Colour (0xff0b0d12), 0.0f,
                                                                     (float) h, false));
                            g.fillAll();
                        }
                        const auto draw = [&] (bool straight) {
                            auto image = background.createCopy();
                            std::unique_ptr<juce::LowLevelGraphicsSoftwareRenderer> context;
                            if (straight)
                                context = std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (image);
                            else
                                context = std::make_unique<ThroughTheKeptImage> (image);
                            juce::Graphics g (*context);
                            g.addTransform (juce::AffineTransform::scale (scale));
                            g.setOrigin (origin);
                            if (clip.path != nullptr)
                                g.reduceClipRegion (*clip.path);
                            else
                            {
                                auto rectangles = clip.rectangles;
                                rectangles.offsetAll (-origin);
                                g.reduceClipRegion (rectangles);
                            }
                            g.setOpacity (opacity);
                            AnalyzerPaint::drawStackedStrokes (g, path, layers.data(), (int) layers.size());
                            return image;
                        };
                        const auto name = juce::String (format == juce::Image::ARGB ? "ARGB" : "RGB") + ", scale " + juce::String (scale)
                                        + ", clip " + clip.name + ", opacity " + juce::String (opacity) + ", origin "
                                        + origin.toString();
                        const auto straight = draw (true);
                        EXPECT_TRUE (sameBytes (straight, draw (false))) << name;
                        EXPECT_FALSE (sameBytes (straight, background)) << name; // every case draws something
                    }
}
