// The spectra and the curtain fill the area under (or over) their curves column by column
// straight into the pixels: that must look as filling the closed path does.

#include "analyzer/AnalyzerPaintContext.h"
#include "analyzer/ClipAreaFill.h"
#include "analyzer/ColumnSpanFill.h"
#include "theme/ThemePalettes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

using namespace Orvane::Ui;
using namespace AnalyzerPaint;

namespace
{
constexpr int kWidth = 420, kHeight = 200;
// The renderer rounds an edge's heights to 256ths of a pixel and its cover to whole levels on
// the way; the spans sample each column 16 times: on steep edges the two part by up to this.
constexpr int kFewLevels = 6;
const juce::Rectangle<float> kPlot { 21.5f, 12.25f, 380.0f, 170.0f };

struct CurveCase
{
    const char* name;
    std::function<float (size_t, float)> height; // share of the plot's height from its top, per point
    float join;
};

const CurveCase kCurves[] {
    { "flat", [] (size_t, float) { return 0.61f; }, 0.45f },
    { "on a pixel edge", [] (size_t, float) { return (110.0f - kPlot.getY()) / kPlot.getHeight(); }, 0.0f },
    { "steep edges", [] (size_t i, float) { return (i / 5) % 2 == 0 ? 0.02f : 0.97f; }, 0.32f },
    { "straight steep edges", [] (size_t i, float) { return i % 7 < 3 ? 0.0f : 1.0f; }, 0.0f },
    { "wavy with spikes", [] (size_t i, float u) { return i % 19 == 4 ? 0.03f : 0.5f + 0.35f * std::sin (13.0f * u); }, 0.7f },
    // Beyond the image on both sides, as a curve drawn in a band whose clip cuts most of it off.
    { "off the image", [] (size_t, float u) { return juce::jlimit (0.0f, 1.0f, -0.3f + 1.6f * u * u); }, 1.0f },
};

Points pointsOf (const CurveCase& c, juce::Rectangle<float> span)
{
    Points points;
    for (size_t i = 0; i < kUiDisplayPoints; ++i)
    {
        const float u = static_cast<float> (i) / static_cast<float> (kUiDisplayPoints - 1);
        points[i] = { span.getX() + u * span.getWidth(), kPlot.getY() + kPlot.getHeight() * c.height (i, u) };
    }
    return points;
}

struct Fill
{
    const char* name;
    juce::ColourGradient gradient;
    bool upToTop; // the curtain fills from its curve up to the plot's top
};

// The graph's fills in a theme: the input spectrum's, the output spectrum's and the curtain's,
// at their strongest.
std::vector<Fill> fillsOf (const OrvaneTheme::ThemePalette& palette)
{
    const auto vertical = [] (juce::Colour top, juce::Colour bottom) { return juce::ColourGradient (top, kPlot.getX(), kPlot.getY(), bottom, kPlot.getX(), kPlot.getBottom(), false); };
    return { { "input", vertical (palette.c13.withAlpha (0.48f), palette.c13.withAlpha ((juce::uint8) 0x04)), false },
             { "output", vertical (juce::Colours::white.withAlpha ((juce::uint8) 0x1c), juce::Colours::white.withAlpha (0.0f)), false },
             { "curtain", vertical (palette.c12.withAlpha (0.66f), palette.c12.withAlpha (0.03f)), true } };
}

int worstDifference (const juce::Image& a, const juce::Image& b)
{
    // Premultiplied, as the pixels are kept and laid over what is beneath them.
    int worst = 0;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    const int rowBytes = pa.width * pa.pixelStride;
    for (int y = 0; y < pa.height; ++y)
    {
        const juce::uint8* const rowA = pa.getLinePointer (y);
        const juce::uint8* const rowB = pb.getLinePointer (y);
        for (int i = 0; i < rowBytes; ++i)
            worst = std::max (worst, std::abs ((int) rowA[i] - (int) rowB[i]));
    }
    return worst;
}

using Clip = std::function<void (juce::Graphics&)>;

// Clips of one rectangle, of several (as a live frame's) and of a narrow column band with a hole.
const std::pair<const char*, Clip> kClips[] {
    { "whole", [] (juce::Graphics&) {} },
    { "live areas", [] (juce::Graphics& g) {
         juce::RectangleList<int> areas;
         areas.add ({ 30, 0, 57, kHeight });
         areas.add ({ 140, 40, 91, 120 });
         areas.add ({ 90, 150, 200, 30 });
         areas.add ({ 300, 20, 13, 170 });
         g.reduceClipRegion (areas);
     } },
    { "band", [] (juce::Graphics& g) { g.reduceClipRegion (200, 0, 37, kHeight); g.excludeClipRegion ({ 210, 60, 5, 30 }); } },
};

// Images drawn into: opaque without and with an alpha channel (the window's own), and clear.
const std::pair<juce::Image::PixelFormat, bool> kTargets[] { { juce::Image::RGB, true }, { juce::Image::ARGB, true }, { juce::Image::ARGB, false } };

// The two images a comparison draws into.
enum class Canvas
{
    first,
    second
};

// Each comparison draws into images kept from the last one of the same format and size: fresh
// images would cost more than the drawing, more still under a sanitizer.
juce::Image draw (Canvas canvas, juce::Image::PixelFormat format, juce::Colour under, int scale, const Clip& clip,
                  const std::function<void (juce::Graphics&)>& fill)
{
    static std::map<std::tuple<Canvas, juce::Image::PixelFormat, int>, juce::Image> kept;
    auto& image = kept[{ canvas, format, scale }];
    if (image.isNull())
        image = juce::Image (format, kWidth * scale, kHeight * scale, false, juce::SoftwareImageType());
    image.clear (image.getBounds());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    g.fillAll (under);
    clip (g);
    fill (g);
    return image;
}

// One drawing compared: a theme, a curve, a clip, a scale and an image to draw into.
struct Drawing
{
    const OrvaneTheme::ThemePalette& palette;
    const char* curveName;
    const juce::Path& curve;
    const char* clipName;
    const Clip& clip;
    int scale;
    juce::Image::PixelFormat format;
    bool opaque;

