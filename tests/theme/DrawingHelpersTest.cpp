#include "ThemeTestSupport.h"

#include "theme/DrawingHelpers.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/JuceCompat.h"

#include <gtest/gtest.h>

using namespace OrvaneTheme;
using namespace OrvaneThemeTest;

namespace
{
const juce::Colour nearBlack { 0xff0b0f18 };

// The readability correction's steps, taken with JUCE's own blending.
std::vector<juce::Colour> stepsToward (juce::Colour text, juce::Colour target)
{
    std::vector<juce::Colour> steps;

    for (int i = 0; i < 6; ++i)
    {
        text = text.interpolatedWith (target, 0.34f);
        steps.push_back (text);
    }

    return steps;
}
} // namespace

TEST (PerceivedBrightness, WeightsTheChannelsAndIgnoresAlpha)
{
    EXPECT_FLOAT_EQ (perceivedBrightness (juce::Colours::white), 1.0f);
    EXPECT_FLOAT_EQ (perceivedBrightness (juce::Colours::black), 0.0f);
    EXPECT_NEAR (perceivedBrightness (juce::Colour (0xffffff00)), 0.9654f, 0.0005f);
    EXPECT_NEAR (perceivedBrightness (juce::Colour (0xff2563eb)), 0.4086f, 0.0005f);
    EXPECT_FLOAT_EQ (perceivedBrightness (juce::Colour (0x20ff0000)), perceivedBrightness (juce::Colour (0xffff0000)));
}

TEST (EnsureReadableText, ReadableColourComesBackUnchanged)
{
    // Alpha included: a readable translucent colour is not touched.
    const juce::Colour text { 0x80f4efe6 };
    EXPECT_EQ (ensureReadableText (text, juce::Colour (0xff111317), 0.48f), text);
    EXPECT_EQ (ensureReadableText (juce::Colours::black, juce::Colours::white, 1.0f), juce::Colours::black);
}

TEST (EnsureReadableText, StopsAtTheFirstStepThatMeetsTheGoal)
{
    struct Case
    {
        juce::uint32 text, background;
        float difference;
    };

    // Dark backgrounds move the text toward white, light ones toward near-black.
    const Case cases[] = {
        { 0xff505050, 0xff202020, 0.48f },
        { 0xffa0a0a0, 0xffeef2f7, 0.48f },
        { 0xffffa024, 0xfff3f6fb, 0.44f },
        { 0xff2563eb, 0xff1c0a3a, 0.36f },
        { 0xff7f7f7f, 0xff7f7f7f, 0.30f }, // just below 0.5: toward white
        { 0xff818181, 0xff818181, 0.30f }, // just above 0.5: toward near-black
    };

    for (const auto& c : cases)
    {
        const juce::Colour text { c.text }, background { c.background };
        SCOPED_TRACE (text.toString() + " on " + background.toString());

        const auto b = perceivedBrightness (background);
        const auto towardDark = b > 0.5f;
        const auto goalMet = [&] (juce::Colour x) {
            const auto d = perceivedBrightness (x) - b;
            return (towardDark ? -d : d) >= c.difference;
        };

        const auto steps = stepsToward (text, towardDark ? nearBlack : juce::Colours::white);
        size_t firstMet = 0;
        while (firstMet < 5 && ! goalMet (steps[firstMet]))
            ++firstMet;

        const auto result = ensureReadableText (text, background, c.difference);
        EXPECT_EQ (result, steps[firstMet]);
        EXPECT_TRUE (goalMet (result));
    }
}

TEST (EnsureReadableText, UnreachableGoalReturnsTheSixthStep)
{
    // Near-black is only about 0.94 below white: a difference of 0.97 cannot be reached.
    const juce::Colour text { 0xffd0d0d0 };
    const auto result = ensureReadableText (text, juce::Colours::white, 0.97f);
    EXPECT_EQ (result, stepsToward (text, nearBlack).back());
    EXPECT_LT (perceivedBrightness (juce::Colours::white) - perceivedBrightness (result), 0.97f);
}

TEST (EnsureReadableText, TranslucentTextBecomesMoreOpaque)
{
    const juce::Colour text { 0x40303030 };
    const auto result = ensureReadableText (text, juce::Colour (0xff101010), 0.5f);
    EXPECT_GT (result.getAlpha(), text.getAlpha());
    EXPECT_GE (perceivedBrightness (result) - perceivedBrightness (juce::Colour (0xff101010)), 0.5f);
}

