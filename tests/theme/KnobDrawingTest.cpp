#include "ThemeTestSupport.h"

#include "theme/HardwareLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace OrvaneTheme;
using namespace OrvaneThemeTest;

namespace
{
// JUCE's default rotary range, which the window's knobs keep.
constexpr float kStart = 1.2f * juce::MathConstants<float>::pi;
constexpr float kEnd = 2.8f * juce::MathConstants<float>::pi;
// A pure green accent: nothing else of a knob on the dark default theme is green.
const juce::Colour kAccent { 0xff00ff00 };

juce::Point<float> polar (juce::Point<float> centre, float angle, float radius)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

bool isAccent (juce::Colour c)
{
    return c.getAlpha() > 100 && c.getGreen() > 150 && c.getRed() < 120 && c.getBlue() < 120;
}

// Largest difference of the colour channels as stored, that is weighted by alpha: faint
// pixels carry little precision in their colour.
int premultipliedDistance (juce::Colour a, juce::Colour b)
{
    const auto pa = a.getPixelARGB(), pb = b.getPixelARGB();
    return juce::jmax (juce::jmax (std::abs ((int) pa.getAlpha() - (int) pb.getAlpha()), std::abs ((int) pa.getRed() - (int) pb.getRed())),
                       juce::jmax (std::abs ((int) pa.getGreen() - (int) pb.getGreen()), std::abs ((int) pa.getBlue() - (int) pb.getBlue())));
}

// Green of a pixel weighted by its coverage: glows are faint green, shadows are black.
int greenCoverage (juce::Colour c)
{
    return c.getGreen() * c.getAlpha() / 255;
}

class KnobDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        look.lf.applyTheme (0, juce::Colour (0xffffa024));
        look.lf.lightsOn = true;
        look.lf.glowAmount = 0.0f;
        knob.setColour (juce::Slider::rotarySliderFillColourId, kAccent);
    }

    void setRole (const char* role)
    {
        for (const auto* r : { Roles::isDepthKnob, Roles::isMixKnob, Roles::isGlowDimmer })
            knob.getProperties().remove (r);
        if (role != nullptr)
            knob.getProperties().set (role, true);
    }

    juce::Image draw (int width, int height, float position)
    {
        return renderImage (width, height, [&] (juce::Graphics& g) { look.lf.drawRotarySlider (g, 0, 0, width, height, position, kStart, kEnd, knob); });
    }

    // The glows of the knob drawn layer by layer (a kept knob image hides them).
    std::vector<juce::Point<float>> glows (int size, float position)
    {
        return recordRadialGlows (size, size, [&] (juce::Graphics& g) { look.lf.drawRotaryKnob (g, 0, 0, size, size, position, kStart, kEnd, knob); });
    }

    juce::Image drawDirectly (int width, int height, float position)
    {
        return renderImage (width, height, [&] (juce::Graphics& g) { look.lf.drawRotaryKnob (g, 0, 0, width, height, position, kStart, kEnd, knob); });
    }

    // Accent pixels farther than the distance from the centre of a square image.
    static int accentPixelsBeyond (const juce::Image& image, float distance)
    {
        const auto centre = image.getBounds().toFloat().getCentre();
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (centre.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f }) > distance && isAccent (image.getPixelAt (x, y)))
                    ++count;
        return count;
    }

    ScopedLookState look;
    juce::Slider knob;
};
} // namespace

TEST_F (KnobDrawing, ValueArcShowsJustAboveTheBottomOfTheRange)
{
    // A 94 px knob: radius 45, arc radius 0.81 * 45 around (47, 47).
    const auto start = polar ({ 47.0f, 47.0f }, kStart, 0.81f * 45.0f);

    for (const auto& [position, arcShown] : { std::pair (0.003f, false), std::pair (0.005f, true) })
    {
        const auto image = draw (94, 94, position);
        int accent = 0;
        for (int y = (int) start.y - 2; y <= (int) start.y + 2; ++y)
            for (int x = (int) start.x - 2; x <= (int) start.x + 2; ++x)
                accent += isAccent (image.getPixelAt (x, y)) ? 1 : 0;

        EXPECT_EQ (accent > 0, arcShown) << "position " << position;
    }
}