    juce::Image draw (Canvas canvas, const std::function<void (juce::Graphics&)>& paint) const
    {
        return ::draw (canvas, format, opaque ? palette.c4 : juce::Colours::transparentBlack, scale, clip, paint);
    }

    std::string name() const
    {
        return std::string (palette.name) + ", " + curveName + ", " + clipName + ", scale " + std::to_string (scale)
             + (opaque ? ", opaque" : ", clear") + (format == juce::Image::RGB ? " RGB" : " ARGB");
    }
};

// Every theme, curve, clip, scale and image.
void forEachDrawing (const std::function<void (const Drawing&)>& compare)
{
    for (const auto& palette : OrvaneTheme::getAllThemes())
        for (const auto& curveCase : kCurves)
        {
            const auto span = curveCase.name == std::string ("off the image") ? kPlot.expanded (60.0f, 0.0f) : kPlot;
            const auto curve = joinSmoothed (pointsOf (curveCase, span), curveCase.join);
            for (const auto& [clipName, clip] : kClips)
                for (const int scale : { 1, 2 })
                    for (const auto& [format, opaque] : kTargets)
                        compare ({ palette, curveCase.name, curve, clipName, clip, scale, format, opaque });
        }
}
} // namespace

// Over every curve, each theme's fills, both scales, opaque and clear images (the window's own
// image has an alpha channel and is opaque) and clips of one rectangle, of several and of narrow
// column bands, the spans agree with the path fill within a few levels per pixel.
TEST (ColumnSpanFill, LooksAsTheClosedPathFilled)
{
    int worst = 0;
    forEachDrawing ([&] (const Drawing& d) {
        for (const auto& fill : fillsOf (d.palette))
        {
            const float level = fill.upToTop ? kPlot.getY() : kPlot.getBottom();
            bool drewSpans = false;
            const auto spans = d.draw (Canvas::first, [&] (juce::Graphics& g) {
                g.setGradientFill (fill.gradient);
                drewSpans = fillColumnSpans (g, d.curve, level);
            });
            const auto path = d.draw (Canvas::second, [&] (juce::Graphics& g) {
                auto closed = d.curve;
                const auto box = d.curve.getBounds();
                closed.lineTo (box.getRight(), level);
                closed.lineTo (box.getX(), level);
                closed.closeSubPath();
                g.setGradientFill (fill.gradient);
                g.fillPath (closed);
            });

            ASSERT_TRUE (drewSpans);
            const int difference = worstDifference (spans, path);
            worst = std::max (worst, difference);
            EXPECT_LE (difference, kFewLevels) << fill.name << ", " << d.name();
        }
    });
    std::printf ("worst difference: %d levels\n", worst);
}

