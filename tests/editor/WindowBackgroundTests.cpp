#include "EditorTestSupport.h"

#include "support/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

// The window's kept background: what it is drawn for, and a long-open window painting as a fresh one.

using namespace Orvane::Ui;
using namespace OrvaneEditorTest;

namespace
{
TEST_F (EditorTest, EveryResizeGetsABackgroundOfTheNewSizeAtTheNextPaint)
{
    const auto paint = [this] {
        OrvaneEditorTest::renderImage (e().getWidth(), e().getHeight(), [this] (juce::Graphics& g) { e().paint (g); });
    };
    paint();
    e().setSize (1200, 700);
    paint();
    EXPECT_EQ (inside().backgroundKey.width, 1200);
    EXPECT_EQ (inside().backgroundKey.height, 700);
}

TEST_F (EditorTest, PaintedWindowHasNoTransparentHoles)
{
    for (const auto theme : { 0, 1, 2, 3, 4, 15 })
    {
        e().applyVisualTheme (theme, OrvaneTheme::getAllThemes()[(size_t) theme].c12);
        // The whole window: the editor leaves the analyzer's opaque area to the analyzer.
        const auto image = OrvaneEditorTest::renderImage (e().getWidth(), e().getHeight(),
                                                          [this] (juce::Graphics& g) { e().paintEntireComponent (g, true); });
        EXPECT_EQ (inside().backgroundKey.width, e().getWidth());
        int holes = 0;
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
                if (image.getPixelAt (x, y).getAlpha() != 255)
                    ++holes;
        EXPECT_EQ (holes, 0) << "theme " << theme;
    }
}

TEST_F (EditorTest, BackgroundCacheIsKeptAtTheDisplayScaleAndOnlyRebuiltForWhatItShows)
{
    const auto paintAt = [this] (float scale) {
        OrvaneEditorTest::renderImage ((int) (1140 * scale), (int) (660 * scale), [this, scale] (juce::Graphics& g) {
            g.addTransform (juce::AffineTransform::scale (scale));
            e().paint (g);
        });
    };

    paintAt (1.0f);
    const auto cache = inside().backgroundCache;
    EXPECT_EQ (cache.getWidth(), 1140);
    EXPECT_EQ (cache.getHeight(), 660);
    paintAt (1.0f);
    EXPECT_TRUE (inside().backgroundCache == cache);

    // The lights and the glow are drawn over the static layer: switching them keeps the image.
    const auto keyLit = inside().backgroundKey;
    setParameter (Orvane::Param::bypass, 1.0f);
    frame();
    EXPECT_TRUE (inside().backgroundKey == keyLit);
    paintAt (1.0f);
    EXPECT_TRUE (inside().backgroundKey == keyLit);
    EXPECT_TRUE (inside().backgroundCache == cache);

    // Another display scale: the window keeps showing the image it has (stretched) while the
    // new one is drawn off the message thread; the next frame takes it in.
    paintAt (2.0f);
    EXPECT_EQ (inside().backgroundCache.getWidth(), 1140);
    inside().finishBackgroundBuilds();
    EXPECT_EQ (inside().backgroundCache.getWidth(), 2 * 1140);
    EXPECT_EQ (inside().backgroundCache.getHeight(), 2 * 660);

    // A new size is drawn at once, at the display scale of the paint: an image kept for
    // another size would show its frame and wells out of place.
    paintAt (1.0f);
    inside().finishBackgroundBuilds();
    EXPECT_EQ (inside().backgroundCache.getWidth(), 1140);
    frame();
    e().setSize (1300, 700);
    paintAt (1.0f);
    EXPECT_EQ (inside().backgroundCache.getWidth(), 1300);
    EXPECT_EQ (inside().backgroundCache.getHeight(), 700);
    for (int f = 0; f < 24; ++f)
        frame();
    inside().finishBackgroundBuilds();
    EXPECT_EQ (inside().backgroundCache.getWidth(), 1300);
    EXPECT_EQ (inside().backgroundCache.getHeight(), 700);

    e().setSize (0, 0);
    inside().backgroundCache = {};
    paintAt (1.0f);
    EXPECT_FALSE (inside().backgroundCache.isValid());
}

// After every change a cache could miss, the long-open window paints what a window opened
// afresh on the same state paints, at the same display scale.
TEST_F (EditorTest, WindowPaintsAsAFreshWindowAfterEveryChange)
{
    float scale = 1.0f;
    const auto render = [&scale] (OrvaneAudioProcessorEditor& window) {
        return OrvaneEditorTest::renderImage ((int) std::ceil ((float) window.getWidth() * scale),
                                              (int) std::ceil ((float) window.getHeight() * scale), [&] (juce::Graphics& g) {
                                                  g.addTransform (juce::AffineTransform::scale (scale));
                                                  window.paintEntireComponent (g, true);
                                              });
    };
    // Motion is not a cache: the fresh window is put at the same point of its animations.
    const auto matchMotion = [this] (OrvaneAudioProcessorEditor& fresh) {
        fresh.tickMotionFrame (clockMs);
        holdMotionStill (e());
        holdMotionStill (fresh);
    };
    const auto expectSameAsFresh = [&] (const char* step) {
        // Long enough for a resize to settle, and for a background drawn off the message
        // thread to arrive.
        for (int f = 0; f < 24; ++f)
            frame();
        render (e()); // the caches are built for the new state here, then used below
        inside().finishBackgroundBuilds();
        OrvaneAudioProcessorEditor fresh (*processor);
        fresh.setSize (e().getWidth(), e().getHeight());
        matchMotion (fresh);
        const auto keptAgain = render (e());
        const auto opened = render (fresh);
        ASSERT_EQ (keptAgain.getBounds(), opened.getBounds()) << step;

        expectSameWithinCacheTolerance (keptAgain, opened, step);
    };

    // A theme as the menu chooses it: the menu shows its name.
    const auto chooseTheme = [this] (int theme, juce::Colour glow) {
        ui().themeMenu().setSelectedId (theme + 1, juce::dontSendNotification);
        e().applyVisualTheme (theme, glow);
    };

    expectSameAsFresh ("as opened");
    chooseTheme (12, OrvaneTheme::getAllThemes()[12].c12);
    expectSameAsFresh ("carbon weave theme");
    setParameter (Orvane::Param::bypass, 1.0f);
    expectSameAsFresh ("BYPASS on");
    e().setSize (1500, 900);
    expectSameAsFresh ("resized");
    scale = 2.0f;
    expectSameAsFresh ("display scale 2");
    setParameter (Orvane::Param::bypass, 0.0f);
    expectSameAsFresh ("BYPASS off at scale 2");
    chooseTheme (15, OrvaneTheme::getAllThemes()[15].c12);
    expectSameAsFresh ("mandala theme at scale 2");
    changeFontAndPeakTrace();
    expectSameAsFresh ("settings changed");
    processor->getLook().setGlowIntensity (0.4f);
    expectSameAsFresh ("glow intensity");
    setParameter (Orvane::Param::hostBypass, 1.0f);
    expectSameAsFresh ("power bypass on");
    scale = 1.0f;
    e().setSize (900, 560);
    chooseTheme (13, OrvaneTheme::getAllThemes()[13].c12);
    expectSameAsFresh ("glass theme, smaller, scale 1");
    setParameter (Orvane::Param::hostBypass, 0.0f);
    chooseTheme (2, juce::Colour (0xff40c0ff));
    expectSameAsFresh ("light theme with another glow");
}

// Each step of a drag that grows the window paints, around the graph, what a window opened
// afresh at that size paints: no chassis edge, screw, well or texture band of the last size.
TEST_F (EditorTest, AGrowingWindowShowsWhatAFreshWindowShows)
{
    // As the menu chooses it: the menu shows its name.
    ui().themeMenu().setSelectedId (16, juce::dontSendNotification);
    e().applyVisualTheme (15, OrvaneTheme::getAllThemes()[15].c12);
    const auto render = [] (OrvaneAudioProcessorEditor& window) {
        return OrvaneEditorTest::renderImage (window.getWidth(), window.getHeight(),
                                              [&window] (juce::Graphics& g) { window.paintEntireComponent (g, true); });
    };
    e().setSize (OrvaneAudioProcessorEditor::kMinWidth, OrvaneAudioProcessorEditor::kMinHeight);
    for (int f = 0; f < 24; ++f)
        frame();
    render (e());
    inside().finishBackgroundBuilds();

    // A drag's steps, then a jump to the largest size (the window maximised).
    for (const auto size : { juce::Point<int> (900, 530), { 960, 560 }, { 1920, 1200 } })
    {
        e().setSize (size.x, size.y);
        frame();

        OrvaneAudioProcessorEditor fresh (*processor);
        fresh.setSize (size.x, size.y);
        fresh.tickMotionFrame (clockMs);
        holdMotionStill (e());
        holdMotionStill (fresh);
        // The first paint at the new size.
        const auto grown = render (e());
        const auto opened = render (fresh);

        // The graph keeps its backdrop stretched until the drag ends; everything around it is
        // compared.
        const auto graph = ui().graph().getBounds();
        int off = 0;
        juce::Rectangle<int> where;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                if (! graph.contains (x, y) && OrvaneEditorTest::channelDistance (grown.getPixelAt (x, y), opened.getPixelAt (x, y)) > 4)
                {
                    ++off;
                    where = where.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : where.getUnion ({ x, y, 1, 1 });
                }
        EXPECT_EQ (off, 0) << size.toString() << " within " << where.toString();
    }
}

// A new look (theme, glow, settings, lights) repaints in parts over a few frames (the window
// around the graph, then the graph once its backdrop is in, then the window's background): rendering only the areas the frames
// asked for, as a window on screen does, ends with what a window opened afresh shows.
TEST_F (EditorTest, NewLookRepaintedInPartsEndsAsAFreshWindow)
{
    constexpr float scale = 2.0f;
    juce::Component host;
    auto* recorder = new RepaintRecorder();
    host.setCachedComponentImage (recorder);
    host.setBounds (e().getLocalBounds());
    host.setVisible (true);
    host.addAndMakeVisible (e());

    // Every paint, here and in the fresh window, shows the motion at rest.
    juce::Image canvas (juce::Image::ARGB, (int) ((float) e().getWidth() * scale), (int) ((float) e().getHeight() * scale), true,
                        juce::SoftwareImageType());
    const auto renderAsked = [&] {
        const auto areas = recorder->take (e().getLocalBounds());
        if (areas.isEmpty())
            return;
        holdMotionStill (e());
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (areas);
        e().paintEntireComponent (g, true);
    };
    const auto frames = [&] (int count) {
        for (int f = 0; f < count; ++f)
        {
            inside().waitForBackgroundBuilds();
            frame();
            renderAsked();
        }
    };
    const auto expectSameAsFresh = [&] (const char* step) {
        frames (8);
        OrvaneAudioProcessorEditor fresh (*processor);
        fresh.setSize (e().getWidth(), e().getHeight());
        fresh.tickMotionFrame (clockMs);
        holdMotionStill (fresh);
        const auto opened = OrvaneEditorTest::renderImage (canvas.getWidth(), canvas.getHeight(), [&] (juce::Graphics& g) {
            g.addTransform (juce::AffineTransform::scale (scale));
            fresh.paintEntireComponent (g, true);
        });

        expectSameWithinCacheTolerance (canvas, opened, step);
    };

    e().repaint();
    expectSameAsFresh ("as opened");
    // A theme as the menu chooses it: the menu shows its name.
    const auto chooseTheme = [this] (int theme) {
        ui().themeMenu().setSelectedId (theme + 1, juce::dontSendNotification);
        e().applyVisualTheme (theme, OrvaneTheme::getAllThemes()[(size_t) theme].c12);
    };
    chooseTheme (4);
    expectSameAsFresh ("another theme");
    processor->getLook().setGlowIntensity (0.4f);
    expectSameAsFresh ("glow intensity");
    changeFontAndPeakTrace();
    expectSameAsFresh ("settings changed");
    setParameter (Orvane::Param::bypass, 1.0f);
    expectSameAsFresh ("BYPASS on");
    setParameter (Orvane::Param::bypass, 0.0f);
    expectSameAsFresh ("BYPASS off");
    setParameter (Orvane::Param::hostBypass, 1.0f);
    expectSameAsFresh ("power bypass on");
    setParameter (Orvane::Param::hostBypass, 0.0f);
    expectSameAsFresh ("power bypass off");
    chooseTheme (15);
    expectSameAsFresh ("mandala theme");
    processor->getLook().setGlowIntensity (1.0f);
    expectSameAsFresh ("glow intensity in the mandala theme");
    chooseTheme (12);
    expectSameAsFresh ("carbon weave theme");

    // A drag's steps: each repaints the whole window with the images kept for the last size
    // standing in for the new ones; once the size holds and what the worker draws is in, the
    // window is a fresh one.
    for (int step = 0; step < 3; ++step)
    {
        e().setSize (e().getWidth() - 6, e().getHeight() - 4);
        canvas = juce::Image (juce::Image::ARGB, (int) ((float) e().getWidth() * scale), (int) ((float) e().getHeight() * scale), true,
                              juce::SoftwareImageType());
        frame();
        renderAsked();
    }
    frames (24);
    expectSameAsFresh ("resized in steps");
    chooseTheme (13);
    expectSameAsFresh ("a theme with a translucent graph");
    host.removeChildComponent (&e());
}
} // namespace