TEST_F (KnobDrawing, CompactKnobsHaveNoLedRing)
{
    // At the bottom of the range only the first ring dot is lit; the pointer stays near the cap.
    for (const auto& [size, ringShown] : { std::pair (37, false), std::pair (38, true), std::pair (78, true) })
    {
        const auto radius = (float) (size - 4) / 2.0f;
        EXPECT_EQ (accentPixelsBeyond (draw (size, size, 0.0f), 0.8f * radius) > 0, ringShown) << "size " << size;
    }
}

TEST_F (KnobDrawing, LightsOffLightNoDots)
{
    for (const auto* role : { (const char*) nullptr, Roles::isMixKnob })
    {
        setRole (role);
        EXPECT_GT (accentPixelsBeyond (draw (94, 94, 1.0f), 0.0f), 0);

        look.lf.lightsOn = false;
        EXPECT_EQ (accentPixelsBeyond (draw (94, 94, 1.0f), 0.0f), 0) << "no dot, arc or pointer lit";
        look.lf.lightsOn = true;
    }
}

TEST_F (KnobDrawing, NoGlowWithoutGlowAmount)
{
    struct Variant
    {
        int theme;
        const char* role;
    };
    const Variant variants[] = { { 0, nullptr }, { 0, Roles::isDepthKnob }, { 0, Roles::isMixKnob }, { 0, Roles::isGlowDimmer }, { 15, nullptr }, { 15, Roles::isDepthKnob }, { 15, Roles::isMixKnob } };

    for (const auto& v : variants)
    {
        look.lf.applyTheme (v.theme, juce::Colour (0xffffa024));
        setRole (v.role);

        look.lf.glowAmount = 0.0f;
        EXPECT_TRUE (glows (94, 0.8f).empty()) << "theme " << v.theme << " role " << (v.role ? v.role : "none");
        look.lf.glowAmount = 1.0f;
        EXPECT_FALSE (glows (94, 0.8f).empty()) << "theme " << v.theme << " role " << (v.role ? v.role : "none");
    }

    // Between the value arc and the dot ring only the arc's glow strokes reach.
    look.lf.applyTheme (0, juce::Colour (0xffffa024));
    setRole (nullptr);
    const auto strongestGlowBetweenDots = [this] {
        const auto image = draw (94, 94, 1.0f);
        const auto step = (kEnd - kStart) / 20.0f;
        int strongest = 0;
        for (int k = 0; k < 20; ++k)
        {
            const auto p = polar ({ 47.0f, 47.0f }, kStart + ((float) k + 0.5f) * step, 39.0f);
            strongest = juce::jmax (strongest, greenCoverage (image.getPixelAt ((int) p.x, (int) p.y)));
        }
        return strongest;
    };

    look.lf.glowAmount = 0.0f;
    EXPECT_LE (strongestGlowBetweenDots(), 2);
    look.lf.glowAmount = 1.0f;
    EXPECT_GE (strongestGlowBetweenDots(), 20);
}

TEST_F (KnobDrawing, DepthKnobRunsIntoOverdriveAboveTheMiddle)
{
    setRole (Roles::isDepthKnob);
    // A point of the arc just before twelve o'clock, the middle of the range.
    const auto probe = polar ({ 47.0f, 47.0f }, 2.0f * juce::MathConstants<float>::pi - 0.1f, 0.81f * 45.0f);
    const auto arcAt = [&] (float position) { return draw (94, 94, position).getPixelAt ((int) probe.x, (int) probe.y); };
    const auto overdrive = juce::Colour (0xffff4400).interpolatedWith (juce::Colour (0xffffb01f), 0.35f);

    // Without glow the arc's core is its colour brightened a little.
    EXPECT_LE (channelDistance (arcAt (0.5f), kAccent.brighter (0.06f)), 8) << "no overdrive up to the middle";
    EXPECT_LE (channelDistance (arcAt (1.0f), overdrive.brighter (0.06f)), 8) << "full overdrive at the top";

    const auto between = arcAt (0.7f);
    EXPECT_GT (between.getRed(), 100);
    EXPECT_GT (between.getGreen(), 100);
}