// Rows beyond either end of the gradient take its end colours, as the renderer gives them: a
// fill reaching past the gradient, up or down, whichever way the gradient runs.
TEST (ColumnSpanFill, TakesTheEndColoursBeyondTheGradient)
{
    struct Case
    {
        const char* name;
        float curveY, level, fromY, toY;
    };
    const Case cases[] {
        { "down past the end", 20.0f, 190.0f, 80.0f, 120.0f },
        { "up past the start", 180.0f, 5.0f, 80.0f, 120.0f },
        { "down past the start of a rising gradient", 20.0f, 190.0f, 120.0f, 80.0f },
    };
    const auto start = juce::Colours::red, end = juce::Colours::blue;

    for (const auto& c : cases)
    {
        juce::Path curve;
        curve.startNewSubPath (10.0f, c.curveY);
        curve.lineTo (410.0f, c.curveY + 3.0f);
        const juce::ColourGradient gradient (start, 0.0f, c.fromY, end, 0.0f, c.toY, false);
        const auto draw = [&] (bool spans) {
            juce::Image image (juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            g.setGradientFill (gradient);
            if (spans)
            {
                EXPECT_TRUE (fillColumnSpans (g, curve, c.level)) << c.name;
                return image;
            }
            auto closed = curve;
            closed.lineTo (410.0f, c.level);
            closed.lineTo (10.0f, c.level);
            closed.closeSubPath();
            g.fillPath (closed);
            return image;
        };
        const auto spans = draw (true);
        EXPECT_LE (worstDifference (spans, draw (false)), kFewLevels) << c.name;

        // Rows near the fill's top and bottom, well beyond the gradient's two ends.
        const int top = (int) std::min (c.curveY, c.level) + 5, bottom = (int) std::max (c.curveY, c.level) - 5;
        const bool downward = c.fromY < c.toY;
        EXPECT_EQ (spans.getPixelAt (200, downward ? bottom : top).toString(), end.toString()) << c.name;
        EXPECT_EQ (spans.getPixelAt (200, downward ? top : bottom).toString(), start.toString()) << c.name;
    }
}

// Where the spans cannot be laid straight into pixels, nothing is drawn and the caller is told.
TEST (ColumnSpanFill, LeavesWhatItCannotDrawToThePathFill)
{
    const auto curve = joinSmoothed (pointsOf (kCurves[4], kPlot), 0.5f);
    const auto untouched = [&] (const std::function<void (juce::Graphics&)>& prepare) {
        juce::Image image (juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setColour (juce::Colours::red);
        prepare (g);
        const bool drew = fillColumnSpans (g, curve, kPlot.getBottom());
        juce::Image empty (juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
        return ! drew && worstDifference (image, empty) == 0;
    };

    EXPECT_TRUE (untouched ([] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::rotation (0.2f)); }));
    EXPECT_TRUE (untouched ([] (juce::Graphics& g) {
        juce::Path ellipse;
        ellipse.addEllipse (10.0f, 10.0f, 200.0f, 150.0f);
        g.reduceClipRegion (ellipse);
    }));
    EXPECT_TRUE (untouched ([] (juce::Graphics&) {}));
    EXPECT_TRUE (untouched ([] (juce::Graphics& g) { g.setGradientFill (juce::ColourGradient (juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 300.0f, 0.0f, false)); }));
}

// The spectra's and the curtain's thin lines are filled by the clip's areas: what the renderer's
// own stroke gives, over every curve, each theme's line colours, both scales, both kinds of image
// and every clip. Within one area the pixels are the renderer's own; where the renderer cuts away
// the gaps between areas, it takes a level or two off the cover of some pixels on the cut.
TEST (ClipAreaFill, StrokesAsTheRenderer)
{
    constexpr int kClipEdgeLevels = 2;
    // The spectra's lines (mitered, cut square) and the curtain's core and highlight (rounded).
    struct Line
    {
        const char* name;
        float width;
        bool rounded;
        std::function<juce::Colour (const OrvaneTheme::ThemePalette&)> colour;
    };
    const Line lines[] {
        { "input", kInputLineWidth, false, [] (const auto& p) { return p.c13.withAlpha ((juce::uint8) 0x9e); } },
        { "output", kOutputLineWidth, false, [] (const auto&) { return juce::Colours::white.withAlpha ((juce::uint8) 0xdb); } },
        { "curtain core", kCurtainEdgeWidth, true, [] (const auto& p) { return p.c12.brighter (0.2f).withAlpha ((juce::uint8) 0xf7); } },
        { "curtain highlight", 0.42f * kCurtainEdgeWidth, true, [] (const auto& p) { return p.c12.interpolatedWith (juce::Colours::white, 0.7f).withAlpha ((juce::uint8) 0xf0); } },
    };

    int worst = 0;
    forEachDrawing ([&] (const Drawing& d) {
        for (const auto& line : lines)
        {
            const juce::PathStrokeType type (line.width, line.rounded ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered,
                                             line.rounded ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt);
            const auto colour = line.colour (d.palette);
            const auto byAreas = d.draw (Canvas::first, [&] (juce::Graphics& g) {
                g.setColour (colour);
                strokePathByClipAreas (g, d.curve, type);
            });
            const auto stroked = d.draw (Canvas::second, [&] (juce::Graphics& g) {
                g.setColour (colour);
                g.strokePath (d.curve, type);
            });
            const int difference = worstDifference (byAreas, stroked);
            worst = std::max (worst, difference);
            EXPECT_LE (difference, kClipEdgeLevels) << line.name << ", " << d.name();
        }
    });
    std::printf ("worst difference: %d levels\n", worst);
}

// Where the clip is not a list of rectangles or the fill not a plain colour, nothing is drawn and
// the caller is told; a stroke then falls back to the renderer's own.
TEST (ClipAreaFill, LeavesWhatItCannotDrawToTheRenderer)
{
    juce::Path square;
    square.addRectangle (20.0f, 20.0f, 100.0f, 80.0f);
    const auto drawn = [&] (const std::function<void (juce::Graphics&)>& prepare, bool& filled) {
        juce::Image image (juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setColour (juce::Colours::red);
        prepare (g);
        filled = fillPathByClipAreas (g, square);
        return image;
    };
    const juce::Image empty (juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());

    bool filled = true;
    juce::Path ellipse;
    ellipse.addEllipse (10.0f, 10.0f, 200.0f, 150.0f);
    EXPECT_EQ (worstDifference (drawn ([&] (juce::Graphics& g) { g.reduceClipRegion (ellipse); }, filled), empty), 0);
    EXPECT_FALSE (filled);
    EXPECT_EQ (worstDifference (drawn ([] (juce::Graphics& g) { g.setGradientFill (juce::ColourGradient (juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 300.0f, 0.0f, false)); }, filled), empty), 0);
    EXPECT_FALSE (filled);
    EXPECT_GT (worstDifference (drawn ([] (juce::Graphics&) {}, filled), empty), 0);
    EXPECT_TRUE (filled);

    // Through the fallback, a stroke under a clip of another kind still looks as the renderer's.
    const auto stroke = [&] (bool byAreas) {
        juce::Image image (juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.reduceClipRegion (ellipse);
        g.setColour (juce::Colours::white);
        const juce::PathStrokeType type (1.5f);
        if (byAreas)
            strokePathByClipAreas (g, square, type);
        else
            g.strokePath (square, type);
        return image;
    };
    EXPECT_EQ (worstDifference (stroke (true), stroke (false)), 0);
}
