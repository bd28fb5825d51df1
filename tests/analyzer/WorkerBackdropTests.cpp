#include "AnalyzerTestSupport.h"
#include "support/RepaintRecorder.h"

#include <atomic>
#include <cmath>
#include <functional>

// The graph's backdrop drawn on a worker thread, and how it comes in.

using namespace Orvane::Ui;
using namespace AnalyzerTest;

namespace
{
// The view with a worker drawing its backdrop, beside a view that draws everything in its paint.
class WorkerBackdrop : public AnalyzerDrawing
{
protected:
    void SetUp() override
    {
        AnalyzerDrawing::SetUp();
        view->setBackdropBuilder (&pool);
        view->keepBackdropUpToDate (false);
    }

    void TearDown() override
    {
        view->setBackdropBuilder (nullptr);
        AnalyzerDrawing::TearDown();
    }

    juce::Image paintAt (SpectralAnalyzerView& v, float scale)
    {
        juce::Image image (juce::Image::ARGB, static_cast<int> (std::ceil (static_cast<float> (v.getWidth()) * scale)),
                           static_cast<int> (std::ceil (static_cast<float> (v.getHeight()) * scale)), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        v.paintEntireComponent (g, true);
        return image;
    }

    // The largest difference of any channel between the view and one that keeps nothing.
    int differenceFromNewView (float scale)
    {
        SpectralAnalyzerView fresh (*processor);
        fresh.setBounds (view->getBounds());
        SpectralAnalyzerViewTestAccess (fresh).animPhase = SpectralAnalyzerViewTestAccess (*view).animPhase;
        return worstDifference (paintAt (*view, scale), paintAt (fresh, scale));
    }

    juce::ThreadPool pool { 1 };
};

constexpr int kCacheTolerance = 4;

} // namespace

// After each change of what the backdrop shows, the view shows the last backdrop until the
// worker's comes in, and then paints what a view drawing everything in its paint does.
TEST_F (WorkerBackdrop, PaintsAsAViewWithoutWorkerOnceItsBackdropComesIn)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    float scale = 1.0f;
    const auto expectSameOnceIn = [&] (const char* what, bool drawnOffThread = true) {
        const auto meanwhile = differenceFromNewView (scale);
        if (drawnOffThread)
        {
            EXPECT_GT (meanwhile, kCacheTolerance) << what << ": the paint drew the new backdrop itself";
        }
        view->finishBackdropBuilds();
        EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << what;
    };

    EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << "first paint, drawn in the paint";
    view->finishBackdropBuilds();
    look.applyTheme (4, look.glowColour);
    expectSameOnceIn ("theme");
    look.glowColour = juce::Colour (0xff20ff40);
    expectSameOnceIn ("accent");
    look.glowAmount = 2.0f;
    expectSameOnceIn ("glow");

    // The unlit backdrop was drawn beside the lit one: the lights swap images at once.
    lights (false);
    EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << "lights off";
    lights (true);
    EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << "lights on";

    look.fontIndex = 7;
    expectSameOnceIn ("font", false);

    // During a resize the last backdrop is shown stretched until the new size's comes in; the
    // one with the lights the other way is drawn once the size has settled.
    view->setSize (kViewWidth - 120, kViewHeight + 40);
    view->keepBackdropUpToDate (true);
    expectSameOnceIn ("size");
    view->keepBackdropUpToDate (false);
    view->finishBackdropBuilds();
    lights (false);
    EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << "lights off at the new size";
    lights (true);

    scale = 2.0f;
    expectSameOnceIn ("display scale 2");
    look.applyTheme (15, OrvaneTheme::getAllThemes()[15].c12);
    expectSameOnceIn ("mandala theme");
    lights (false);
    EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << "mandala theme, lights off";
    lights (true);
    look.applyTheme (13, OrvaneTheme::getAllThemes()[13].c12);
    expectSameOnceIn ("translucent panel", false);
}