TEST_F (KnobDrawing, GlowDimmerSitsAtTheBottomOfItsBox)
{
    setRole (Roles::isGlowDimmer);
    look.lf.glowAmount = 1.0f;
    const auto image = draw (40, 60, 0.5f);

    // A 25 px knob 1 px above the bottom edge: its body is centred at (20, 46.5).
    const auto body = image.getPixelAt (20, 46);
    EXPECT_EQ (body.getAlpha(), 255);
    EXPECT_EQ (maximumAlpha (image, { 0, 12, 40, 18 }), 0) << "the box's top is left to the label";
    EXPECT_GT (maximumAlpha (image, { 0, 0, 40, 8 }), 0) << "the 100% label above it";
}

TEST_F (KnobDrawing, TinyBoxesDrawWithoutNegativeShapes)
{
    for (const auto* role : { (const char*) nullptr, Roles::isDepthKnob, Roles::isMixKnob, Roles::isGlowDimmer })
    {
        setRole (role);
        for (const auto size : { 0, 3, 5, 9 })
        {
            const auto image = renderImage (20, 20, [&] (juce::Graphics& g) { look.lf.drawRotarySlider (g, 0, 0, size, size, 0.5f, kStart, kEnd, knob); });

            // Boxes of 4 px or less leave no knob; the glow knob needs 10 px of height.
            const auto nothing = size <= 4 || role == Roles::isGlowDimmer;
            EXPECT_EQ (maximumAlpha (image) == 0, nothing) << (role ? role : "plain") << " in " << size << " px";
        }
    }
}

TEST_F (KnobDrawing, KeptImageLooksLikeTheKnobDrawnAnew)
{
    // The kept image must follow every input: value, variant, theme, lights and glow.
    const auto compare = [this] (int size, float position) {
        const auto kept = draw (size, size, position);
        const auto fresh = drawDirectly (size, size, position);
        int worst = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                worst = juce::jmax (worst, premultipliedDistance (kept.getPixelAt (x, y), fresh.getPixelAt (x, y)));
        return worst;
    };

    // Compositing a kept image rounds a little differently from drawing each layer.
    look.lf.glowAmount = 1.0f;
    EXPECT_LE (compare (94, 0.2f), 3);
    EXPECT_LE (compare (94, 0.8f), 3);
    EXPECT_LE (compare (78, 0.8f), 3);

    setRole (Roles::isDepthKnob);
    EXPECT_LE (compare (78, 0.8f), 3);
    look.lf.applyTheme (15, juce::Colour (0xffe040fb));
    EXPECT_LE (compare (78, 0.8f), 3);
    look.lf.lightsOn = false;
    EXPECT_LE (compare (78, 0.8f), 3);
    look.lf.lightsOn = true;
    look.lf.glowAmount = 2.0f;
    EXPECT_LE (compare (78, 0.8f), 3);
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffff0000));
    EXPECT_LE (compare (78, 0.8f), 3);
}