TEST (SoftRadialGlow, DrawsNothingWhenTooSmallOrTooFaint)
{
    const auto draw = [] (float radius, float alpha) {
        return renderImage (40, 40, [=] (juce::Graphics& g) { drawSoftRadialGlow (g, 20.5f, 20.5f, radius, juce::Colours::red, alpha); });
    };

    EXPECT_EQ (maximumAlpha (draw (0.5f, 0.8f)), 0);
    EXPECT_EQ (maximumAlpha (draw (10.0f, 0.004f)), 0);
    EXPECT_EQ (maximumAlpha (draw (10.0f, -1.0f)), 0);

    // Full alpha is capped at 0.92 at the centre and falls to nothing at the radius.
    const auto glow = draw (15.0f, 1.0f);
    EXPECT_NEAR (glow.getPixelAt (20, 20).getAlpha(), 235, 4);
    EXPECT_LE (channelDistance (glow.getPixelAt (20, 20).withAlpha ((juce::uint8) 255), juce::Colours::red), 2);
    EXPECT_EQ (glow.getPixelAt (20, 36).getAlpha(), 0);
    EXPECT_GT (glow.getPixelAt (20, 24).getAlpha(), glow.getPixelAt (20, 30).getAlpha());

    // The colour's own alpha plays no part.
    const auto translucent = renderImage (40, 40, [] (juce::Graphics& g) { drawSoftRadialGlow (g, 20.5f, 20.5f, 15.0f, juce::Colours::red.withAlpha (0.1f), 1.0f); });
    EXPECT_TRUE (imagesEqual (translucent, glow));
}

TEST (SafeFittedText, DrawsUpperCaseAndNothingInTinyAreas)
{
    getSharedLookAndFeel().fontIndex = 0;
    const auto draw = [] (const juce::String& text, juce::Rectangle<int> area) {
        return renderImage (120, 30, [=] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            drawSafeFittedText (g, text, area, 9.6f, true, juce::Justification::centred);
        });
    };

    const juce::Rectangle<int> area (4, 4, 112, 22);
    EXPECT_TRUE (imagesEqual (draw ("Depth", area), draw ("DEPTH", area)));
    EXPECT_GT (maximumAlpha (draw ("Depth", area)), 200);

    EXPECT_EQ (maximumAlpha (draw ("DEPTH", { 4, 4, 112, 2 })), 0);
    EXPECT_EQ (maximumAlpha (draw ("DEPTH", { 4, 4, 2, 22 })), 0);
    EXPECT_EQ (maximumAlpha (draw ({}, area)), 0);

    // An over-long word that would have to shrink below a readable size is left out.
    EXPECT_EQ (maximumAlpha (draw ("SUPERCALIFRAGILISTICEXPIALIDOCIOUS-AND-MORE", { 10, 4, 40, 22 })), 0);

    // One that shrinks to about three quarters stays readable and is drawn within its area.
    const juce::String word ("RESONANCE");
    const auto full = getSharedLookAndFeel().makeSafeFittedFont (word, 1000.0f, 22.0f, 9.6f);
    const auto width = (int) std::ceil (0.75f * Orvane::Compat::getSingleLineTextWidth (full, word)) + 2;
    ASSERT_LT (width, 100);
    const auto shrunk = draw (word, { 10, 4, width, 22 });
    EXPECT_GT (maximumAlpha (shrunk, { 10, 4, width, 22 }), 100);
    EXPECT_EQ (maximumAlpha (shrunk, { 0, 0, 9, 30 }), 0);
    EXPECT_EQ (maximumAlpha (shrunk, { 11 + width, 0, 109 - width, 30 }), 0);
}

TEST (ChassisScrew, DrawsSocketHeadAndShadow)
{
    for (const auto* theme : { &getAllThemes()[0], &getAllThemes()[2] })
    {
        SCOPED_TRACE (theme->name);
        const auto image = renderImage (40, 40, [theme] (juce::Graphics& g) { drawChassisScrew (g, 20.5f, 20.5f, *theme); });

        // The socket sits in the middle.
        EXPECT_LE (channelDistance (image.getPixelAt (20, 20), juce::Colour (0xff0b0d12)), 1);
        // The head is opaque inside its rim.
        EXPECT_EQ (image.getPixelAt (20, 15).getAlpha(), 255);
        // The shadow falls to the lower right beyond the head, faint, fainter on a light palette.
        const auto shadowAlpha = image.getPixelAt (26, 27).getAlpha();
        EXPECT_GT (shadowAlpha, 0);
        EXPECT_LT (shadowAlpha, theme->isLight ? 0x20 : 0x50);
        EXPECT_EQ (image.getPixelAt (12, 12).getAlpha(), 0);
    }
}