// The EQ curve's glow in a new look (a theme's colour, the glow's own, the glow amount) or at a
// new size of the view is drawn on the worker while the old one is shown, and paints as a view without a worker once it is in;
// a new curve (a node moved) is drawn in the paint at once.
TEST_F (WorkerBackdrop, EqCurveGlowOfANewLookComesInFromTheWorker)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    setNodes ({ makeNode (0, 100.0f, 6.0f, 1.0f), makeNode (1, kMidHz, -9.0f, 2.0f) });
    for (const auto scale : { 1.0f, 2.0f })
    {
        paintAt (*view, scale);
        view->finishBackdropBuilds();
        ASSERT_LE (differenceFromNewView (scale), kCacheTolerance) << scale;

        const auto newLook = [&] (const char* what, bool offThread, const std::function<void()>& change) {
            change();
            EXPECT_GT (differenceFromNewView (scale), kCacheTolerance) << what << " at " << scale;
            EXPECT_EQ (SpectralAnalyzerViewTestAccess (*view).eqGlowAwaited(), offThread) << what << " at " << scale;
            view->finishBackdropBuilds();
            EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << what << " at " << scale;
        };
        const auto theme = scale > 1.0f ? 2 : 4;
        newLook ("theme", true, [&] { look.applyTheme (theme, OrvaneTheme::getAllThemes()[(size_t) theme].c12); });
        newLook ("accent", true, [&] { look.glowColour = juce::Colour (scale > 1.0f ? 0xffff8020 : 0xff20ff40); });
        newLook ("glow amount", true, [&] { look.glowAmount = scale > 1.0f ? 0.5f : 1.6f; });
        newLook ("a resize step", true, [&] { view->setSize (view->getWidth() - 6, view->getHeight() - 4); });

        auto node = processor->getEqNodes()[1];
        node.gain = scale > 1.0f ? 4.0f : -3.0f;
        processor->updateEqNode (1, node, false);
        EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << "a node moved at " << scale;
    }
}

// A new look repaints the view's corners at once (which asks for its backdrop) and the whole view
// once the backdrop is in; while the worker is held up, it does after a few frames all the same.
TEST_F (WorkerBackdrop, NewLookRepaintsTheWholeViewOnceItsBackdropIsInOrAfterAWhile)
{
    juce::Component host;
    auto* recorder = new RepaintRecorder();
    host.setCachedComponentImage (recorder);
    host.setBounds (view->getBounds());
    host.setVisible (true);
    host.addAndMakeVisible (*view);
    const auto bounds = view->getLocalBounds();
    const auto paintAsked = [&] {
        const auto areas = recorder->take (bounds);
        juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        juce::Graphics g (image);
        g.reduceClipRegion (areas);
        view->paintEntireComponent (g, true);
        return areas;
    };
    paintAsked();
    view->finishBackdropBuilds();
    paintAsked();

    auto& look = OrvaneTheme::getSharedLookAndFeel();
    look.applyTheme (4, OrvaneTheme::getAllThemes()[4].c12);
    view->showNewLook();
    EXPECT_FALSE (paintAsked().containsRectangle (bounds)) << "the corners only";
    view->finishBackdropBuilds();
    EXPECT_TRUE (paintAsked().containsRectangle (bounds)) << "once the backdrop is in";

    std::atomic<bool> release { false };
    pool.addJob ([&release] { while (! release) juce::Thread::sleep (1); });
    look.applyTheme (6, OrvaneTheme::getAllThemes()[6].c12);
    view->showNewLook();
    EXPECT_FALSE (paintAsked().containsRectangle (bounds)) << "the corners only, the worker held up";
    int frames = 0;
    juce::RectangleList<int> asked;
    while (! asked.containsRectangle (bounds) && frames < 100)
    {
        view->keepBackdropUpToDate (false);
        asked.add (recorder->take (bounds));
        ++frames;
    }
    EXPECT_LT (frames, 100) << "the whole view never repainted";
    EXPECT_GT (frames, 10) << "the whole view did not wait for its backdrop";
    release = true;
    view->finishBackdropBuilds();
    host.removeChildComponent (view.get());
}