TEST_F (KnobDrawing, GlowsFadeOutInsideTheKnobsBox)
{
    // At GLOW 200 %, full scale and held down (the strongest boost), drawn with room around the
    // box: the ring's dot glows, the value arc's glow and the pointer's glow leave nothing past
    // the box, where the slider's bounds would cut them flat.
    constexpr int margin = 12;
    look.lf.glowAmount = 2.0f;

    for (const auto* role : { (const char*) nullptr, Roles::isDepthKnob, Roles::isGlowDimmer })
    {
        setRole (role);
        for (const auto& [width, height] : { std::pair<int, int> { 78, 78 }, { 94, 94 }, { 70, 35 } })
        {
            if ((role == Roles::isGlowDimmer) != (height == 35))
                continue;
            const auto image = renderImage (width + 2 * margin, height + 2 * margin, [&] (juce::Graphics& g) {
                g.setOrigin (margin, margin);
                look.lf.drawRotarySlider (g, 0, 0, width, height, 1.0f, kStart, kEnd, knob);
            });
            const juce::Rectangle<int> box (margin, margin, width, height);
            // The glow knob's "100%" label reaches above its box and its small body's shadow below it
            // by design: only its sides count.
            const auto labelled = role == Roles::isGlowDimmer;
            EXPECT_LE (OrvaneThemeTest::alphaAround (image, labelled ? box.withTop (0) : box, margin, ! labelled), 2)
                << (role != nullptr ? role : "plain") << " " << width << " x " << height;
        }
    }
}

TEST_F (KnobDrawing, TheGlowKnobsMiddleTickKeepsClearOfItsLabel)
{
    // The tick at twelve o'clock must not run into "100%": between the label's ink and the knob
    // there is a clear row, in every typeface and text scale the window offers.
    setRole (Roles::isGlowDimmer);
    constexpr int width = 70, height = 35, centreX = 35;
    constexpr int ringTop = 9; // a 25 px knob 1 px above the bottom of a 35 px box

    for (const auto fontIndex : { 0, 4, 37, 96 })
    {
        for (const auto scale : { 1.0f, 1.5f, 2.5f })
        {
            look.lf.fontIndex = fontIndex;
            look.lf.uiTextScale = scale;
            const auto image = draw (width, height, 0.5f);

            const auto rowAlpha = [&] (int y) { return maximumAlpha (image, { centreX - 1, y, 3, 1 }); };
            int y = 0;
            while (y < ringTop && rowAlpha (y) <= 100) // down to the label's ink
                ++y;
            while (y < ringTop && rowAlpha (y) > 8) // through it
                ++y;
            EXPECT_LT (y, ringTop) << "font " << fontIndex << ", scale " << scale << ": no clear row above the knob";
        }
    }
}

TEST_F (KnobDrawing, KeptImagesLandOnWholeDevicePixels)
{
    // At display scales 1.25 and 1.5, wherever the knob sits, the kept image must look like the
    // knob drawn anew: a copy placed between device pixels is resampled soft.
    look.lf.glowAmount = 1.0f;
    for (const auto scale : { 1.25f, 1.5f })
    {
        for (const auto offset : { 1, 2, 3 })
        {
            const auto render = [&] (bool kept) {
                const auto side = (int) std::ceil ((float) (78 + 2 * offset) * scale);
                return renderImage (side, side, [&] (juce::Graphics& g) {
                    g.addTransform (juce::AffineTransform::scale (scale));
                    if (kept)
                        look.lf.drawRotarySlider (g, offset, offset, 78, 78, 0.7f, kStart, kEnd, knob);
                    else
                        look.lf.drawRotaryKnob (g, offset, offset, 78, 78, 0.7f, kStart, kEnd, knob);
                });
            };

            const auto kept = render (true), fresh = render (false);
            int worst = 0;
            for (int y = 0; y < kept.getHeight(); ++y)
                for (int x = 0; x < kept.getWidth(); ++x)
                    worst = juce::jmax (worst, premultipliedDistance (kept.getPixelAt (x, y), fresh.getPixelAt (x, y)));
            // Two levels of kept images (the knob and its still layers) each round a little;
            // a copy resampled between pixels differs by 60 and more.
            EXPECT_LE (worst, 8) << "scale " << scale << ", knob at " << offset;
        }
    }
}