TEST (DeckWell, FillsWithThePaletteGradient)
{
    const auto& dark = getAllThemes()[0];
    const auto& light = getAllThemes()[2];
    const auto& glass = getAllThemes()[13];

    const auto draw = [] (const ThemePalette& p, juce::Rectangle<float> area) {
        return renderImage (100, 60, [&p, area] (juce::Graphics& g) { drawDeckWell (g, area, p, 7.0f); });
    };

    const juce::Rectangle<float> area (0.0f, 0.0f, 100.0f, 60.0f);

    // Half-way down the well the fill is half-way along its gradient.
    const auto mid = [] (juce::Colour top, juce::Colour bottom) { return top.interpolatedWith (bottom, 30.5f / 60.0f); };
    EXPECT_LE (channelDistance (draw (dark, area).getPixelAt (50, 30), mid (dark.c3, dark.c4)), 2);
    EXPECT_LE (channelDistance (draw (light, area).getPixelAt (50, 30), mid (light.c5.darker (0.06f), light.c5.brighter (0.05f))), 2);

    // Liquid glass: a translucent white-blue pane.
    const auto pane = draw (glass, area).getPixelAt (50, 30);
    EXPECT_LE (channelDistance (pane, mid (juce::Colour (0xc8ffffff), juce::Colour (0xa0d8e4f2))), 3);

    // Narrower than 2 pixels the glass well still draws its outer shape.
    EXPECT_GT (maximumAlpha (draw (glass, { 10.0f, 10.0f, 1.5f, 40.0f })), 0);
}

TEST (DrawingHelpers, AGlowKeptWithinAnAreaFadesOutAtItsEdges)
{
    const juce::Colour colour (0xffff7a29);
    const auto draw = [&] (float radius, juce::Rectangle<float> area) {
        return renderImage (60, 40, [&] (juce::Graphics& g) { drawSoftRadialGlowWithin (g, 30.0f, 20.0f, radius, colour, 0.8f, area); });
    };
    const auto plain = renderImage (60, 40, [&] (juce::Graphics& g) { drawSoftRadialGlow (g, 30.0f, 20.0f, 12.0f, colour, 0.8f); });

    // Room enough: the plain round glow.
    EXPECT_TRUE (imagesEqual (draw (12.0f, { 0.0f, 0.0f, 60.0f, 40.0f }), plain));

    // A glow wider than the area: squeezed so that nothing is left along the area's edges, while
    // its centre keeps the full strength.
    const auto squeezed = draw (40.0f, { 0.0f, 0.0f, 60.0f, 40.0f });
    EXPECT_LE (maximumAlpha (squeezed, { 0, 0, 60, 1 }), 2);
    EXPECT_LE (maximumAlpha (squeezed, { 0, 39, 60, 1 }), 2);
    EXPECT_LE (maximumAlpha (squeezed, { 0, 0, 1, 40 }), 2);
    EXPECT_LE (maximumAlpha (squeezed, { 59, 0, 1, 40 }), 2);
    EXPECT_NEAR (squeezed.getPixelAt (30, 20).getAlpha(), plain.getPixelAt (30, 20).getAlpha(), 10);

    // An area without room around the centre draws nothing.
    EXPECT_EQ (maximumAlpha (draw (12.0f, { 29.8f, 0.0f, 30.0f, 40.0f })), 0);
}

// The row-by-row fill must look like the gradient fill it replaces, corners included, at the
// display scales a window is shown at, for opaque and translucent colours.
TEST (RoundedVerticalGradient, PaintsWhatTheGradientFillPaints)
{
    const juce::Rectangle<float> area (5.0f, 7.0f, 300.0f, 170.0f);
    for (const auto scale : { 1.0f, 1.5f, 2.0f })
        for (const auto& [top, bottom] : { std::pair (juce::Colour (0xff2b2e35), juce::Colour (0xff15171c)),
                                           std::pair (juce::Colour (0x80f6f8fb), juce::Colour (0x20e4e9f0)) })
        {
            const juce::ColourGradient gradient (top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false);
            const auto paint = [&] (bool rows) {
                return renderImage ((int) (320 * scale), (int) (190 * scale), [&] (juce::Graphics& g) {
                    g.addTransform (juce::AffineTransform::scale (scale));
                    if (rows)
                    {
                        fillRoundedVerticalGradient (g, gradient, area, 10.0f);
                        return;
                    }
                    g.setGradientFill (gradient);
                    g.fillRoundedRectangle (area, 10.0f);
                });
            };
            const auto fast = paint (true), reference = paint (false);

            int worst = 0;
            for (int y = 0; y < reference.getHeight(); ++y)
                for (int x = 0; x < reference.getWidth(); ++x)
                    worst = juce::jmax (worst, channelDistance (fast.getPixelAt (x, y), reference.getPixelAt (x, y)));
            EXPECT_LE (worst, 2) << "scale " << scale;
        }
}