// A backdrop that comes in is shown half the view at a time in two frames, neither of them one
// that repainted the moving spectra while the next does not; the halves together show what a
// view drawing everything in its paint shows.
TEST_F (WorkerBackdrop, BackdropComesInHalfTheViewAtATime)
{
    juce::Component host;
    auto* recorder = new RepaintRecorder();
    host.setCachedComponentImage (recorder);
    host.setBounds (view->getBounds().withSizeKeepingCentre (kViewWidth + 100, kViewHeight + 100).withPosition (0, 0));
    host.setVisible (true);
    host.addAndMakeVisible (*view);
    constexpr float scale = 2.0f;
    juce::Image window;
    const auto paintInto = [&] (const juce::RectangleList<int>& areas) {
        // The view's rounded corners are translucent: what a paint leaves there is cleared first.
        for (const auto& r : areas)
            window.clear ((r.toFloat() * scale).getSmallestIntegerContainer());
        juce::Graphics g (window);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (areas);
        view->paintEntireComponent (g, true);
    };

    double nowMs = 1000.0;
    const auto resizeAndShow = [&] (juce::Point<int> step, bool moving) {
        view->setSize (view->getWidth() + step.x, view->getHeight() + step.y);
        const auto bounds = view->getLocalBounds();
        window = paintAt (*view, scale);
        recorder->take (bounds);
        while (pool.getNumJobs() > 0)
            juce::Thread::sleep (1);

        juce::RectangleList<int> shown;
        int frames = 0, liveFrames = 0, liveFramesWithAHalf = 0;
        for (; frames < 6 && ! shown.containsRectangle (bounds); ++frames)
        {
            // At 120 frames a second, moving spectra repaint on every other frame.
            nowMs += 1000.0 / 120.0;
            UiSnapshot snapshot = flatSnapshot (-90.0f, -90.0f, 0.0f);
            if (moving)
                for (size_t i = 0; i < kUiDisplayPoints; ++i)
                {
                    snapshot.inputDb[i] = -30.0f + 12.0f * std::sin (0.11f * (float) i + 0.7f * (float) frames);
                    snapshot.outputDb[i] = snapshot.inputDb[i] - 4.0f;
                    snapshot.reductionDb[i] = i % 29 == 5 ? 9.0f : 0.5f;
                }
            view->tickDisplayMotion (snapshot, nowMs);
            const auto liveFrame = SpectralAnalyzerViewTestAccess (*view).lastLiveFrameMs == nowMs;
            auto all = recorder->take (bounds);
            view->keepBackdropUpToDate (false);
            const auto areas = recorder->take (bounds);
            EXPECT_FALSE (areas.containsRectangle (bounds)) << "frame " << frames << ": the whole view at once";
            liveFrames += liveFrame ? 1 : 0;
            if (liveFrame && ! areas.isEmpty())
                ++liveFramesWithAHalf;
            shown.add (areas);
            all.add (areas);
            paintInto (all);
        }
        EXPECT_TRUE (shown.containsRectangle (bounds)) << "the view shown in " << frames << " frames";
        EXPECT_LE (frames, moving ? 4 : 2);
        EXPECT_EQ (liveFrames > 0, moving);
        EXPECT_EQ (liveFramesWithAHalf, 0) << "a half shown in a frame that repainted the spectra, though the next did not";
    };

    window = paintAt (*view, scale);
    view->finishBackdropBuilds();
    resizeAndShow ({ -6, -4 }, false);
    EXPECT_LE (worstDifference (window, paintAt (*view, scale)), kCacheTolerance) << "the halves together";
    EXPECT_LE (differenceFromNewView (scale), kCacheTolerance);
    resizeAndShow ({ -10, 8 }, true);
    host.removeChildComponent (view.get());
}

// At silence the mandala's held glows step on: the square it turns in repaints and asks for the
// backdrop with the new glows, whose arrival repaints the whole view. A window repainting just
// the areas asked for shows what a view drawing everything in its paint shows, through a new
// look too.
TEST_F (WorkerBackdrop, MandalaGlowStepsRepaintTheViewWhenTheirBackdropComesIn)
{
    juce::Component host;
    auto* recorder = &recordRepaintsInMandalaTheme (host);

    const auto bounds = view->getLocalBounds();
    juce::Image window (juce::Image::ARGB, kViewWidth, kViewHeight, true);
    const auto paintAreas = [&] {
        const auto areas = recorder->take (bounds);
        for (const auto& r : areas)
            window.clear (r);
        juce::Graphics g (window);
        g.reduceClipRegion (areas);
        view->paintEntireComponent (g, true);
        return areas;
    };
    paintAreas();
    recorder->take (bounds);
    paintAreas();

    const auto differenceFromFresh = [&] {
        SpectralAnalyzerView fresh (*processor);
        fresh.setBounds (view->getBounds());
        SpectralAnalyzerViewTestAccess (fresh).animPhase = SpectralAnalyzerViewTestAccess (*view).animPhase;
        juce::Image expected (juce::Image::ARGB, kViewWidth, kViewHeight, true);
        {
            juce::Graphics g (expected);
            fresh.paintEntireComponent (g, true);
        }
        return worstDifference (window, expected, 2);
    };

    const auto silence = flatSnapshot (-90.0f, -90.0f, 0.0f);
    double nowMs = 1000.0;
    int arrivals = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        nowMs += 1000.0 / 60.0;
        view->tickDisplayMotion (silence, nowMs);
        EXPECT_FALSE (paintAreas().containsRectangle (bounds)) << "frame " << frame << ": the mandala alone repaints";
        if (view->finishBackdropBuilds())
        {
            ++arrivals;
            EXPECT_TRUE (paintAreas().containsRectangle (bounds)) << "frame " << frame;
        }
        ASSERT_LE (differenceFromFresh(), kCacheTolerance) << "frame " << frame;
    }
    EXPECT_GE (arrivals, 2);

    // A new look holds the mandala's square with the rest of the view (its repaint in the new
    // look costs as much as the whole view's) until the backdrop is in.
    std::atomic<bool> release { false };
    pool.addJob ([&release] { while (! release) juce::Thread::sleep (1); });
    OrvaneTheme::getSharedLookAndFeel().glowAmount = 0.5f;
    view->showNewLook();
    paintAreas();
    for (int frame = 0; frame < 3; ++frame)
    {
        nowMs += 1000.0 / 60.0;
        view->tickDisplayMotion (silence, nowMs);
        view->keepBackdropUpToDate (false);
        EXPECT_FALSE (paintAreas().containsPoint (bounds.getCentre())) << "frame " << frame << " of the new look";
    }
    release = true;
    view->finishBackdropBuilds();
    EXPECT_TRUE (paintAreas().containsRectangle (bounds)) << "the new look's backdrop in";
    // The EQ curve's glow in the new look, asked for by that paint, comes in next.
    view->finishBackdropBuilds();
    paintAreas();
    EXPECT_LE (differenceFromFresh(), kCacheTolerance) << "the new look";
    host.removeChildComponent (view.get());
}

// The panel under the mandala's glows is kept while only their phase steps on. After each change
// of what the panel shows, the backdrops of the next glow steps look as a view drawing everything
// in its paint does.
TEST_F (WorkerBackdrop, PanelUnderTheMandalaGlowsIsRedrawnAfterEachChange)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    look.applyTheme (15, OrvaneTheme::getAllThemes()[15].c12);
    float scale = 1.0f;
    const auto stepGlowsAndCompare = [&] (const char* what) {
        for (int step = 0; step < 2; ++step)
        {
            paintAt (*view, scale);
            view->finishBackdropBuilds();
            EXPECT_LE (differenceFromNewView (scale), kCacheTolerance) << what << ", glow step " << step;
            inside().animPhase = SpectralAnalyzerViewTestAccess::heldMandalaGlowPhase (inside().animPhase) + 0.3f;
        }
    };

    stepGlowsAndCompare ("mandala theme");
    look.glowColour = juce::Colour (0xff20ff40);
    stepGlowsAndCompare ("accent");
    look.glowAmount = 1.7f;
    stepGlowsAndCompare ("glow");
    look.fontIndex = 5;
    stepGlowsAndCompare ("font");
    view->setSize (kViewWidth - 90, kViewHeight + 30);
    stepGlowsAndCompare ("size");
    scale = 2.0f;
    stepGlowsAndCompare ("display scale 2");
    lights (false);
    stepGlowsAndCompare ("lights off");
    lights (true);
    stepGlowsAndCompare ("lights on again");
}