// The middle and the corners of a split area together cover it once: a translucent fill
// clipped to each of them is as strong everywhere as one fill of the whole area.
TEST (SplitRoundedArea, PartsCoverTheAreaOnce)
{
    const juce::Rectangle<int> area (5, 7, 120, 80);
    const auto parts = splitRoundedArea (area, 10.0f);
    const juce::Colour translucent (0x40ffffff);
    const auto fillClipped = [&] (const juce::RectangleList<int>& clip) {
        return [&, clip] (juce::Graphics& g) {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (clip);
            g.setColour (translucent);
            g.fillAll();
        };
    };
    const auto split = renderImage (140, 100, [&] (juce::Graphics& g) {
        fillClipped (parts.middle) (g);
        fillClipped (parts.corners) (g);
    });
    const auto whole = renderImage (140, 100, fillClipped (juce::RectangleList<int> (area)));
    EXPECT_TRUE (imagesEqual (split, whole));
}

// A kept image standing in for one of another size: each corner copied where it belongs pixel
// for pixel, the whole area covered; stretched where the scales differ or it covers too little.
TEST (KeptImageResized, CopiesEachCornerInPlaceOrStretches)
{
    const std::array<juce::Colour, 4> corners { juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff),
                                                juce::Colour (0xffffff00) };
    const auto keptFor = [&] (int width, int height, float scale) {
        juce::Image image (juce::Image::RGB, (int) ((float) width * scale), (int) ((float) height * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (juce::Colours::grey);
        const std::array<juce::Point<int>, 4> at { juce::Point<int> (0, 0), { width - 10, 0 }, { 0, height - 10 }, { width - 10, height - 10 } };
        for (size_t i = 0; i < corners.size(); ++i)
        {
            g.setColour (corners[i]);
            g.fillRect (at[i].x, at[i].y, 10, 10);
        }
        return image;
    };

    const struct
    {
        int width, height;
        float keptScale;
    } cases[] = { { 106, 64, 2.0f }, { 94, 57, 2.0f }, { 260, 150, 2.0f }, { 106, 64, 1.0f } };
    for (const auto& c : cases)
    {
        constexpr float scale = 2.0f;
        const auto kept = keptFor (100, 60, c.keptScale);
        const auto shown = renderImage ((int) ((float) c.width * scale), (int) ((float) c.height * scale), [&] (juce::Graphics& g) {
            g.addTransform (juce::AffineTransform::scale (scale));
            drawKeptImageResized (g, kept, c.keptScale, { 0, 0, c.width, c.height });
        });
        const auto w = shown.getWidth(), h = shown.getHeight();
        const auto copied = c.keptScale == scale && c.width < 200;
        // A stretch blends its outermost pixels with what lies beneath; a copy covers them too.
        const auto in = copied ? 0 : 2;
        int uncovered = 0;
        for (int y = in; y < h - in; ++y)
            for (int x = in; x < w - in; ++x)
                uncovered += shown.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
        EXPECT_EQ (uncovered, 0) << c.width << "x" << c.height;

        const std::array<juce::Point<int>, 4> devicePixels { juce::Point<int> (in, in), { w - 1 - in, in }, { in, h - 1 - in }, { w - 1 - in, h - 1 - in } };
        for (size_t i = 0; i < corners.size(); ++i)
            EXPECT_EQ (shown.getPixelAt (devicePixels[i].x, devicePixels[i].y).getARGB(), corners[i].getARGB())
                << c.width << "x" << c.height << " corner " << i;
        // Copied pixel for pixel, a corner square keeps its size: 20 device pixels at scale 2.
        if (copied)
        {
            EXPECT_EQ (shown.getPixelAt (w - 20, h - 20).getARGB(), corners[3].getARGB());
            EXPECT_NE (shown.getPixelAt (w - 21, h - 21).getARGB(), corners[3].getARGB());
        }
    }
}
